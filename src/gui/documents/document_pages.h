#pragma once

// The issued-documents page (main page 11) and the accounting export's tab.
void registerDocumentPages();
