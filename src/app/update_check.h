#pragma once

#include <QString>

// The check for a newer version before the login. It returns normally when no
// update was made (problems are logged and the start goes on); after a proved
// download it starts the version changer and ends the process.
void runUpdateCheck(const QString& productId, bool all, bool onlySave, bool debug, const QString& channel);
