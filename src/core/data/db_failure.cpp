#include "core/data/db_failure.h"

#include "core/data/database.h"

#include <QStringList>

std::optional<QString> environmentFailure(const DbError& e)
{
    const QString code = e.code();
    const QString text = e.fullText().toLower();
    auto mentions = [&text](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (text.contains(QLatin1String(w)))
                return true;
        return false;
    };
    // PostgreSQL: class 08 (connection), 57P0x (the server shutting down), 53100 (disk full).
    if (code == QLatin1String("53100") || mentions({"database or disk is full", "no space left on device", "could not extend file"}))
        return QStringLiteral("Brak miejsca na dysku bazy danych.");
    // A connection that was never made (no such database, a refused login, a
    // server not listening) is not a lost one: its own message says what to
    // mend, so libpq's texts of a failed attempt are left to it.
    if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P"))
        || mentions({"server closed the connection", "no connection to the server", "terminating connection", "database not open",
                     "lost connection", "could not send data", "could not receive data", "connection not open", "driver not loaded"}))
        return QStringLiteral("Utracono połączenie z serwerem bazy danych.");
    if (mentions({"disk i/o error"}))
        return QStringLiteral("Błąd zapisu na dysku bazy danych.");
    if (mentions({"attempt to write a readonly database"}))
        return QStringLiteral("Baza danych jest tylko do odczytu.");
    return std::nullopt;
}

QString failureCause(const DbError& e)
{
    return environmentFailure(e).value_or(e.message());
}

std::optional<QString> environmentFailure(Database& db, const DbError& e)
{
    if (const auto cause = environmentFailure(e))
        return cause;
    if (!db.dialect().isSqlite() && !db.connection().isOpen())
        return QStringLiteral("Utracono połączenie z serwerem bazy danych.");
    return std::nullopt;
}

QString failureCause(Database& db, const DbError& e)
{
    return environmentFailure(db, e).value_or(e.message());
}
