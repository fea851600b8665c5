#pragma once

#include <QString>

// Removes from the temporary folder the six scratch files a data-link
// connection leaves behind ("A" + the data-link file name with ".db"):
// Adb.db, Adb2.db, Adb3.db, Adb4.db, Adb5.db, Adba.db. Missing files are fine.
void AfterOpen(const QString& tempFolder);
