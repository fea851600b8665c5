/*
 * Edits the register of payers from raw positional arguments rather than CliOptions. list prints
 * every row of platnicy in id order, add creates a party from a positional name plus optional
 * fields, change overlays the given fields on the stored party, and remove deletes one party by
 * id. Both add and change run PayerRegister::check before writing, and any refusal text goes to
 * err() with exit 1. Any argument shape that matches no branch falls through to the usage text
 * with exit 2.
 */
#include "cli/cli_context.h"
#include "core/data/database.h"
#include "core/register/payers.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const payersUsage =
    "Użycie: payers list | payers add NAZWA [--adres A] [--kod K] [--miasto M] [--nip N]\n"
    "        | payers change ID [--nazwa N] [--adres A] [--kod K] [--miasto M] [--nip N] | payers remove ID\n";

// Reads "--field value" pairs into the party; false on anything else.
bool readFields(const QStringList& args, qsizetype from, Party& party)
{
    // Steps two items at a time, so a key without a value fails; for example "--kod 00-001 --nip"
    // fails on the second pair. Unknown keys fail too, and a repeated key keeps its last value.
    for (qsizetype i = from; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return false;
        const QString& key = args[i];
        const QString& value = args[i + 1];
        if (key == QLatin1String("--nazwa"))
            party.nazwa = value;
        else if (key == QLatin1String("--adres"))
            party.adres = value;
        else if (key == QLatin1String("--kod"))
            party.kod = value;
        else if (key == QLatin1String("--miasto"))
            party.miasto = value;
        else if (key == QLatin1String("--nip"))
            party.nip = value;
        else
            return false;
    }
    return true;
}

// Returns 0 for anything that is not a positive integer, so callers can use id > 0 both as
// "parsed" and "valid"; for example "-3", "abc" and "" all give 0.
qint64 positiveId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok && id > 0 ? id : 0;
}
}

// payers: the register of payers and recipients, as the payers page edits it.
int commandPayers(CliContext& context)
{
    const QStringList& a = context.args;
    const QString verb = a.value(0);
    Party party;
    // list accepts no further words; "list x" falls through to the usage text.
    if (verb == QLatin1String("list") && a.size() == 1) {
        auto db = context.openDatabase();
        Query q(*db, QStringLiteral("select idplatnika, nazwa, adres, kod, miasto, nip from platnicy order by idplatnika"));
        q.exec();
        while (q.next()) {
            // The row is built as a JSON object even for text output, so both formats read the
            // same six columns.
            const QJsonObject row{{QStringLiteral("id"), q.toInt64(QStringLiteral("idplatnika"))},
                                  {QStringLiteral("nazwa"), q.text(QStringLiteral("nazwa"))},
                                  {QStringLiteral("adres"), q.text(QStringLiteral("adres"))},
                                  {QStringLiteral("kod"), q.text(QStringLiteral("kod"))},
                                  {QStringLiteral("miasto"), q.text(QStringLiteral("miasto"))},
                                  {QStringLiteral("nip"), q.text(QStringLiteral("nip"))}};
            if (context.json)
                out() << QJsonDocument(row).toJson(QJsonDocument::Compact) << "\n";
            else
                out() << row.value(QStringLiteral("id")).toInteger() << "\t" << row.value(QStringLiteral("nazwa")).toString() << "\t"
                      << row.value(QStringLiteral("adres")).toString() << "\t" << row.value(QStringLiteral("kod")).toString()
                      << " " << row.value(QStringLiteral("miasto")).toString() << "\t" << row.value(QStringLiteral("nip")).toString()
                      << "\n";
        }
        return 0;
    }
    // The name is the second word and must not look like an option; readFields then takes the
    // rest, and if any of these tests fail the command falls through to the usage text.
    if (verb == QLatin1String("add") && a.size() >= 2 && !a[1].startsWith(QLatin1String("--")) && readFields(a, 2, party)) {
        // Set after readFields, so the positional name wins over a --nazwa option given to add.
        party.nazwa = a[1];
        if (const QString refused = PayerRegister::check(party); !refused.isEmpty()) {
            err() << refused << "\n";
            return 1;
        }
        auto db = context.openDatabase();
        const qint64 id = PayerRegister(*db).add(party);
        if (context.json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("id"), id}}).toJson(QJsonDocument::Compact) << "\n";
        else
            out() << id << "\n";
        return 0;
    }
    // Parsed once for both change and remove; the other verbs never reach the branches that use
    // it.
    const qint64 id = positiveId(a.value(1));
    if (verb == QLatin1String("change") && id > 0) {
        auto db = context.openDatabase();
        PayerRegister payers(*db);
        std::optional<Party> existing = payers.get(id);
        if (!existing) {
            err() << "Nie ma płatnika o numerze " << id << ".\n";
            return 1;
        }
        // The stored party is the starting point, so fields not named on the command line keep
        // their stored values.
        party = *existing;
        // A malformed field list here prints the usage text and returns 2, the same code as the
        // fall-through.
        if (!readFields(a, 2, party)) {
            err() << payersUsage;
            return 2;
        }
        if (const QString refused = PayerRegister::check(party); !refused.isEmpty()) {
            err() << refused << "\n";
            return 1;
        }
        payers.change(id, party);
        return 0;
    }
    // remove takes exactly the id; PayerRegister::remove returns a refusal text, or an empty
    // string when the party was removed.
    if (verb == QLatin1String("remove") && id > 0 && a.size() == 2) {
        auto db = context.openDatabase();
        const QString refused = PayerRegister(*db).remove(id);
        if (!refused.isEmpty()) {
            err() << refused << "\n";
            return 1;
        }
        return 0;
    }
    err() << payersUsage;
    return 2;
}

namespace {
// Registers the usage text while the file's statics are initialized.
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("payers", payersUsage);
}
