/*
 * Implements the "correction" command, which adds, shows, edits the lines or date of, and deletes
 * the correction attached to a payment identified by IDW. commandCorrection strips the switches
 * that carry no value, parses the rest with CliOptions, puts those switches back as empty values
 * and dispatches on the verb. All work goes through a Corrections service, and a CorrectionRefused
 * thrown by it becomes a message on standard error and exit code 1. Adding or deleting a
 * correction is followed by recalculateStudent for the affected student, and each successful
 * change prints the resulting view.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/invoicing/corrections.h"
#include "core/invoicing/numbering_rules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage =
    "Użycie: correction add IDW --reason T [--withdraw IDO]... [--reprice IDO=KWOTA]... [--number N] [--json]\n"
    "       correction show IDW [--json]\n"
    "       correction line IDW IDO (--withdraw | --reprice KWOTA | --restore)\n"
    "       correction date IDW RRRR-MM-DD [--number N]\n"
    "       correction delete IDW\n";

// Passed as the who argument to every Corrections and recalculateStudent call this command makes.
const QString who = QStringLiteral("solvarenta-cli");

QString kindMark(DocumentKind kind)
{
    return statusOf(kind);
}

// JSON mode writes the whole correction as one compact object, with amounts as decimal strings.
// Text mode writes a tab-separated header, then one row per line with the original, corrected and
// difference amounts formatted for the line's lcid, then a total row labelled by
// correctionDueLabel.
void print(const CorrectionView& v, bool json)
{
    if (json) {
        QJsonArray lines;
        for (const CorrectionLine& l : v.lines)
            lines.append(QJsonObject{{QStringLiteral("ido"), l.ido},
                                     {QStringLiteral("zaco"), l.zaco},
                                     {QStringLiteral("kwota"), l.kwota.toDecimalString()},
                                     {QStringLiteral("iloscKor"), l.iloscKor},
                                     {QStringLiteral("kwotaKor"), l.kwotaKor.toDecimalString()},
                                     {QStringLiteral("roznica"), lineDifference(l).toDecimalString()}});
        out() << QJsonDocument(QJsonObject{{QStringLiteral("idw"), v.idw},
                                           {QStringLiteral("rodzaj"), kindMark(v.kind)},
                                           {QStringLiteral("numer"), v.numer},
                                           {QStringLiteral("numerPelny"), v.fullNumber},
                                           {QStringLiteral("data"), v.data.toString(Qt::ISODate)},
                                           {QStringLiteral("podstawa"), v.podstawa},
                                           {QStringLiteral("lcid"), v.lcid},
                                           {QStringLiteral("kwotaKor"), v.total.toDecimalString()},
                                           {QStringLiteral("pozycje"), lines}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
        return;
    }
    out() << kindMark(v.kind) << "\t" << v.numer << "\t" << v.fullNumber << "\t" << v.data.toString(Qt::ISODate) << "\t" << v.podstawa << "\n";
    for (const CorrectionLine& l : v.lines)
        out() << l.ido << "\t" << l.zaco << "\t" << CurrFormatFromLCID(l.lcid, l.kwota) << "\t" << l.iloscKor << "\t"
              << CurrFormatFromLCID(l.lcid, l.kwotaKor) << "\t" << CurrFormatFromLCID(l.lcid, lineDifference(l)) << "\n";
    out() << correctionDueLabel(v.total) << CurrFormatFromLCID(v.lcid, v.total) << "\n";
}

// Tells an absent --number (nullopt, bad false) apart from one that does not parse (nullopt, bad
// true), so callers treat only the latter as a usage error.
std::optional<int> numberOption(const CliOptions& o, bool& bad)
{
    bad = false;
    if (!o.has(QStringLiteral("number")))
        return std::nullopt;
    const auto n = parseDocumentNumber(o.value(QStringLiteral("number")));
    bad = !n;
    return n;
}

int add(CliContext& context, qint64 idw, const CliOptions& o)
{
    NewCorrection c;
    c.idw = idw;
    // Several --reason occurrences are joined with single spaces into one text.
    c.reason = o.values.value(QStringLiteral("reason")).join(QLatin1Char(' '));
    for (const QString& w : o.values.value(QStringLiteral("withdraw"))) {
        const auto ido = parseKey(w);
        if (!ido)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer obciążenia: ") + w);
        c.withdraw << *ido;
    }
    for (const QString& r : o.values.value(QStringLiteral("reprice"))) {
        // A missing "=" gives -1, so eq > 0 is false and the amount stays empty; "=5" fails the
        // same way. "12=1 000,00" splits into key 12 and amount "1 000,00".
        const qsizetype eq = r.indexOf(QLatin1Char('='));
        const auto ido = parseKey(r.left(eq));
        const auto amount = eq > 0 ? parseCorrectionAmount(r.mid(eq + 1)) : std::nullopt;
        if (!ido || !amount) {
            err() << "Nieprawidłowa kwota po korekcie: " << r << " (oczekiwano IDO=KWOTA, np. 12=1 000,00)\n";
            return 1;
        }
        c.reprice.append({*ido, *amount});
    }
    // All options are checked before the database is opened, so a malformed call never touches it.
    bool bad = false;
    c.number = numberOption(o, bad);
    if (bad)
        return usageError(usage, QStringLiteral("Nieprawidłowy numer korekty: ") + o.value(QStringLiteral("number")));
    auto db = context.openDatabase();
    try {
        const CorrectionView v = Corrections(*db, who).add(c);
        // Runs only after a successful add; a refusal jumps past it to the catch below.
        recalculateStudent(*db, who, v.studentId);
        print(v, context.json);
        return 0;
    } catch (const CorrectionRefused& e) {
        err() << e.message() << "\n";
        return 1;
    }
}

int line(CliContext& context, qint64 idw, const CliOptions& o)
{
    // The words are the verb, IDW and IDO, so the line key is the third word; when it is missing,
    // an empty string reaches parseKey.
    const auto ido = parseKey(o.words.value(2));
    if (!ido)
        return usageError(usage, QStringLiteral("Nieprawidłowy numer obciążenia: ") + o.words.value(2));
    auto db = context.openDatabase();
    Corrections service(*db, who);
    try {
        std::optional<CorrectionView> v = service.show(idw);
        if (!v) {
            err() << Corrections::noCorrection << "\n";
            return 1;
        }
        const auto current = std::find_if(v->lines.cbegin(), v->lines.cend(), [&](const CorrectionLine& l) { return l.ido == *ido; });
        // An IDO that is not on the correction starts from a default-constructed Money.
        const Money kwota = current == v->lines.cend() ? Money() : current->kwota;
        // The defaults describe --restore: quantity 1 and the line's current kwota. --withdraw
        // sets quantity 0 and keeps the amount, --reprice keeps quantity 1 with the new amount,
        // and a call with none of the three switches is a usage error.
        int ilosc = 1;
        Money after = kwota;
        if (o.has(QStringLiteral("withdraw"))) {
            ilosc = 0;
        } else if (o.has(QStringLiteral("reprice"))) {
            const auto amount = parseCorrectionAmount(o.value(QStringLiteral("reprice")));
            if (!amount) {
                err() << "Nieprawidłowa kwota po korekcie: " << o.value(QStringLiteral("reprice")) << "\n";
                return 1;
            }
            after = *amount;
        } else if (!o.has(QStringLiteral("restore"))) {
            return usageError(usage);
        }
        print(service.changeLine(idw, *ido, ilosc, after), context.json);
        return 0;
    } catch (const CorrectionRefused& e) {
        err() << e.message() << "\n";
        return 1;
    }
}
}

// correction: corrections of invoices and interest notes.
int commandCorrection(CliContext& context)
{
    QStringList args = context.args;
    // --json is removed wherever it stands, and it can only switch JSON on.
    context.json = args.removeAll(QStringLiteral("--json")) > 0 || context.json;
    // Switches without a value for "line".
    const bool withdrawSwitch = args.size() > 0 && args.first() == QLatin1String("line") && args.removeAll(QStringLiteral("--withdraw")) > 0;
    const bool restoreSwitch = args.removeAll(QStringLiteral("--restore")) > 0;
    auto o = CliOptions::parse(args, {QStringLiteral("reason"), QStringLiteral("withdraw"), QStringLiteral("reprice"), QStringLiteral("number")});
    // Every verb needs at least the verb itself and an IDW.
    if (!o || o->words.size() < 2)
        return usageError(usage);
    // Put back with an empty value so that has() sees the switch after parsing.
    if (withdrawSwitch)
        o->values[QStringLiteral("withdraw")] << QString();
    if (restoreSwitch)
        o->values[QStringLiteral("restore")] << QString();
    const QString verb = o->words.first();
    const auto idw = parseKey(o->words[1]);
    if (!idw)
        return usageError(usage, QStringLiteral("Nieprawidłowy numer wpłaty: ") + o->words[1]);
    if (verb == QLatin1String("add")) {
        if (!o->has(QStringLiteral("reason")))
            return usageError(usage, QStringLiteral("Podaj podstawę korekty (--reason)."));
        return add(context, *idw, *o);
    }
    if (verb == QLatin1String("line"))
        return line(context, *idw, *o);
    // show, date and delete share one service, and the try block turns a refusal from any of them
    // into exit code 1.
    auto db = context.openDatabase();
    Corrections service(*db, who);
    try {
        if (verb == QLatin1String("show")) {
            const std::optional<CorrectionView> v = service.show(*idw);
            if (!v) {
                err() << Corrections::noCorrection << "\n";
                return 1;
            }
            print(*v, context.json);
            return 0;
        }
        if (verb == QLatin1String("date")) {
            const QDate d = QDate::fromString(o->words.value(2), Qt::ISODate);
            if (!d.isValid())
                return usageError(usage, QStringLiteral("Nieprawidłowa data: ") + o->words.value(2));
            bool bad = false;
            const std::optional<int> n = numberOption(*o, bad);
            if (bad)
                return usageError(usage, QStringLiteral("Nieprawidłowy numer korekty: ") + o->value(QStringLiteral("number")));
            print(service.changeDate(*idw, d, n), context.json);
            return 0;
        }
        if (verb == QLatin1String("delete")) {
            // The view is read first because its studentId is still needed for the recalculation
            // once the row is gone. A missing correction and a failed remove both report
            // noCorrection.
            const std::optional<CorrectionView> v = service.show(*idw);
            if (!v || !service.remove(*idw)) {
                err() << Corrections::noCorrection << "\n";
                return 1;
            }
            recalculateStudent(*db, who, v->studentId);
            return 0;
        }
    } catch (const CorrectionRefused& e) {
        err() << e.message() << "\n";
        return 1;
    }
    return usageError(usage);
}

namespace {
// The value itself is never read. Initializing it calls registerCommandUsage during static
// initialization, without commandCorrection having to run.
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("correction", usage);
}
