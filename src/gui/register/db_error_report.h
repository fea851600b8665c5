#pragma once

class DbError;
class QWidget;
class TdaneDB;

// A database failure under a window: recorded in errorLog with its detail,
// shown to the user with its Polish message; the program goes on.
void reportDbError(QWidget* parent, TdaneDB& data, const DbError& error);
