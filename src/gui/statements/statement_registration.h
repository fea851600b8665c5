#pragma once

// The statement window behind "Wyciągi [F3]" and the waiting-room page.
void registerStatementWindows();
