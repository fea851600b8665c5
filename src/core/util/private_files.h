#pragma once

#include <QByteArray>
#include <QString>

// The register holds personal numbers and the configuration a server
// password: whatever the program creates (the database and its -wal and -shm,
// solvarenta.ini, the logs, data-link files, folders) is for the account that
// runs it only. Called first thing in main(), before any file is opened, so
// that it also covers the files SQLite makes beside the database.
void restrictNewFilesToOwner();

// Writes the file whole (beside it first, then renamed into place), readable
// and writable by the owner only whatever the process's umask. Returns the
// Polish message of a failure, empty on success.
QString writePrivateFile(const QString& path, const QByteArray& content);
