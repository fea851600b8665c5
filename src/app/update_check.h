#pragma once

#include <QString>

// The check for a newer version before the login. It returns normally when no
// update was made; after a download it hands over to the version changer and
// ends the process itself.
void runUpdateCheck(const QString& productId, bool all, bool onlySave, bool debug, const QString& channel);
