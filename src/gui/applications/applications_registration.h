#pragma once

// The scholarship page's tabs "Wnioski" and "Średnia ocen", and the card's average.
void registerApplicationsPages();
