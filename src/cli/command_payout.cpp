/*
 * Runs the payout command against one user's batch of scholarship transfers. commandPayout removes
 * --json, parses the options, takes the batch owner from --user or from the service identity,
 * opens the database, builds one PayoutBatch and dispatches on the first word. add and change both
 * fill a TransferRow, overlay the option values through applyFields and hand the row to the batch.
 * The batch answers with an empty string when it accepts the row, or with a message that refused
 * prints. The exit code is 0 on success, 1 when the batch refuses and 2 or usageError's result
 * when the options cannot be read.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/payouts/payout_batch.h"
#include "core/security/new_security.h"
#include "core/util/clock.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Every usageError call in this file prints this text, and it is also registered at the end of the
// file under the command name.
const char* const usage =
    "Użycie: payout list [--user NAZWA] [--json]\n"
    "       payout add --student ID --amount KWOTA --title TYTUŁ [--account NRB] [--date RRRR-MM-DD] [--user NAZWA]\n"
    "       payout change ID [--amount KWOTA] [--title TYTUŁ] [--account NRB] [--recipient ODBIORCA] [--date D] [--user NAZWA]\n"
    "       payout delete ID [--user NAZWA]\n"
    "       payout import PLIK [--format open|import] [--title TYTUŁ] [--user NAZWA]\n"
    "       payout export --out PLIK [--ordering-account NRB] [--user NAZWA]\n"
    "  Paczka przelewów stypendialnych użytkownika NAZWA (jego nazwa wyświetlana; domyślnie tożsamość serwisowa).\n"
    "  import --format open: plik przelewów (.dat, jak z export); import: lista odbiorców \"imię;nazwisko;rachunek;kwota\".\n"
    "  export wypisuje liczbę przelewów i ich sumę; rachunek zleceniodawcy z --ordering-account zastępuje rachunki wierszy.\n";

// With --json, prints one compact JSON object per line; otherwise prints a tab-separated line.
// Only the JSON form carries rachunekN. Both forms print the amount with two decimals.
void printRow(const CliContext& context, const TransferRow& r)
{
    if (context.json)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("id"), r.id},
                                           {QStringLiteral("data"), r.data},
                                           {QStringLiteral("kwota"), r.kwota.toDecimalString(2)},
                                           {QStringLiteral("odbiorca"), r.odbiorca},
                                           {QStringLiteral("rachunekO"), r.rachunekO},
                                           {QStringLiteral("rachunekN"), r.rachunekN},
                                           {QStringLiteral("tytul"), r.tytul}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    else
        out() << r.id << "\t" << r.data << "\t" << r.kwota.toDecimalString(2) << "\t" << r.odbiorca << "\t" << r.rachunekO << "\t" << r.tytul
              << "\n";
}

// Turns a batch's answer into an exit code: an empty message means the operation went through and
// gives 0, while any other message goes to the error stream and gives 1. Callers can therefore
// return its result directly.
int refused(const QString& message)
{
    if (message.isEmpty())
        return 0;
    err() << message << "\n";
    return 1;
}

// The options that set a row's fields; false (after a message) for a value
// that cannot be read.
bool applyFields(const CliOptions& o, TransferRow& row)
{
    // Each field is touched only when its option is present, so change keeps every field the user
    // did not name.
    if (o.has(QStringLiteral("amount"))) {
        const std::optional<Money> amount = Money::parse(o.value(QStringLiteral("amount")));
        if (!amount) {
            usageError(usage, QStringLiteral("Nieprawidłowa kwota: ") + o.value(QStringLiteral("amount")));
            // The caller returns 2 and never passes the row to the batch, so a row left
            // half-updated by an earlier option is not stored.
            return false;
        }
        row.kwota = *amount;
    }
    if (o.has(QStringLiteral("date"))) {
        // Only the ISO form YYYY-MM-DD parses; a day that does not exist in its month yields an
        // invalid date and is refused. The stored text is rendered again from the parsed date, so
        // it always has the same ISO form.
        const QDate day = QDate::fromString(o.value(QStringLiteral("date")), Qt::ISODate);
        if (!day.isValid()) {
            usageError(usage, QStringLiteral("Nieprawidłowa data: ") + o.value(QStringLiteral("date")));
            return false;
        }
        row.data = day.toString(Qt::ISODate);
    }
    if (o.has(QStringLiteral("title")))
        row.tytul = o.values.value(QStringLiteral("title")).join(QLatin1Char(' '));
    if (o.has(QStringLiteral("account")))
        row.rachunekO = o.values.value(QStringLiteral("account")).join(QLatin1Char(' '));
    if (o.has(QStringLiteral("recipient")))
        row.odbiorca = o.values.value(QStringLiteral("recipient")).join(QLatin1Char(' '));
    return true;
}

int add(CliContext& context, const CliOptions& o, PayoutBatch& batch, Database& db)
{
    // Student, amount and title are required. Account and date may be left out, because the
    // payee's account and today's date are filled in before the options are applied.
    const std::optional<qint64> student = parseKey(o.value(QStringLiteral("student")));
    if (!student || !o.has(QStringLiteral("amount")) || !o.has(QStringLiteral("title")))
        return usageError(usage);
    // The payee is looked up before applyFields runs, so --account and --recipient can override
    // the student's own account and name.
    const std::optional<PayeeOfStudent> payee = payeeOfStudent(db, *student);
    if (!payee)
        return refused(QStringLiteral("Nie ma studenta %1.").arg(*student));
    TransferRow row;
    row.data = Clock::today().toString(Qt::ISODate);
    row.odbiorca = payee->odbiorca;
    row.rachunekO = payee->rachunek;
    // rachunekN always comes from the scholarship account setting; none of the options sets it.
    row.rachunekN = PayoutSettings::scholarshipAccount();
    if (!applyFields(o, row))
        return 2;
    // The batch may still refuse an otherwise readable row. Its message is printed and the exit
    // code is 1.
    if (const QString problem = batch.add(row); !problem.isEmpty())
        return refused(problem);
    printRow(context, row);
    return 0;
}

int change(CliContext& context, const CliOptions& o, PayoutBatch& batch)
{
    // words.value(1) gives an empty string instead of failing when the id is missing. The size
    // check also rejects extra words, so exactly the verb and one id are accepted.
    const std::optional<qint64> id = parseKey(o.words.value(1));
    if (!id || o.words.size() != 2)
        return usageError(usage);
    // The edit starts from the stored row, so unchanged fields keep their current values.
    std::optional<TransferRow> row = batch.row(*id);
    if (!row)
        return refused(QStringLiteral("W paczce nie ma przelewu %1.").arg(*id));
    if (!applyFields(o, *row))
        return 2;
    if (const QString problem = batch.change(*row); !problem.isEmpty())
        return refused(problem);
    printRow(context, *row);
    return 0;
}

int import(const CliOptions& o, PayoutBatch& batch)
{
    // Without --format the file is read as a transfer file, the same kind that export writes.
    const QString format = o.has(QStringLiteral("format")) ? o.value(QStringLiteral("format")) : QStringLiteral("open");
    if (o.words.size() != 2 || (format != QLatin1String("open") && format != QLatin1String("import")))
        return usageError(usage);
    int count = 0;
    // open loads a transfer file. importPayees reads the recipient list and receives the joined
    // --title text, which is empty when --title is absent. Both report how many transfers they
    // read through the count pointer.
    const QString problem = format == QLatin1String("open")
                                ? batch.open(o.words[1], &count)
                                : batch.importPayees(o.words[1], o.values.value(QStringLiteral("title")).join(QLatin1Char(' ')), &count);
    if (!problem.isEmpty())
        return refused(problem);
    // count starts at 0, so 0 is printed if the batch never writes to it.
    out() << "Wczytano przelewów: " << count << "\n";
    return 0;
}

int exportFile(const CliOptions& o, PayoutBatch& batch)
{
    // export takes no positional word after the verb; the target file is named only by --out.
    if (o.words.size() != 1 || !o.has(QStringLiteral("out")))
        return usageError(usage);
    // When --ordering-account is absent, the joined list is empty and an empty string is passed on
    // to the batch.
    const QString ordering = o.values.value(QStringLiteral("ordering-account")).join(QLatin1Char(' '));
    const PayoutBatch::Export result = batch.exportFile(o.value(QStringLiteral("out")), PayoutSettings::orderingName(), ordering);
    if (!result.error.isEmpty())
        return refused(result.error);
    // The batch reports the path it wrote, the number of transfers and their total; the total
    // prints with two decimals.
    out() << result.path << "\n"
          << "Przelewów: " << result.count << ", suma: " << result.total.toDecimalString(2) << "\n";
    return 0;
}
}

// payout: a user's batch of scholarship transfers and its bank file, as the
// "Przelewy" tab keeps them.
int commandPayout(CliContext& context)
{
    // --json is removed before parsing because it is not in the option list given to
    // CliOptions::parse. An earlier true value of context.json is kept.
    QStringList args = context.args;
    context.json = args.removeAll(QStringLiteral("--json")) > 0 || context.json;
    const auto o = CliOptions::parse(args, {QStringLiteral("user"), QStringLiteral("student"), QStringLiteral("amount"), QStringLiteral("title"),
                                            QStringLiteral("account"), QStringLiteral("recipient"), QStringLiteral("date"),
                                            QStringLiteral("format"), QStringLiteral("out"), QStringLiteral("ordering-account")});
    if (!o || o->words.isEmpty())
        return usageError(usage);
    const QString verb = o->words.first();
    // The batch is keyed by this display name. Several values given to --user are joined with
    // spaces, as with the other text options.
    const QString kto = o->has(QStringLiteral("user")) ? o->values.value(QStringLiteral("user")).join(QLatin1Char(' '))
                                                       : TNewSecurity::serviceIdentityName();
    // The database and the batch are opened before the verb is checked, so even an unknown verb
    // opens them.
    auto db = context.openDatabase();
    PayoutBatch batch(*db, kto);
    // list and add accept no further words; change, delete, import and export check their own word
    // counts.
    if (verb == QLatin1String("list") && o->words.size() == 1) {
        for (const TransferRow& row : batch.rows())
            printRow(context, row);
        return 0;
    }
    if (verb == QLatin1String("add") && o->words.size() == 1)
        return add(context, *o, batch, *db);
    if (verb == QLatin1String("change"))
        return change(context, *o, batch);
    if (verb == QLatin1String("delete")) {
        const std::optional<qint64> id = parseKey(o->words.value(1));
        if (!id || o->words.size() != 2)
            return usageError(usage);
        // remove reports false when the id is not in this user's batch.
        if (!batch.remove(*id))
            return refused(QStringLiteral("W paczce nie ma przelewu %1.").arg(*id));
        out() << "Usunięto przelew " << *id << "\n";
        return 0;
    }
    if (verb == QLatin1String("import"))
        return import(*o, batch);
    if (verb == QLatin1String("export"))
        return exportFile(*o, batch);
    return usageError(usage);
}

namespace {
// Registers the usage text under "payout" during static initialisation; the flag itself is never
// read.
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("payout", usage);
}
