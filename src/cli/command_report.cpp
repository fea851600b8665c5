/*
 * Implements the report command: it strips the boolean flags, parses the valued options and looks
 * the single verb up in a table of report functions. Each report function gets a Run, which gives
 * typed access to the options and limits the allowed output targets. The function opens the
 * database, builds its result and hands Run::emit a JSON object, a TextReport and sometimes a
 * workbook sheet. emit writes exactly one output: a PDF, RTF or xlsx file when its option is
 * given, or else compact JSON or plain text on stdout. Option problems are thrown as Refusal and
 * turned into an exit code in commandReport.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "cli/report_usage.h"
#include "core/data/database.h"
#include "core/export/workbook_export.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"
#include "print/report_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The same text is registered for the report command at the end of the file.
const char* const usage = reportUsage;

// These switches carry no value. commandReport removes them from the arguments before option
// parsing and records the ones it found in a set, so CliOptions never sees them.
const QStringList flags = {QStringLiteral("--json"), QStringLiteral("--short"), QStringLiteral("--dates"), QStringLiteral("--whole-year-group")};

// Thrown by the Run helpers and the report functions to abandon a report. Code 2 is a usage error
// and shows the usage text with the message. Any other code prints only the message and becomes
// the exit status, as with an unknown tranche or plan, which use 1.
struct Refusal {
    QString message;
    int code = 2;
};

// Every amount in the JSON output uses four decimal places.
QString money(const Money& m)
{
    return m.toDecimalString(4);
}

// Keys are currency lcids written as decimal strings, because JSON object keys are strings; a sum
// for lcid 7 appears under the key "7".
QJsonObject sumsJson(const Reports::CurrencySums& sums)
{
    QJsonObject o;
    for (const auto& [lcid, sum] : sums)
        o.insert(QString::number(lcid), money(sum));
    return o;
}

// Keeps references to the context and the parsed options, so a Run must not outlive the locals of
// commandReport; the flag set is held by value.
class Run {
public:
    Run(CliContext& context, const CliOptions& options, const QSet<QString>& set) : c(context), o(options), flagSet(set) {}

    CliContext& c;
    const CliOptions& o;
    QSet<QString> flagSet;

    // Flags are stored with their leading dashes, so callers pass names such as "--short".
    bool flag(const char* name) const { return flagSet.contains(QString::fromLatin1(name)); }

    // A missing optional date gives a null QDate and a missing required one is refused. A given
    // value must parse as ISO YYYY-MM-DD, so 2024-13-01 or 2024/01/01 is refused with code 2.
    QDate date(const QString& name, bool required) const
    {
        if (!o.has(name)) {
            if (required)
                throw Refusal{QStringLiteral("Brak opcji --") + name};
            return {};
        }
        const QDate d = QDate::fromString(o.value(name), Qt::ISODate);
        if (!d.isValid())
            throw Refusal{QStringLiteral("Nieprawidłowa data: ") + o.value(name) + QStringLiteral(" (oczekiwano RRRR-MM-DD)")};
        return d;
    }
    // An absent option returns 0, which dueBy reads as "no plan given". A present value must pass
    // parseKey or the report is refused.
    qint64 key(const QString& name) const
    {
        if (!o.has(name))
            return 0;
        const auto k = parseKey(o.value(name));
        if (!k)
            throw Refusal{QStringLiteral("Nieprawidłowa wartość opcji --%1: %2").arg(name, o.value(name))};
        return *k;
    }
    // Without --year the optional form falls back to the current year from Clock::today. A given
    // year is checked by Reports::parseYear, and its problem text becomes the refusal message.
    int year(bool required) const
    {
        if (!o.has(QStringLiteral("year"))) {
            if (required)
                throw Refusal{QStringLiteral("Brak opcji --year")};
            return Clock::today().year();
        }
        const Reports::YearInput y = Reports::parseYear(o.value(QStringLiteral("year")));
        if (!y.problem.isEmpty())
            throw Refusal{y.problem};
        return y.year;
    }
    // Both --from and --to are required. Reports::periodProblem decides whether the pair is
    // acceptable, so this helper does not check their order itself.
    void period(QDate& from, QDate& to) const
    {
        from = date(QStringLiteral("from"), true);
        to = date(QStringLiteral("to"), true);
        const QString problem = Reports::periodProblem(from, to);
        if (!problem.isEmpty())
            throw Refusal{problem};
    }
    // given starts at 1 when --json is set and counts every file option. A file option outside
    // allowed is refused even when it is the only output, and any total above one is refused:
    // --json with --pdf gives 2. An empty allowed list limits a report to stdout.
    void onlyTargets(const QStringList& allowed) const
    {
        int given = flag("--json") ? 1 : 0;
        for (const QString& t : {QStringLiteral("pdf"), QStringLiteral("rtf"), QStringLiteral("xlsx")})
            if (o.has(t)) {
                if (!allowed.contains(t))
                    throw Refusal{QStringLiteral("Ten raport nie zapisuje pliku --") + t};
                ++given;
            }
        if (given > 1)
            throw Refusal{QStringLiteral("Podaj jedno wyjście: --json, --pdf, --rtf albo --xlsx.")};
    }

    // Frame used for printed reports: the logo file in the program folder and today's date.
    ReportTexts::Frame frame() const { return {QDir(programFolder()).filePath(QStringLiteral("wlogo.jpg")), QString(), Clock::today()}; }

    // A target that exists is never overwritten; nothing is left half-written.
    static QString freeTarget(const QString& file)
    {
        // Only existence is checked; a non-empty result is the refusal message, and an empty one
        // lets the caller write the file.
        if (QFileInfo::exists(file))
            return QStringLiteral("Plik %1 już istnieje.").arg(QDir::toNativeSeparators(file));
        return {};
    }

    // Writes what was asked for; returns the exit code.
    int emit(const QJsonObject& json, const TextReport& text, const WorkbookExport::Sheet* sheet = nullptr) const
    {
        // The options are tried in the order pdf, rtf, xlsx, then --json, with plain text last;
        // onlyTargets has already ensured that at most one output was asked for. xlsx also needs a
        // sheet.
        QString failure;
        QString written;
        if (o.has(QStringLiteral("pdf"))) {
            written = o.value(QStringLiteral("pdf"));
            failure = freeTarget(written);
            if (failure.isEmpty())
                failure = saveTextReportPdf(text, written);
        } else if (o.has(QStringLiteral("rtf"))) {
            written = o.value(QStringLiteral("rtf"));
            failure = freeTarget(written);
            if (failure.isEmpty())
                failure = saveRtf(text, written);
        } else if (o.has(QStringLiteral("xlsx")) && sheet) {
            // The name is normalised before the existence check, so the check applies to the file
            // that is actually written.
            written = WorkbookExport::normaliseFileName(o.value(QStringLiteral("xlsx")));
            failure = freeTarget(written);
            if (failure.isEmpty())
                failure = WorkbookExport::write(written, *sheet);
        } else if (flag("--json")) {
            out() << QJsonDocument(json).toJson(QJsonDocument::Compact) << "\n";
            return 0;
        } else {
            out() << text.plainText() << "\n";
            return 0;
        }
        // A failure goes to stderr with status 1; on success the path that was written is printed
        // on stdout.
        if (!failure.isEmpty()) {
            err() << failure << "\n";
            return 1;
        }
        out() << written << "\n";
        return 0;
    }
};

FinancialReport::Filter financialFilter(const Run& r, Database& db)
{
    FinancialReport::Filter f;
    r.period(f.from, f.to);
    // --kind is optional; an unknown value is refused as a usage error.
    if (r.o.has(QStringLiteral("kind"))) {
        const auto kind = FinancialReport::kindFromStatus(r.o.value(QStringLiteral("kind")));
        if (!kind)
            throw Refusal{QStringLiteral("Nieznany rodzaj dokumentu: ") + r.o.value(QStringLiteral("kind"))};
        f.kind = *kind;
    }
    // An empty method or Dowolny leaves f.method unset; only the three named methods are accepted.
    const QString method = r.o.value(QStringLiteral("method"));
    if (!method.isEmpty() && method != QLatin1String("Dowolny")) {
        if (method != QLatin1String("Przelew") && method != QLatin1String("Gotówka") && method != QLatin1String("Kompensata"))
            throw Refusal{QStringLiteral("Nieznany sposób zapłaty: ") + method};
        f.method = method;
    }
    // The tranche text is lower-cased, so MENIS and menis both match. The check below reads
    // f.method, so it depends on --method having been parsed first.
    const QString tranche = r.o.value(QStringLiteral("tranche")).toLower();
    if (!tranche.isEmpty() && tranche != QLatin1String("any")) {
        if (f.method != QLatin1String("Kompensata"))
            throw Refusal{QStringLiteral("Transzę wybiera się tylko dla kompensaty.")};
        if (tranche == QLatin1String("menis"))
            f.tranche = {FinancialReport::TrancheChoice::Mode::Ministry, 0, QStringLiteral("Tylko MENiS/MEiN")};
        else if (tranche == QLatin1String("trvm"))
            f.tranche = {FinancialReport::TrancheChoice::Mode::Trvm, 0, QStringLiteral("Tylko TRVM-M")};
        else {
            // Any other text must be a key found in transze. A non-numeric value skips the query,
            // leaves name invalid and is reported like an unknown key, with code 1 rather than a
            // usage error.
            const auto id = parseKey(tranche);
            const QVariant name = id ? db.scalar(QStringLiteral("select nazwa from transze where idtranszy=:t"), {{QStringLiteral("t"), *id}})
                                     : QVariant();
            if (!name.isValid())
                throw Refusal{QStringLiteral("Nie ma transzy ") + tranche, 1};
            f.tranche = {FinancialReport::TrancheChoice::Mode::One, *id, name.toString()};
        }
    }
    // Branch and currency go through key(), so an absent option leaves 0; the currency is narrowed
    // to int.
    f.branch = r.key(QStringLiteral("branch"));
    f.currency = int(r.key(QStringLiteral("currency")));
    f.shortForm = r.flag("--short");
    f.printDates = r.flag("--dates");
    return f;
}

// Each row keeps both the printed and the counted amount; count comes from the result and sums are
// grouped per currency.
QJsonObject financialJson(const FinancialReport::Result& result)
{
    QJsonArray rows;
    for (const auto& row : result.rows)
        rows.append(QJsonObject{{QStringLiteral("idw"), row.idw},
                                {QStringLiteral("numer"), row.numer},
                                {QStringLiteral("status"), row.status},
                                {QStringLiteral("name"), row.name},
                                {QStringLiteral("title"), row.title},
                                {QStringLiteral("date"), row.day.toString(Qt::ISODate)},
                                {QStringLiteral("amount"), money(row.printed)},
                                {QStringLiteral("counted"), money(row.counted)},
                                {QStringLiteral("lcid"), row.lcid}});
    return {{QStringLiteral("rows"), rows}, {QStringLiteral("count"), result.count()}, {QStringLiteral("sums"), sumsJson(result.sums)}};
}

// Only stdout, PDF and RTF are allowed, because no sheet is passed to emit. The filter is built
// after the database opens, since a tranche key needs a lookup.
int financial(const Run& r)
{
    r.onlyTargets({QStringLiteral("pdf"), QStringLiteral("rtf")});
    auto db = r.c.openDatabase();
    const FinancialReport::Filter f = financialFilter(r, *db);
    const QString split = r.o.value(QStringLiteral("split"));
    // An empty or "none" --split gives one report with the plain result JSON.
    if (split.isEmpty() || split == QLatin1String("none")) {
        const FinancialReport::Result result = FinancialReport::build(*db, f);
        return r.emit(financialJson(result), ReportTexts::financial(r.frame(), f, result));
    }
    if (split != QLatin1String("day") && split != QLatin1String("month"))
        throw Refusal{QStringLiteral("Nieznany podział: ") + split};
    // Each part's JSON gets from and to dates added, and the output becomes {"parts": [...]}.
    const auto mode = split == QLatin1String("day") ? FinancialReport::Split::Day : FinancialReport::Split::Month;
    const QList<FinancialReport::Part> parts = FinancialReport::buildSplit(*db, f, mode);
    QJsonArray json;
    TextReport text;
    for (const auto& p : parts) {
        QJsonObject one = financialJson(p.result);
        one.insert(QStringLiteral("from"), p.first.toString(Qt::ISODate));
        one.insert(QStringLiteral("to"), p.last.toString(Qt::ISODate));
        json.append(one);
        // In day mode each part is rendered with a filter narrowed to that single day. The blocks
        // are appended in order and the title of the last day is kept; with no parts the text
        // stays empty.
        if (mode == FinancialReport::Split::Day) {
            FinancialReport::Filter dayFilter = f;
            dayFilter.from = dayFilter.to = p.first;
            const TextReport dayReport = ReportTexts::financial(r.frame(), dayFilter, p.result);
            text.title = dayReport.title;
            text.blocks += dayReport.blocks;
        }
    }
    // Month mode replaces the text with one report built over all parts.
    if (mode == FinancialReport::Split::Month)
        text = ReportTexts::financialMonths(r.frame(), f, parts);
    return r.emit({{QStringLiteral("parts"), json}}, text);
}

int analytic(const Run& r)
{
    r.onlyTargets({QStringLiteral("pdf"), QStringLiteral("rtf")});
    bool ok = true;
    // --kind defaults to 0; a non-number or a value outside 0..5 is refused before the cast below.
    const int k = r.o.has(QStringLiteral("kind")) ? r.o.value(QStringLiteral("kind")).toInt(&ok) : 0;
    if (!ok || k < 0 || k > 5)
        throw Refusal{QStringLiteral("Rodzaj raportu analitycznego: 0..5")};
    const auto kind = LedgerReports::AnalyticKind(k);
    auto db = r.c.openDatabase();
    const auto result = LedgerReports::analytic(*db, kind, r.key(QStringLiteral("plan")));
    QJsonArray rows;
    for (const auto& row : result.rows)
        rows.append(QJsonObject{{QStringLiteral("id"), row.id}, {QStringLiteral("imie"), row.imie}, {QStringLiteral("nazwisko"), row.nazwisko},
                                {QStringLiteral("numeralbumu"), row.numeralbumu}, {QStringLiteral("lcid"), row.lcid},
                                {QStringLiteral("sum"), money(row.sum)}});
    return r.emit({{QStringLiteral("kind"), LedgerReports::analyticCaption(kind)}, {QStringLiteral("rows"), rows},
                   {QStringLiteral("count"), int(result.rows.size())}, {QStringLiteral("sums"), sumsJson(result.sums)}},
                  ReportTexts::analytic(r.frame(), kind, result));
}

// --year is optional and defaults to the current year. The same rows feed the JSON and a sheet
// whose columns are due date, count, sum and lcid.
int unpaidByDue(const Run& r)
{
    r.onlyTargets({QStringLiteral("pdf"), QStringLiteral("rtf"), QStringLiteral("xlsx")});
    const int year = r.year(false);
    auto db = r.c.openDatabase();
    const auto result = LedgerReports::unpaidByDue(*db, year);
    QJsonArray rows;
    WorkbookExport::Sheet sheet;
    sheet.name = QStringLiteral("Wymagalność");
    sheet.columns = {{QStringLiteral("W dniu")}, {QStringLiteral("Ilość")}, {QStringLiteral("Na kwotę")}, {QStringLiteral("Waluta")}};
    for (const auto& row : result.rows) {
        rows.append(QJsonObject{{QStringLiteral("due"), row.due.toString(Qt::ISODate)}, {QStringLiteral("lcid"), row.lcid},
                                {QStringLiteral("count"), row.count}, {QStringLiteral("sum"), money(row.sum)}});
        sheet.rows.append({row.due, qint64(row.count), row.sum, qint64(row.lcid)});
    }
    // One footer row per currency; each repeats the overall result.count rather than a count for
    // that currency.
    for (const auto& [lcid, sum] : result.sums)
        sheet.footer.append({QStringLiteral("Razem:"), qint64(result.count), sum, qint64(lcid)});
    sheet.charts.append({WorkbookExport::Chart::Type::Column, QStringLiteral("Obciążenia nie zapłacone"), 0, {2}});
    return r.emit({{QStringLiteral("year"), year}, {QStringLiteral("rows"), rows}, {QStringLiteral("count"), result.count},
                   {QStringLiteral("sums"), sumsJson(result.sums)}},
                  ReportTexts::unpaidByDue(r.frame(), year, result), &sheet);
}

// Output goes to stdout only, since onlyTargets gets an empty list. --date is required.
int dueBy(const Run& r)
{
    r.onlyTargets({});
    LedgerReports::DueByRequest request;
    request.day = r.date(QStringLiteral("date"), true);
    request.plan = r.key(QStringLiteral("plan"));
    request.wholeYearGroup = r.flag("--whole-year-group");
    // --whole-year-group needs a plan, so it is refused when key() returned 0 for a missing
    // --plan.
    if (request.wholeYearGroup && request.plan == 0)
        throw Refusal{QStringLiteral("Cały rocznik wymaga opcji --plan.")};
    auto db = r.c.openDatabase();
    // A given plan must exist in plany, otherwise the report is refused with code 1 before it is
    // built.
    if (request.plan > 0 && !db->scalar(QStringLiteral("select IDPlanu from plany where IDPlanu=:p"), {{QStringLiteral("p"), request.plan}}).isValid())
        throw Refusal{QStringLiteral("Nie ma planu ") + QString::number(request.plan), 1};
    const auto result = LedgerReports::dueBy(*db, request);
    QJsonArray plans;
    for (qint64 p : result.plans)
        plans.append(p);
    // The text form is just the result label as one paragraph.
    TextReport text;
    text.paragraph(result.label());
    return r.emit({{QStringLiteral("date"), request.day.toString(Qt::ISODate)}, {QStringLiteral("plans"), plans},
                   {QStringLiteral("sums"), sumsJson(result.sums)}, {QStringLiteral("label"), result.label()}},
                  text);
}

int students(const Run& r)
{
    r.onlyTargets({QStringLiteral("pdf"), QStringLiteral("rtf")});
    // --without is required and must be exactly one of the three names; anything else, including
    // its absence, is refused.
    const QString w = r.o.value(QStringLiteral("without"));
    LedgerReports::Without what;
    if (w == QLatin1String("charges"))
        what = LedgerReports::Without::Charges;
    else if (w == QLatin1String("contract-number"))
        what = LedgerReports::Without::ContractNumber;
    else if (w == QLatin1String("signed-contract"))
        what = LedgerReports::Without::SignedContract;
    else
        throw Refusal{QStringLiteral("Podaj --without charges, contract-number albo signed-contract.")};
    auto db = r.c.openDatabase();
    const auto rows = LedgerReports::studentsWithout(*db, what, r.key(QStringLiteral("plan")));
    QJsonArray list;
    for (const auto& row : rows)
        list.append(QJsonObject{{QStringLiteral("id"), row.id}, {QStringLiteral("imie"), row.imie}, {QStringLiteral("nazwisko"), row.nazwisko},
                                {QStringLiteral("numeralbumu"), row.numeralbumu}});
    return r.emit({{QStringLiteral("title"), LedgerReports::withoutTitle(what)}, {QStringLiteral("rows"), list},
                   {QStringLiteral("count"), int(rows.size())}},
                  ReportTexts::studentsWithout(r.frame(), what, rows));
}

int library(const Run& r)
{
    r.onlyTargets({QStringLiteral("pdf"), QStringLiteral("rtf")});
    // --year is required here; the total for the JSON output is summed from the monthly sums in
    // this loop.
    const int year = r.year(true);
    auto db = r.c.openDatabase();
    const auto months = LedgerReports::library(*db, year);
    QJsonArray rows;
    Money total;
    for (const auto& m : months) {
        rows.append(QJsonObject{{QStringLiteral("month"), m.month}, {QStringLiteral("sum"), money(m.sum)}});
        total += m.sum;
    }
    return r.emit({{QStringLiteral("year"), year}, {QStringLiteral("rows"), rows}, {QStringLiteral("sum"), money(total)}},
                  ReportTexts::library(r.frame(), year, months));
}

int balance(const Run& r)
{
    r.onlyTargets({QStringLiteral("pdf"), QStringLiteral("rtf"), QStringLiteral("xlsx")});
    // --year is required. Each month row goes to both the JSON and the sheet, and the footer holds
    // the three totals under an empty year column.
    const int year = r.year(true);
    auto db = r.c.openDatabase();
    const auto result = LedgerReports::balance(*db, year);
    QJsonArray rows;
    WorkbookExport::Sheet sheet;
    sheet.name = QStringLiteral("Bilans ") + QString::number(year);
    sheet.columns = {{QStringLiteral("miesiac")}, {QStringLiteral("rok")}, {QStringLiteral("sumag")}, {QStringLiteral("sumap")}, {QStringLiteral("sumak")}};
    for (const auto& row : result.rows) {
        rows.append(QJsonObject{{QStringLiteral("miesiac"), row.miesiac}, {QStringLiteral("rok"), row.rok}, {QStringLiteral("sumag"), money(row.sumag)},
                                {QStringLiteral("sumap"), money(row.sumap)}, {QStringLiteral("sumak"), money(row.sumak)}});
        sheet.rows.append({qint64(row.miesiac), qint64(row.rok), row.sumag, row.sumap, row.sumak});
    }
    sheet.footer.append({QStringLiteral("Suma:"), QString(), result.totalG, result.totalP, result.totalK});
    sheet.charts.append({WorkbookExport::Chart::Type::StackedColumn, LedgerReports::balanceTitle(year).trimmed(), 0, {2, 3, 4}});
    return r.emit({{QStringLiteral("year"), year}, {QStringLiteral("rows"), rows},
                   {QStringLiteral("sumag"), money(result.totalG)}, {QStringLiteral("sumap"), money(result.totalP)},
                   {QStringLiteral("sumak"), money(result.totalK)}},
                  ReportTexts::balance(r.frame(), year, result), &sheet);
}

int summary(const Run& r)
{
    // Only the xlsx file is allowed besides stdout, so the plain text below is seen only when no
    // file option is given.
    r.onlyTargets({QStringLiteral("xlsx")});
    SummaryReports::SummaryFilter f;
    // An empty --settled or "any" leaves the filter default; only yes and no change it.
    const QString settled = r.o.value(QStringLiteral("settled"));
    if (settled == QLatin1String("yes"))
        f.settled = SummaryReports::SummaryFilter::Settled::Only;
    else if (settled == QLatin1String("no"))
        f.settled = SummaryReports::SummaryFilter::Settled::Not;
    else if (!settled.isEmpty() && settled != QLatin1String("any"))
        throw Refusal{QStringLiteral("--settled: any, yes albo no")};
    // --status must be a non-negative integer when given.
    if (r.o.has(QStringLiteral("status"))) {
        bool ok = false;
        const int s = r.o.value(QStringLiteral("status")).toInt(&ok);
        if (!ok || s < 0)
            throw Refusal{QStringLiteral("Nieprawidłowy status: ") + r.o.value(QStringLiteral("status"))};
        f.status = s;
    }
    f.branch = r.key(QStringLiteral("branch"));
    // --due-limit is optional and stays a null date when absent.
    f.dueLimit = r.date(QStringLiteral("due-limit"), false);
    auto db = r.c.openDatabase();
    const auto result = SummaryReports::summary(*db, f);
    QJsonArray rows;
    for (const auto& row : result.rows)
        rows.append(QJsonObject{{QStringLiteral("ids"), row.ids}, {QStringLiteral("iin"), row.iin}, {QStringLiteral("na"), row.na},
                                {QStringLiteral("pl"), row.pl}, {QStringLiteral("kie"), row.kie}, {QStringLiteral("tryb"), row.tryb},
                                {SummaryReports::summaryColumns().at(6), row.specialisation}, {QStringLiteral("lcid"), row.lcid},
                                {QStringLiteral("saldo"), money(row.saldo)}, {QStringLiteral("wp_l"), money(row.wp_l)},
                                {QStringLiteral("wp_br"), money(row.wp_br)}, {QStringLiteral("ob_l"), money(row.ob_l)},
                                {QStringLiteral("ob_br"), money(row.ob_br)}, {QStringLiteral("ob_n_l"), money(row.ob_n_l)},
                                {QStringLiteral("ob_n_br"), money(row.ob_n_br)}});
    QJsonObject totals;
    for (const auto& [lcid, t] : result.totals)
        totals.insert(QString::number(lcid),
                      QJsonObject{{QStringLiteral("saldo"), money(t.saldo)}, {QStringLiteral("wp_l"), money(t.wp_l)},
                                  {QStringLiteral("wp_br"), money(t.wp_br)}, {QStringLiteral("ob_l"), money(t.ob_l)},
                                  {QStringLiteral("ob_br"), money(t.ob_br)}, {QStringLiteral("ob_n_l"), money(t.ob_n_l)},
                                  {QStringLiteral("ob_n_br"), money(t.ob_n_br)}});
    // Plain text prints one tab-separated line per row with two-decimal amounts, followed by the
    // footer lines from summaryFooter.
    TextReport text;
    for (const auto& row : result.rows)
        text.paragraph(QStringList{row.iin, row.na, row.saldo.toDecimalString(2), row.wp_l.toDecimalString(2), row.ob_l.toDecimalString(2)}.join(QLatin1Char('\t')));
    for (const QString& line : SummaryReports::summaryFooter(result))
        text.paragraph(line);
    const WorkbookExport::Sheet sheet = SummaryReports::summarySheet(result);
    return r.emit({{QStringLiteral("rows"), rows}, {QStringLiteral("count"), int(result.rows.size())}, {QStringLiteral("totals"), totals}},
                  text, &sheet);
}

int branches(const Run& r)
{
    // PDF and xlsx are allowed but RTF is not; the period is required.
    r.onlyTargets({QStringLiteral("pdf"), QStringLiteral("xlsx")});
    QDate from, to;
    r.period(from, to);
    auto db = r.c.openDatabase();
    const auto result = SummaryReports::branches(*db, from, to);
    QJsonArray rows;
    for (const auto& row : result.rows)
        rows.append(QJsonObject{{QStringLiteral("miasto"), row.miasto}, {QStringLiteral("id"), row.id}, {QStringLiteral("sum"), money(row.sum)}});
    const WorkbookExport::Sheet sheet = SummaryReports::branchesSheet(result);
    return r.emit({{QStringLiteral("rows"), rows}, {QStringLiteral("sum"), money(result.total)}},
                  ReportTexts::branches(r.frame(), from, to, result), &sheet);
}

int payments(const Run& r)
{
    r.onlyTargets({QStringLiteral("xlsx")});
    QDate from, to;
    r.period(from, to);
    // key() would return 0 for a missing --currency, so the default 1045 has to be set here
    // explicitly.
    const int lcid = r.o.has(QStringLiteral("currency")) ? int(r.key(QStringLiteral("currency"))) : 1045;
    auto db = r.c.openDatabase();
    const auto result = SummaryReports::payments(*db, from, to, lcid, r.key(QStringLiteral("branch")));
    QJsonArray rows;
    TextReport text;
    for (const auto& row : result.rows) {
        rows.append(QJsonObject{{QStringLiteral("id"), row.id}, {QStringLiteral("imie"), row.imie}, {QStringLiteral("nazwisko"), row.nazwisko},
                                {QStringLiteral("numeralbumu"), row.numeralbumu}, {QStringLiteral("kierunek"), row.kierunek},
                                {QStringLiteral("zaco"), row.zaco}, {QStringLiteral("kwota"), money(row.kwota)},
                                {QStringLiteral("datazaplaty"), row.datazaplaty.toString(Qt::ISODate)}});
        text.paragraph(QStringList{row.datazaplaty.toString(Qt::ISODate), row.numeralbumu, row.nazwisko, row.imie, row.zaco,
                                   row.kwota.toDecimalString(2)}
                           .join(QLatin1Char('\t')));
    }
    const WorkbookExport::Sheet sheet = SummaryReports::paymentsSheet(result, lcid);
    return r.emit({{QStringLiteral("rows"), rows}, {QStringLiteral("count"), int(result.rows.size())}, {QStringLiteral("lcid"), lcid},
                   {QStringLiteral("sum"), money(result.total)}},
                  text, &sheet);
}

int gaps(const Run& r)
{
    r.onlyTargets({QStringLiteral("pdf")});
    auto db = r.c.openDatabase();
    const auto found = ConsistencyChecks::gaps(*db);
    QJsonArray rows;
    for (const auto& g : found)
        rows.append(QJsonObject{{QStringLiteral("ids"), g.ids}, {QStringLiteral("numeralbumu"), g.numeralbumu}, {QStringLiteral("title"), g.title},
                                {QStringLiteral("imie"), g.imie}, {QStringLiteral("nazwisko"), g.nazwisko}});
    const int code = r.emit({{QStringLiteral("rows"), rows}, {QStringLiteral("count"), int(found.size())}}, ReportTexts::gaps(r.frame(), found));
    // A failed emit keeps its own code; otherwise any gap found makes the status 1, so the report
    // also works as a check.
    return code != 0 ? code : found.isEmpty() ? 0 : 1;
}

int paymentMismatch(const Run& r)
{
    // Output goes to stdout only. As with gaps, any mismatch found makes the exit status 1.
    r.onlyTargets({});
    auto db = r.c.openDatabase();
    const auto found = ConsistencyChecks::paymentMismatches(*db);
    QJsonArray rows;
    TextReport text;
    for (const auto& m : found) {
        rows.append(QJsonObject{{QStringLiteral("idw"), m.idw}, {QStringLiteral("ids"), m.ids}, {QStringLiteral("imie"), m.imie},
                                {QStringLiteral("nazwisko"), m.nazwisko}, {QStringLiteral("kwota"), money(m.kwota)},
                                {QStringLiteral("obciazenia"), money(m.charges)}});
        text.paragraph(m.imie + QLatin1Char(' ') + m.nazwisko);
    }
    const int code = r.emit({{QStringLiteral("rows"), rows}, {QStringLiteral("count"), int(found.size())}}, text);
    return code != 0 ? code : found.isEmpty() ? 0 : 1;
}
}

// report VERB: the reports page's reports, as JSON for checks or as the
// same PDF, RTF and workbook files the page saves.
int commandReport(CliContext& context)
{
    // The flags are removed wherever they stand. A --json already set in the context is added too,
    // so Run::flag sees it either way.
    QStringList args = context.args;
    QSet<QString> given;
    for (const QString& f : flags)
        if (args.removeAll(f) > 0)
            given.insert(f);
    if (context.json)
        given.insert(QStringLiteral("--json"));
    const auto o = CliOptions::parse(args, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("kind"), QStringLiteral("method"),
                                            QStringLiteral("tranche"), QStringLiteral("branch"), QStringLiteral("currency"), QStringLiteral("split"),
                                            QStringLiteral("pdf"), QStringLiteral("rtf"), QStringLiteral("xlsx"), QStringLiteral("plan"),
                                            QStringLiteral("year"), QStringLiteral("date"), QStringLiteral("without"), QStringLiteral("settled"),
                                            QStringLiteral("status"), QStringLiteral("due-limit")});
    // Exactly one word, the report verb, must remain after the options are parsed.
    if (!o || o->words.size() != 1)
        return usageError(usage);
    const Run run(context, *o, given);
    // Static, so the verb table is built once; each entry takes the shared Run.
    static const std::map<QString, int (*)(const Run&)> verbs = {
        {QStringLiteral("financial"), financial},      {QStringLiteral("analytic"), analytic}, {QStringLiteral("unpaid-by-due"), unpaidByDue},
        {QStringLiteral("due-by"), dueBy},              {QStringLiteral("students"), students}, {QStringLiteral("library"), library},
        {QStringLiteral("balance"), balance},          {QStringLiteral("summary"), summary},   {QStringLiteral("branches"), branches},
        {QStringLiteral("payments"), payments},        {QStringLiteral("gaps"), gaps},         {QStringLiteral("payment-mismatch"), paymentMismatch},
    };
    const auto it = verbs.find(o->words.first());
    if (it == verbs.end())
        return usageError(usage, QStringLiteral("Nieznany raport: ") + o->words.first());
    // Only Refusal is caught here; any other exception leaves commandReport.
    try {
        return it->second(run);
    } catch (const Refusal& refusal) {
        // Code 2 shows the usage text with the message; other codes print only the message.
        if (refusal.code == 2)
            return usageError(usage, refusal.message);
        err() << refusal.message << "\n";
        return refusal.code;
    }
}

// Runs during static initialisation, registering the report usage text under the name report.
static const bool registered = registerCommandUsage("report", reportUsage);
