#include "cli/cli_context.h"
#include "core/data/database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// check: the embedded database's own consistency checks, run with the
// program's collation and functions registered (the sqlite3 shell knows
// neither and stops at the first Polish-collated index).
int commandCheck(CliContext& context)
{
    if (!context.args.isEmpty()) {
        err() << "Użycie: check\n";
        return 2;
    }
    auto db = context.openDatabase();
    if (!db->dialect().isSqlite()) {
        err() << "Polecenie check sprawdza wbudowaną bazę danych; bazę na serwerze sprawdza jej administrator.\n";
        return 1;
    }
    QStringList integrity;
    Query q = db->query(QStringLiteral("PRAGMA integrity_check"));
    q.exec();
    while (q.next())
        integrity << q.value(0).toString();
    const bool whole = integrity == QStringList{QStringLiteral("ok")};
    QStringList keys;
    Query fk = db->query(QStringLiteral("PRAGMA foreign_key_check"));
    fk.exec();
    while (fk.next())
        keys << QStringLiteral("%1 wiersz %2 -> %3").arg(fk.value(0).toString(), fk.value(1).toString(), fk.value(2).toString());
    if (context.json) {
        out() << QJsonDocument(QJsonObject{{QStringLiteral("integrity"), QJsonArray::fromStringList(integrity)},
                                           {QStringLiteral("foreign_keys"), QJsonArray::fromStringList(keys)}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    } else {
        out() << "Spójność pliku: " << (whole ? QStringLiteral("bez błędów") : QStringLiteral("BŁĘDY")) << "\n";
        if (!whole)
            for (const QString& line : integrity)
                out() << "  " << line << "\n";
        out() << "Klucze obce: " << (keys.isEmpty() ? QStringLiteral("bez błędów") : QStringLiteral("BŁĘDY")) << "\n";
        for (const QString& line : keys)
            out() << "  " << line << "\n";
    }
    if (!whole || !keys.isEmpty()) {
        err() << "Baza danych " << db->settings().dataSource << " zawiera błędy.\n";
        return 1;
    }
    return 0;
}
