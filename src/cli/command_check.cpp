#include "cli/cli_context.h"
#include "core/data/database.h"
#include "core/data/schema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// On PostgreSQL the server keeps its files whole; what the program can check
// is that the schema it relies on is all there: the version, the functions
// the SQL texts call, the Polish collation, and no index left unusable by an
// interrupted build.
int checkServerSchema(CliContext& context, Database& db)
{
    // Each failed check appends one message here instead of stopping, so a single run reports
    // every problem it finds.
    QStringList problems;
    const int version = schemaVersion(db);
    // Any difference is flagged, older or newer. For example, schema 5 against a program that
    // knows 6 gives "schemat w wersji 5, program zna 6".
    if (version != latestSchemaVersion())
        problems << QStringLiteral("schemat w wersji %1, program zna %2").arg(version).arg(latestSchemaVersion());
    // Each function is looked up by name in the current schema only, so a function of the same
    // name in another schema does not satisfy the check.
    for (const char* name : {"year", "month", "day", "getdate", "len", "isnull"})
        if (db.scalar(QStringLiteral("select count(*) from pg_proc where proname=:n and pronamespace=current_schema()::regnamespace"),
                      {{QStringLiteral("n"), QString::fromLatin1(name)}})
                .toInt()
            == 0)
            problems << QStringLiteral("brak funkcji %1()").arg(QString::fromLatin1(name));
    if (db.scalar(QStringLiteral("select count(*) from pg_collation where collname='polski'")).toInt() == 0)
        problems << QStringLiteral("brak porządku sortowania polski");
    // An index is listed when it is either not valid or not ready, the state that a failed or
    // interrupted concurrent build leaves behind.
    Query invalid = db.query(QStringLiteral("select c.relname from pg_index i join pg_class c on c.oid=i.indexrelid "
                                            "join pg_namespace n on n.oid=c.relnamespace "
                                            "where n.nspname=current_schema() and not (i.indisvalid and i.indisready)"));
    invalid.exec();
    while (invalid.next())
        problems << QStringLiteral("indeks %1 nie nadaje się do użytku").arg(invalid.text(QStringLiteral("relname")));
    if (context.json)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("schema"), version},
                                           {QStringLiteral("problems"), QJsonArray::fromStringList(problems)}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    else
        out() << "Schemat bazy na serwerze: " << (problems.isEmpty() ? QStringLiteral("bez błędów") : QStringLiteral("BŁĘDY")) << "\n";
    // The summary has already been written, so a clean run writes nothing to standard error.
    if (problems.isEmpty())
        return 0;
    for (const QString& line : problems)
        err() << "  " << line << "\n";
    err() << "Baza danych " << db.settings().initialCatalog << " na serwerze " << db.settings().dataSource << " zawiera błędy.\n";
    return 1;
}
}

// check: the embedded database's own consistency checks, run with the
// program's collation and functions registered (the sqlite3 shell knows
// neither and stops at the first Polish-collated index).
int commandCheck(CliContext& context)
{
    // Any argument at all is a usage error with exit code 2.
    if (!context.args.isEmpty()) {
        err() << "Użycie: check\n";
        return 2;
    }
    auto db = context.openDatabase();
    if (db->dialect().isPostgreSql())
        return checkServerSchema(context, *db);
    if (!db->dialect().isSqlite()) {
        err() << "Polecenie check sprawdza wbudowaną bazę danych; bazę na serwerze sprawdza jej administrator.\n";
        return 1;
    }
    QStringList integrity;
    // SQLite returns a single row "ok" when the file is whole, and otherwise one row per problem
    // found.
    Query q = db->query(QStringLiteral("PRAGMA integrity_check"));
    q.exec();
    while (q.next())
        integrity << q.value(0).toString();
    // The file counts as whole only when the list is exactly ["ok"], so an empty result is also
    // reported as damaged.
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
    // Either kind of finding gives exit code 1, but only after the full report above has been
    // printed.
    if (!whole || !keys.isEmpty()) {
        err() << "Baza danych " << db->settings().dataSource << " zawiera błędy.\n";
        return 1;
    }
    return 0;
}
