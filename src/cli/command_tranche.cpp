/*
 * Implements the tranche command family: listing, adding, changing and deleting tranches,
 * recording their receipts, showing per-student sums, reports and unpaid charges, and settling due
 * charges. commandTranche sends print elsewhere before parsing. It then parses options once into
 * ScholarshipArguments and dispatches on the first word to a handler in the anonymous namespace.
 * Each handler opens its own database through the context and wraps it in a TrancheRegister or
 * TrancheSettlement. It writes tab-separated text or one JSON object per line, depending on
 * context.json. Refusals become exit codes through refusedWith, and any DbError thrown below is
 * caught once in the dispatcher.
 */
#include "cli/cli_context.h"
#include "cli/scholarship_arguments.h"
#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/scholarship/settlement.h"
#include "core/scholarship/tranches.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Shared help text, passed to usageError by every handler here and registered under the command
// name below.
const char* const usage =
    "Użycie: tranche list [--all] [--json]\n"
    "       tranche add NAZWA [--inactive] [--code KOD] [--notes UWAGI]\n"
    "       tranche change ID [--name NAZWA] [--active|--inactive] [--code KOD] [--notes UWAGI]\n"
    "       tranche delete ID\n"
    "       tranche receipt add ID --amount KWOTA --date RRRR-MM-DD\n"
    "       tranche receipt change IDHT [--amount KWOTA] [--date RRRR-MM-DD]\n"
    "       tranche receipt delete IDHT\n"
    "       tranche students ID [--json]      sumy obciążeń transzy na studenta\n"
    "       tranche report ID [--json]        Raport stypendialny\n"
    "       tranche unpaid ID [--json]        nierozliczone obciążenia studentów (status 0)\n"
    "       tranche settle (ID | --all) --date RRRR-MM-DD [--first-number N] [--dry-run] [--json]\n"
    "       tranche print ID --list summary|holders|unpaid --pdf PLIK\n"
    "                                         kompensata obciążeń transzy wymagalnych do dnia (kod 1, gdy któreś zostało)\n";

// Registration runs during static initialisation, so the help text is known under the name tranche
// before commandTranche is called; the flag itself is never read.
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("tranche", usage);

// Text output shows amounts with two decimals, while JSON output calls toDecimalString(4) directly
// and keeps four.
QString money(const Money& m)
{
    return m.toDecimalString(2);
}

// Resolves the tranche ID at position index of the positional words and checks that the tranche
// exists; QList::value yields an empty string when the word is absent. An unparsable key and an
// unknown tranche both print TrancheRegister::noTranche to stderr and return nullopt, and callers
// then exit with 1 without a further message.
std::optional<qint64> trancheArg(Database& db, const ScholarshipArguments& a, int index)
{
    const auto id = parseKey(a.words.value(index));
    if (!id || !TrancheRegister(db).find(*id)) {
        err() << TrancheRegister::noTranche << "\n";
        return std::nullopt;
    }
    return id;
}

// Lists tranches, passing the --all flag to the register. In JSON mode each tranche becomes one
// line that nests its receipts and the register's sum. Text mode prints an indented row per
// receipt under each tranche line.
int list(CliContext& context, const ScholarshipArguments& a)
{
    auto db = context.openDatabase();
    TrancheRegister reg(*db);
    for (const Tranche& t : reg.list(a.flag("all"))) {
        if (context.json) {
            QJsonArray receipts;
            for (const TrancheReceipt& r : t.receipts)
                receipts.append(QJsonObject{{QStringLiteral("idht"), r.idht}, {QStringLiteral("kwota"), r.kwota.toDecimalString(4)},
                                            {QStringLiteral("data"), r.data.toString(Qt::ISODate)}});
            printJsonLine({{QStringLiteral("idtranszy"), t.id},
                       {QStringLiteral("nazwa"), t.nazwa},
                       {QStringLiteral("aktywna"), t.active()},
                       {QStringLiteral("kod"), t.kod},
                       {QStringLiteral("uwagi"), t.uwagi},
                       {QStringLiteral("suma"), reg.sum(t.id).toDecimalString(4)},
                       {QStringLiteral("wplaty"), receipts}});
            // Skips the text rows so JSON output stays one object per line.
            continue;
        }
        out() << t.id << "\t" << t.nazwa << (t.active() ? "" : "\t(nieaktywna)") << "\n";
        for (const TrancheReceipt& r : t.receipts)
            out() << "  " << r.idht << "\t" << money(r.kwota) << "\t" << r.data.toString(Qt::ISODate) << "\n";
    }
    return 0;
}

// Expects exactly the words add and NAZWA. A tranche is created active unless --inactive is given,
// and the key filled in by the register is printed on success.
int add(CliContext& context, const ScholarshipArguments& a)
{
    if (a.words.size() != 2)
        return usageError(usage);
    auto db = context.openDatabase();
    qint64 id = 0;
    if (QString refused = TrancheRegister(*db).add({a.words[1], !a.flag("inactive"), a.value("code"), a.value("notes")}, &id); !refused.isEmpty())
        return refusedWith(refused);
    out() << id << "\n";
    return 0;
}

// Loads the current values first so that any option left out keeps its stored value; only the
// given options overwrite fields.
int change(CliContext& context, const ScholarshipArguments& a)
{
    if (a.words.size() != 2)
        return usageError(usage);
    auto db = context.openDatabase();
    const auto id = trancheArg(*db, a, 1);
    if (!id)
        return 1;
    TrancheRegister reg(*db);
    // trancheArg has already found this ID, so find returns a value here.
    const Tranche t = *reg.find(*id);
    TrancheValues v{t.nazwa, t.active(), t.kod, t.uwagi};
    if (a.has("name"))
        v.nazwa = a.value("name");
    if (a.flag("active"))
        v.aktywna = true;
    // Checked after --active, so giving both flags leaves the tranche inactive.
    if (a.flag("inactive"))
        v.aktywna = false;
    if (a.has("code"))
        v.kod = a.value("code");
    if (a.has("notes"))
        v.uwagi = a.value("notes");
    if (QString refused = reg.change(*id, v); !refused.isEmpty())
        return refusedWith(refused);
    return 0;
}

// Unlike the other handlers, an unparsable ID is a usage error, and a missing tranche is left to
// the register's own refusal text.
int remove(CliContext& context, const ScholarshipArguments& a)
{
    if (a.words.size() != 2)
        return usageError(usage);
    auto db = context.openDatabase();
    const auto id = parseKey(a.words[1]);
    if (!id)
        return usageError(usage);
    if (QString refused = TrancheRegister(*db).remove(*id); !refused.isEmpty())
        return refusedWith(refused);
    return 0;
}

// Handles receipt add, change and delete with the words receipt, verb and one key. For add the key
// is the tranche ID; for change and delete it is the receipt's idht.
int receipt(CliContext& context, const ScholarshipArguments& a)
{
    const QString verb = a.words.value(1);
    const auto id = parseKey(a.words.value(2));
    // Parsing before the size check works because value() returns an empty string past the end;
    // any count other than three words is then a usage error.
    if (a.words.size() != 3 || !id)
        return usageError(usage);
    auto db = context.openDatabase();
    TrancheRegister reg(*db);
    if (verb == QLatin1String("delete")) {
        if (QString refused = reg.removeReceipt(*id); !refused.isEmpty())
            return refusedWith(refused);
        return 0;
    }
    // For change, kwota and data start from the stored receipt, so receipt change 7 --amount 100
    // keeps receipt 7's old date. add requires both options, and any other verb is a usage error.
    Money kwota;
    QDate data;
    if (verb == QLatin1String("change")) {
        const auto old = reg.receipt(*id);
        if (!old)
            return refusedWith(QStringLiteral("Nie ma takiej wpłaty transzy."));
        kwota = old->kwota;
        data = old->data;
    } else if (verb != QLatin1String("add") || !a.has("amount") || !a.has("date")) {
        return usageError(usage);
    }
    // Options override the starting values; a bad amount or a date not in ISO YYYY-MM-DD form is
    // refused with the offending text.
    if (a.has("amount")) {
        const auto parsed = Money::parse(a.value("amount"));
        if (!parsed)
            return refusedWith(QStringLiteral("Nieprawidłowa kwota: %1").arg(a.value("amount")));
        kwota = *parsed;
    }
    if (a.has("date")) {
        data = QDate::fromString(a.value("date"), Qt::ISODate);
        if (!data.isValid())
            return refusedWith(QStringLiteral("Nieprawidłowa data: %1").arg(a.value("date")));
    }
    if (verb == QLatin1String("add")) {
        qint64 idht = 0;
        if (QString refused = reg.addReceipt(*id, kwota, data, &idht); !refused.isEmpty())
            return refusedWith(refused);
        out() << idht << "\n";
        return 0;
    }
    // Only change reaches this point, since delete and add have already returned.
    if (QString refused = reg.changeReceipt(*id, kwota, data); !refused.isEmpty())
        return refusedWith(refused);
    return 0;
}

// Prints each holder's sum of charges in the tranche. The text total is formatted by
// CurrFormatFromLCID with locale identifier 1045, and JSON mode omits the total so that every line
// stays a holder record.
int students(CliContext& context, const ScholarshipArguments& a)
{
    auto db = context.openDatabase();
    const auto id = trancheArg(*db, a, 1);
    if (!id)
        return 1;
    TrancheRegister reg(*db);
    for (const TrancheHolder& h : reg.holders(*id)) {
        if (context.json)
            printJsonLine({{QStringLiteral("suma"), h.suma.toDecimalString(4)},
                       {QStringLiteral("nazwisko"), h.nazwisko},
                       {QStringLiteral("imie"), h.imie},
                       {QStringLiteral("numeralbumu"), h.numerAlbumu},
                       {QStringLiteral("nazwatrybu"), h.nazwaTrybu},
                       {QStringLiteral("nazwakierunku"), h.nazwaKierunku}});
        else
            out() << money(h.suma) << "\t" << h.nazwisko << "\t" << h.imie << "\t" << h.numerAlbumu << "\t" << h.nazwaTrybu << "\t"
                  << h.nazwaKierunku << "\n";
    }
    if (!context.json)
        out() << "Suma stypendiów: " << CurrFormatFromLCID(1045, reg.sum(*id)) << "\n";
    return 0;
}

// JSON mode flattens the TrancheReport counts and amounts into one object, with amounts at four
// decimals; text mode prints the report's own preformatted lines.
int report(CliContext& context, const ScholarshipArguments& a)
{
    auto db = context.openDatabase();
    const auto id = trancheArg(*db, a, 1);
    if (!id)
        return 1;
    const TrancheReport r = TrancheRegister(*db).report(*id);
    if (context.json) {
        printJsonLine({{QStringLiteral("stypendia"), r.students},
                   {QStringLiteral("stypendiaStudent"), r.studentsActive},
                   {QStringLiteral("stypendiaArchiwum"), r.studentsArchive},
                   {QStringLiteral("wyfakturowano"), r.invoiced.toDecimalString(4)},
                   {QStringLiteral("wyfakturowanoStudent"), r.invoicedActive.toDecimalString(4)},
                   {QStringLiteral("wyfakturowanoArchiwum"), r.invoicedArchive.toDecimalString(4)},
                   {QStringLiteral("doWyfakturowania"), r.toInvoice.toDecimalString(4)},
                   {QStringLiteral("doWyfakturowaniaStudent"), r.toInvoiceActive.toDecimalString(4)},
                   {QStringLiteral("doWyfakturowaniaArchiwum"), r.toInvoiceArchive.toDecimalString(4)},
                   {QStringLiteral("ostatnieFakturowanie"), r.lastInvoicing.toString(Qt::ISODate)}});
        return 0;
    }
    for (const QString& line : r.lines())
        out() << line << "\n";
    return 0;
}

// Adds up all unpaid charges while printing them. Text rows are numbered from 1 by the
// pre-increment, and the formatted total is printed only in text mode.
int unpaid(CliContext& context, const ScholarshipArguments& a)
{
    auto db = context.openDatabase();
    const auto id = trancheArg(*db, a, 1);
    if (!id)
        return 1;
    Money total;
    int n = 0;
    for (const UnpaidTrancheCharge& c : TrancheRegister(*db).unpaid(*id)) {
        total += c.kwota;
        if (context.json)
            printJsonLine({{QStringLiteral("ido"), c.ido},
                       {QStringLiteral("idstudenta"), c.studentId},
                       {QStringLiteral("imie"), c.imie},
                       {QStringLiteral("nazwisko"), c.nazwisko},
                       {QStringLiteral("kwota"), c.kwota.toDecimalString(4)},
                       {QStringLiteral("numeralbumu"), c.numerAlbumu},
                       {QStringLiteral("zaco"), c.zaco},
                       {QStringLiteral("termin"), c.data.toString(Qt::ISODate)}});
        else
            out() << ++n << "\t" << c.imie << "\t" << c.nazwisko << "\t" << money(c.kwota) << "\t" << c.numerAlbumu << "\t" << c.zaco << "\n";
    }
    if (!context.json)
        out() << "Suma: " << CurrFormatFromLCID(1045, total) << "\n";
    return 0;
}

// Settles one tranche or all of them as of --date. The date is validated first, and the database
// is opened only after every argument check passes.
int settle(CliContext& context, const ScholarshipArguments& a)
{
    const QDate day = QDate::fromString(a.value("date"), Qt::ISODate);
    if (!day.isValid())
        return usageError(usage, QStringLiteral("Podaj datę rozliczenia (--date RRRR-MM-DD)."));
    // Exactly one of an ID or --all must be given. settle 5 --all gives true == true and plain
    // settle gives false == false, so both are refused; words holds settle plus the ID, hence size
    // 2.
    if (a.flag("all") == (a.words.size() == 2))
        return usageError(usage, QStringLiteral("Podaj numer transzy albo --all."));
    std::optional<int> first;
    if (a.has("first-number")) {
        const auto n = parseKey(a.value("first-number"));
        // The cap keeps the value within int before the narrowing cast: 1000000000 is refused,
        // while 999999999 is accepted.
        if (!n || *n > 999'999'999)
            return refusedWith(QStringLiteral("Nieprawidłowy numer pierwszej faktury: %1").arg(a.value("first-number")));
        first = int(*n);
    }
    auto db = context.openDatabase();
    TrancheSettlement settlement(*db, cliWho);
    QList<qint64> tranches;
    if (a.flag("all")) {
        tranches = settlement.allTranches();
    } else {
        const auto id = trancheArg(*db, a, 1);
        if (!id)
            return 1;
        tranches << *id;
    }
    SettlementResult r;
    // The --dry-run flag is passed to the settlement itself; this function prints whatever r holds
    // afterwards.
    if (QString refused = settlement.settle(tranches, day, first, r, a.flag("dry-run")); !refused.isEmpty())
        return refusedWith(refused);
    for (const SettledCharge& s : r.settled) {
        if (context.json)
            printJsonLine({{QStringLiteral("idstudenta"), s.studentId},
                       {QStringLiteral("student"), s.student},
                       {QStringLiteral("ido"), s.ido},
                       {QStringLiteral("idw"), s.idw},
                       {QStringLiteral("numer"), s.numer},
                       {QStringLiteral("pelnyNumer"), s.fullNumber},
                       {QStringLiteral("kwota"), s.kwota.toDecimalString(4)}});
        else
            out() << s.studentId << "\t" << s.ido << "\t" << s.idw << "\t" << s.fullNumber << "\t" << money(s.kwota) << "\n";
    }
    // Skipped charges are listed only in JSON mode; text mode reports them through the summary
    // alone.
    for (const SkippedCharge& s : r.skipped) {
        if (context.json)
            printJsonLine({{QStringLiteral("idstudenta"), s.studentId},
                       {QStringLiteral("student"), s.student},
                       {QStringLiteral("ido"), s.ido},
                       {QStringLiteral("pominieto"), s.reason}});
    }
    // The summary goes to stderr so that stdout carries only the settled rows; exit code 1 signals
    // that at least one charge was skipped.
    err() << r.summary() << "\n";
    return r.skipped.isEmpty() ? 0 : 1;
}
}

// Entry point for the tranche command. The valued options and bare flags are declared as one set
// shared by every verb, and each handler reads only those it needs.
int commandTranche(CliContext& context)
{
    ScholarshipArguments a;
    // print has options of its own and runs in the printing program.
    if (context.args.value(0) == QLatin1String("print"))
        return commandTranchePrint(context);
    if (!a.parse(context, {QStringLiteral("code"), QStringLiteral("notes"), QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("date"),
                           QStringLiteral("first-number")},
                 {QStringLiteral("inactive"), QStringLiteral("active"), QStringLiteral("all"), QStringLiteral("dry-run")}))
        return usageError(usage);
    const QString verb = a.words.value(0);
    // Any DbError raised by a handler or the register is turned here into a refusal carrying its
    // message, so the handlers have no error handling of their own.
    try {
        if (verb == QLatin1String("list"))
            return list(context, a);
        if (verb == QLatin1String("add"))
            return add(context, a);
        if (verb == QLatin1String("change"))
            return change(context, a);
        if (verb == QLatin1String("delete"))
            return remove(context, a);
        if (verb == QLatin1String("receipt"))
            return receipt(context, a);
        // students, report and unpaid each take exactly one ID, so their word count is checked
        // once here; settle is exempt because --all can replace the ID.
        if (a.words.size() != 2 && verb != QLatin1String("settle"))
            return usageError(usage);
        if (verb == QLatin1String("students"))
            return students(context, a);
        if (verb == QLatin1String("report"))
            return report(context, a);
        if (verb == QLatin1String("unpaid"))
            return unpaid(context, a);
        if (verb == QLatin1String("settle"))
            return settle(context, a);
    } catch (const DbError& e) {
        return refusedWith(e.message());
    }
    // Reached for an empty or unknown verb.
    return usageError(usage);
}
