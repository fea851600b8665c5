/*
 * Dispatches the registers subcommands over the statement registers. check and fill work on one
 * year of the Wyciagi statements, value changes one Wyciagi row, and list, delete and show first
 * resolve a register by its table name. Arguments go through CliOptions with --uwagi and --dir as
 * valued options, after --json has been stripped and turned into JSON output. Each verb checks its
 * words before opening the database, and every usage failure goes through usageError with the
 * shared usage text. The same text is registered under the name registers.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/statements/statement_page_view.h"
#include "core/statements/statement_registers.h"
#include "core/util/program_folder.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage =
    "Użycie: registers check ROK             dni, w których wartość wyciągu (Wyciagi) różni się od sumy przelewów\n"
    "                                        (status 1, gdy są takie dni)\n"
    "       registers list TABELA ROK        wiersze rejestru wyciągów z roku\n"
    "       registers fill ROK               uzupełnia brakujące wartości wyciągów roku z zapisanych stron banku\n"
    "       registers value ID KWOTA [--uwagi TEKST]   zmienia wartość wiersza Wyciagi\n"
    "       registers delete TABELA ID       usuwa wiersz rejestru\n"
    "       registers show TABELA ID [--dir KATALOG]   zapisuje stronę wyciągu (wyciagN.htm) i wypisuje jej ścieżkę\n";

// Accepts whole numbers from StatementRegisters::firstYear to 2999 inclusive. A missing word
// arrives as an empty string, fails toInt and also yields nullopt.
std::optional<int> parseYear(const QString& text)
{
    bool ok = false;
    const int year = text.toInt(&ok);
    if (!ok || year < StatementRegisters::firstYear || year > 2999)
        return std::nullopt;
    return year;
}

// Callers build both forms so that plain text can show two-decimal amounts while JSON keeps four.
void printLine(const CliContext& context, const QJsonObject& json, const QStringList& columns)
{
    if (context.json)
        out() << QJsonDocument(json).toJson(QJsonDocument::Compact) << "\n";
    else
        out() << columns.join(QLatin1Char('\t')) << "\n";
}

// An absent amount becomes an empty column rather than zero.
QString moneyText(const std::optional<Money>& amount)
{
    return amount ? amount->toDecimalString(2) : QString();
}
}

// registers check|list|fill|value|delete|show: the statement registers of
// the "bilans" page.
int commandRegisters(CliContext& context)
{
    QStringList args = context.args;
    // --json is stripped before CliOptions::parse sees the arguments, so it may stand anywhere and
    // switches JSON on for this command alone.
    if (args.removeAll(QStringLiteral("--json")) > 0)
        context.json = true;
    const auto o = CliOptions::parse(args, {QStringLiteral("uwagi"), QStringLiteral("dir")});
    if (!o || o->words.isEmpty())
        return usageError(usage);
    const QString verb = o->words.first();
    const QStringList& w = o->words;
    // check and fill take exactly the verb and a year, e.g. "check 2024"; an extra word or a bad
    // year gives the usage error with the offending word.
    if (verb == QLatin1String("check") || verb == QLatin1String("fill")) {
        const std::optional<int> year = parseYear(w.value(1));
        if (w.size() != 2 || !year)
            return usageError(usage, QStringLiteral("Nieprawidłowy rok: ") + w.value(1));
        auto db = context.openDatabase();
        if (verb == QLatin1String("fill")) {
            out() << "Uzupełniono wartości wyciągów: " << fillMissingStatementValues(*db, *year) << "\n";
            return 0;
        }
        // roznica is wartosc minus transfers, so 100.00 against 80.50 prints 19.50. Any such day
        // makes the exit status 1, so scripts can test consistency.
        const QList<InconsistentStatementDay> days = inconsistentStatementDays(*db, *year);
        for (const InconsistentStatementDay& d : days)
            printLine(context,
                      {{QStringLiteral("data"), d.day.toString(Qt::ISODate)}, {QStringLiteral("wartosc"), d.wartosc.toDecimalString(4)},
                       {QStringLiteral("przelewy"), d.transfers.toDecimalString(4)},
                       {QStringLiteral("roznica"), (d.wartosc - d.transfers).toDecimalString(4)}},
                      {d.day.toString(Qt::ISODate), d.wartosc.toDecimalString(2), d.transfers.toDecimalString(2),
                       (d.wartosc - d.transfers).toDecimalString(2)});
        // The summary goes to stderr and only outside JSON mode, which keeps stdout to one record
        // per line.
        if (!context.json)
            err() << (days.isEmpty() ? QStringLiteral("Wyciągi roku %1 są spójne z wpłatami.").arg(*year)
                                     : QStringLiteral("Wyciągi niespójne: %1.").arg(days.size()))
                  << "\n";
        return days.isEmpty() ? 0 : 1;
    }
    if (verb == QLatin1String("value")) {
        // value needs exactly the ID and the amount; --uwagi is optional and is passed on as
        // o->value returns it.
        const std::optional<qint64> id = parseKey(w.value(1));
        const std::optional<Money> amount = Money::parse(w.value(2));
        if (w.size() != 3 || !id || !amount)
            return usageError(usage);
        auto db = context.openDatabase();
        // A false result is reported as a missing Wyciagi row with status 1.
        if (!changeStatementValue(*db, *id, *amount, o->value(QStringLiteral("uwagi")))) {
            err() << "Nie ma wyciągu " << *id << " w tabeli Wyciagi.\n";
            return 1;
        }
        out() << "Zmieniono wartość wyciągu " << *id << "\n";
        return 0;
    }
    // list, delete and show all name a register as the second word, so an unknown register is
    // refused before the verb itself is checked.
    const StatementRegister* reg = StatementRegisters::find(w.value(1));
    if (!reg)
        return usageError(usage, QStringLiteral("Nieznany rejestr wyciągów: ") + w.value(1));
    if (verb == QLatin1String("list")) {
        const std::optional<int> year = parseYear(w.value(2));
        if (w.size() != 3 || !year)
            return usageError(usage, QStringLiteral("Nieprawidłowy rok: ") + w.value(2));
        auto db = context.openDatabase();
        // JSON rows also carry the new and strona flags and a null wartosc when there is none;
        // plain text shows only five columns.
        for (const StatementRegisterRow& r : statementRegisterRows(*db, *reg, *year))
            printLine(context,
                      {{QStringLiteral("id"), r.id}, {QStringLiteral("data"), r.data.toString(Qt::ISODate)}, {QStringLiteral("numer"), r.numer},
                       {QStringLiteral("wartosc"), r.wartosc ? QJsonValue(r.wartosc->toDecimalString(4)) : QJsonValue()},
                       {QStringLiteral("uwagi"), r.uwagi}, {QStringLiteral("new"), r.isNew}, {QStringLiteral("strona"), r.hasPage}},
                      {QString::number(r.id), r.data.toString(Qt::ISODate), r.numer, moneyText(r.wartosc), r.uwagi});
        return 0;
    }
    // delete and show share this ID check, so an unknown verb with a valid register and ID still
    // opens the database before reaching the final usage error.
    const std::optional<qint64> id = parseKey(w.value(2));
    if (w.size() != 3 || !id)
        return usageError(usage);
    auto db = context.openDatabase();
    if (verb == QLatin1String("delete")) {
        if (!deleteStatementRegisterRow(*db, *reg, *id)) {
            err() << "Nie ma wyciągu " << *id << " w tabeli " << reg->table << ".\n";
            return 1;
        }
        out() << "Usunięto wyciąg " << *id << "\n";
        return 0;
    }
    if (verb == QLatin1String("show")) {
        // Without --dir the page goes to TempFolder(); a given folder is made absolute, so the
        // printed path does not depend on the working directory.
        const QString folder = o->has(QStringLiteral("dir")) ? QDir(o->value(QStringLiteral("dir"))).absolutePath() : TempFolder();
        QString error;
        const QString path = writeStatementPage(*db, *reg, *id, folder, &error);
        // An empty path means failure, with the reason left in error by writeStatementPage.
        if (path.isEmpty()) {
            err() << error << "\n";
            return 1;
        }
        out() << path << "\n";
        return 0;
    }
    return usageError(usage, QStringLiteral("Nieznane polecenie registers ") + verb);
}

namespace {
// The call runs during static initialisation; the flag is kept only so that it happens.
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("registers", usage);
}
