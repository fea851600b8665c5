/*
 * Implements the "waiting-room" command for money that waits to be matched to a student. List
 * prints each entry as a JSON line or as a tab-separated line. Assign validates the entry, student
 * and charge ids before opening the database, then calls WaitingRoom::assign and turns a
 * PaymentRefused into exit code 1. Both verbs build WaitingRoom with the same fixed name in who.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/statements/waiting_room.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage = "Użycie: waiting-room list [--json]\n"
                          "       waiting-room assign ID --student S --charge IDO...\n";

// This fixed name is passed as the second argument to every WaitingRoom built in this file.
const QString who = QStringLiteral("solvarenta-cli");

int list(CliContext& context, bool json)
{
    auto db = context.openDatabase();
    for (const WaitingRoomEntry& e : WaitingRoom(*db, who).list()) {
        // The amount uses the default decimal form in JSON and two decimals in text. Assign's JSON
        // output uses four.
        if (json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("id"), e.id},
                                               {QStringLiteral("kwota"), e.kwota.toDecimalString()},
                                               {QStringLiteral("data"), e.data.toString(Qt::ISODate)},
                                               {QStringLiteral("numer"), e.numer},
                                               {QStringLiteral("txt1"), e.txt1},
                                               {QStringLiteral("txt2"), e.txt2}})
                         .toJson(QJsonDocument::Compact)
                  << "\n";
        else
            out() << e.id << "\t" << e.kwota.toDecimalString(2) << "\t" << e.data.toString(Qt::ISODate) << "\t" << e.numer << "\t" << e.txt1
                  << "\t" << e.txt2 << "\n";
    }
    return 0;
}

int assign(CliContext& context, const CliOptions& o)
{
    if (o.words.size() != 2)
        return usageError(usage);
    // parseKey gives an empty optional for text that is not a valid key.
    const auto entry = parseKey(o.words[1]);
    if (!entry)
        return usageError(usage, QStringLiteral("Nieprawidłowy numer wpisu poczekalni: ") + o.words[1]);
    const auto student = parseKey(o.value(QStringLiteral("student")));
    if (!student)
        return usageError(usage, QStringLiteral("Nieprawidłowy numer studenta: ") + o.value(QStringLiteral("student")));
    QList<qint64> charges;
    // Every --charge value must parse, or the whole command is refused. Charges keep their given
    // order, and repeats are not removed.
    for (const QString& c : o.values.value(QStringLiteral("charge"))) {
        const auto id = parseKey(c);
        if (!id)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer obciążenia: ") + c);
        charges << *id;
    }
    if (charges.isEmpty())
        return usageError(usage, QStringLiteral("Nie wybrano żadnego obciążenia do opłacenia."));
    auto db = context.openDatabase();
    AddedPayment added;
    // added is default-constructed first so that it outlives the try block.
    try {
        added = WaitingRoom(*db, who).assign(*entry, *student, charges);
    } catch (const PaymentRefused& e) {
        err() << e.message() << "\n";
        return 1;
    }
    if (context.json)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("idw"), added.idw}, {QStringLiteral("number"), added.fullNumber},
                                           {QStringLiteral("numer"), added.numer}, {QStringLiteral("kwota"), added.kwota.toDecimalString(4)},
                                           {QStringLiteral("zaco"), added.zaco}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    else
        out() << added.idw << " " << added.fullNumber << "\n";
    return 0;
}
}

// waiting-room: money of the statements that waits for its student
// ("Poczekalnia"), and its assignment with the number reserved for it.
int commandWaitingRoom(CliContext& context)
{
    QStringList args = context.args;
    // --json may come from the arguments or from the context.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0 || context.json;
    const auto o = CliOptions::parse(args, {QStringLiteral("student"), QStringLiteral("charge")});
    if (!o || o->words.isEmpty())
        return usageError(usage);
    // List accepts no options beyond --json.
    if (o->words[0] == QLatin1String("list") && o->words.size() == 1 && o->values.isEmpty())
        return list(context, json);
    if (o->words[0] == QLatin1String("assign")) {
        // A --json found in the arguments is copied into the context, because assign reads only
        // context.json.
        context.json = json;
        return assign(context, *o);
    }
    return usageError(usage);
}

namespace {
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("waiting-room", usage);
}
