/*
 * Builds the three report tabulations, each from a single query, and turns each one into a
 * workbook sheet. summary produces one row per domestic student with balance, payment and charge
 * sums, and adds each row into totals keyed by the student's currency. summaryFooter and
 * summarySheet read those totals through the same caption-to-field table and fall back to one
 * złoty block when there are none. branches and payments sum złoty payments per city, or list the
 * payments of one currency, keeping a running total while reading; branchesSheet and paymentsSheet
 * then lay these out.
 */
#include "core/reports/summary_reports.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/util/clock.h"

namespace SummaryReports {

namespace {
// Builds a half-open year test whose placeholder names carry the suffix, so several year tests can
// share one statement: column Data with suffix w gives Data>=:y0w and Data<:y1w.
QString inYear(const QString& column, const QString& suffix)
{
    return QStringLiteral("%1>=:y0%2 and %1<:y1%2").arg(column, suffix);
}

// Binds the pair named by inYear with the same suffix. For 2025, y0 is 1 January 2025 and y1 is 1
// January 2026, so every moment of 31 December still counts.
void bindYear(Query& q, const QString& suffix, int year)
{
    q.bind(QStringLiteral("y0") + suffix, QDate(year, 1, 1)).bind(QStringLiteral("y1") + suffix, QDate(year + 1, 1, 1));
}

// The days a payment list reads: the whole of both end days, whatever
// hour a payment carries.
void bindPeriod(Query& q, const QDate& from, const QDate& to)
{
    // The SQL compares with <, so the bound is the day after the last day: for a period ending
    // 2025-03-31 it is 2025-04-01, and a payment at 18:00 on 31 March is included.
    q.bind(QStringLiteral("d1"), from).bind(QStringLiteral("d2"), to.addDays(1));
}
}

SummaryResult summary(Database& db, const SummaryFilter& filter)
{
    // An invalid dueLimit, such as a default-constructed QDate, means no limit.
    const bool limited = filter.dueLimit.isValid();
    // Gives the due-date test for one charge sum, or the always-true 1=1 when there is no limit.
    // The suffix keeps the two placeholders lima and limc apart; both are bound to the same day
    // below.
    const auto limit = [limited](const char* suffix) {
        return limited ? QStringLiteral("DataWymagalnosci<:lim") + QLatin1String(suffix) : QStringLiteral("1=1");
    };
    // The multi-argument arg fills %1 to %6 in one pass. %1 is the student's currency code, %2
    // keeps payments dated in the current year, %3 and %5 apply the due limit, and %4 and %6 keep
    // charges due in the current year. wp_l totals every payment, and the ob_n sums count only
    // charges whose Zaplacone is null or 0. The sums are grouped per student in subqueries and
    // left-joined, so a student without payments or charges still appears, with null sums.
    QString sql = QStringLiteral(
        "select s.ID, s.Imie, s.Nazwisko, s.NumerAlbumu, s.Saldo, %1 as lcidn, p.NazwaPlanu, k.NazwaKierunku, t.NazwaTrybu, "
        "sp.NazwaSpecjalnosci, w.wp_l, w.wp_br, o.ob_l, o.ob_br, o.ob_n_l, o.ob_n_br "
        "from studenci s inner join plany p on s.[Plan]=p.IDPlanu inner join miasta m on m.id=p.idMiasta "
        "left join kierunki k on k.IDKierunku=s.Kierunek left join tryby t on t.IDTrybu=s.Tryb "
        "left join specjalnosci sp on sp.IDSpecjalnosci=s.Specjalnosc "
        "left join (select IDStudenta, sum(Kwota) as wp_l, sum(case when %2 then Kwota else 0 end) as wp_br "
        "from wplaty group by IDStudenta) w on w.IDStudenta=s.ID "
        "left join (select IDStudenta, sum(case when %3 then Kwota else 0 end) as ob_l, "
        "sum(case when %4 then Kwota else 0 end) as ob_br, "
        "sum(case when coalesce(Zaplacone,0)=0 and %5 then Kwota else 0 end) as ob_n_l, "
        "sum(case when coalesce(Zaplacone,0)=0 and %6 then Kwota else 0 end) as ob_n_br "
        "from obciazenia group by IDStudenta) o on o.IDStudenta=s.ID "
        "where m.kraj='Polska'")
                      .arg(Reports::lcidExpression(QStringLiteral("s.lcid")), inYear(QStringLiteral("Data"), QStringLiteral("w")),
                           limit("a"), inYear(QStringLiteral("DataWymagalnosci"), QStringLiteral("b")),
                           limit("c"), inYear(QStringLiteral("DataWymagalnosci"), QStringLiteral("d")));
    // Each optional filter is appended only when set, and the same tests decide below which
    // placeholders are bound, so SQL and bindings stay in step.
    if (filter.branch > 0)
        sql += QStringLiteral(" and m.id=:m");
    if (filter.status)
        sql += QStringLiteral(" and s.status=:st");
    // A null rozliczone counts as not settled; Any adds no condition.
    if (filter.settled == SummaryFilter::Settled::Only)
        sql += QStringLiteral(" and coalesce(s.rozliczone,0)=1");
    else if (filter.settled == SummaryFilter::Settled::Not)
        sql += QStringLiteral(" and coalesce(s.rozliczone,0)=0");
    // Ties on name are broken by ID so the row order is the same on every run.
    sql += QStringLiteral(" order by s.Nazwisko, s.Imie, s.ID");

    Query q(db, sql);
    // One year serves all three year pairs and is read from the clock once, so the payment and
    // charge tests cannot fall on different years.
    const int year = Clock::today().year();
    for (const QString& suffix : {QStringLiteral("w"), QStringLiteral("b"), QStringLiteral("d")})
        bindYear(q, suffix, year);
    // For a dueLimit of 2025-06-30, both limited sums compare DataWymagalnosci<2025-07-01.
    if (limited) // due "by" the day: the whole of that day
        q.bind(QStringLiteral("lima"), filter.dueLimit.addDays(1)).bind(QStringLiteral("limc"), filter.dueLimit.addDays(1));
    if (filter.branch > 0)
        q.bind(QStringLiteral("m"), filter.branch);
    if (filter.status)
        q.bind(QStringLiteral("st"), *filter.status);
    q.exec();

    SummaryResult result;
    while (q.next()) {
        SummaryRow r;
        r.ids = q.toInt64(QStringLiteral("ID"));
        r.iin = q.text(QStringLiteral("Imie")) + QLatin1Char(' ') + q.text(QStringLiteral("Nazwisko"));
        r.na = q.text(QStringLiteral("NumerAlbumu"));
        r.pl = q.text(QStringLiteral("NazwaPlanu"));
        r.kie = q.text(QStringLiteral("NazwaKierunku"));
        r.tryb = q.text(QStringLiteral("NazwaTrybu"));
        r.specialisation = q.text(QStringLiteral("NazwaSpecjalnosci"));
        r.lcid = q.toInt(QStringLiteral("lcidn"), 1045);
        r.saldo = q.money(QStringLiteral("Saldo"));
        r.wp_l = q.money(QStringLiteral("wp_l"));
        r.wp_br = q.money(QStringLiteral("wp_br"));
        r.ob_l = q.money(QStringLiteral("ob_l"));
        r.ob_br = q.money(QStringLiteral("ob_br"));
        r.ob_n_l = q.money(QStringLiteral("ob_n_l"));
        r.ob_n_br = q.money(QStringLiteral("ob_n_br"));
        // operator[] creates a default SummaryTotals the first time a currency appears, so the
        // totals hold one entry per code seen and never mix currencies.
        SummaryTotals& t = result.totals[r.lcid];
        t.saldo += r.saldo;
        t.wp_l += r.wp_l;
        t.wp_br += r.wp_br;
        t.ob_l += r.ob_l;
        t.ob_br += r.ob_br;
        t.ob_n_l += r.ob_n_l;
        t.ob_n_br += r.ob_n_br;
        result.rows.append(std::move(r));
    }
    return result;
}

namespace {
// Pairs a caption with a pointer to the SummaryTotals field it shows, so the text footer and the
// sheet footer walk the same seven fields in the same order.
struct FooterLine {
    const char* caption;
    Money SummaryTotals::*total;
};
const FooterLine footerLines[] = {
    {"Podstumowanie: Saldo: ", &SummaryTotals::saldo},
    {"Podstumowanie: Wpłaty ł.: ", &SummaryTotals::wp_l},
    {"Podstumowanie: Wpłaty br.: ", &SummaryTotals::wp_br},
    {"Podstumowanie: Obciążenia ł.: ", &SummaryTotals::ob_l},
    {"Podstumowanie: Obciążenia br.: ", &SummaryTotals::ob_br},
    {"Podstumowanie: Obciążenia niezap. ł.: ", &SummaryTotals::ob_n_l},
    {"Podstumowanie: Obciążenia niezap. br.: ", &SummaryTotals::ob_n_br},
};

std::map<int, SummaryTotals> withZloty(const std::map<int, SummaryTotals>& totals)
{
    // An empty summary still shows its footer, in złoty.
    if (totals.empty())
        return {{1045, SummaryTotals{}}};
    return totals;
}
}

// Gives seven lines per currency, with currencies in ascending code order as the map holds them:
// when totals exist for 1031 and 1045, the 1031 lines come first.
QStringList summaryFooter(const SummaryResult& result)
{
    QStringList out;
    for (const auto& [lcid, totals] : withZloty(result.totals))
        for (const FooterLine& line : footerLines)
            out << QString::fromUtf8(line.caption) + Reports::amountText(totals.*line.total, lcid);
    return out;
}

// Built once on first call. The order matches the values summarySheet appends per row, so index 7
// onward are the money columns, saldo to ob_n_br.
const QStringList& summaryColumns()
{
    static const QStringList columns = {QStringLiteral("iin"),  QStringLiteral("na"),    QStringLiteral("ids"),  QStringLiteral("pl"),
                                        QStringLiteral("kie"),  QStringLiteral("tryb"),  QStringLiteral("spec"), QStringLiteral("saldo"),
                                        QStringLiteral("wp_l"), QStringLiteral("wp_br"), QStringLiteral("ob_l"), QStringLiteral("ob_br"),
                                        QStringLiteral("ob_n_l"), QStringLiteral("ob_n_br")};
    return columns;
}

WorkbookExport::Sheet summarySheet(const SummaryResult& result)
{
    WorkbookExport::Sheet sheet;
    sheet.name = QStringLiteral("Zestawienie");
    for (const QString& title : summaryColumns())
        sheet.columns.append({title});
    // The money columns take the totals' currency only when exactly one currency occurs; with none
    // or several they use 1045. Totals for 1045 and 1031 together therefore also give 1045.
    const int lcid = result.totals.size() == 1 ? result.totals.begin()->first : 1045;
    for (int c = 7; c < sheet.columns.size(); ++c)
        sheet.columns[c].lcid = lcid;
    // Cells follow the order of summaryColumns, and the money values are passed as Money rather
    // than text.
    for (const SummaryRow& r : result.rows)
        sheet.rows.append({r.iin, r.na, r.ids, r.pl, r.kie, r.tryb, r.specialisation, r.saldo, r.wp_l, r.wp_br, r.ob_l, r.ob_br, r.ob_n_l, r.ob_n_br});
    // Totals are written as plain numbers, as the caption's text and the number apart.
    for (const auto& [code, totals] : withZloty(result.totals))
        for (const FooterLine& line : footerLines)
            sheet.footer.append({QString::fromUtf8(line.caption), totals.*line.total,
                                 localeFromLcid(code).currencySymbol()});
    return sheet;
}

// Sums only payments whose currency reads as 1045, grouped per domestic city. result.total is
// accumulated from the rows, so it equals the sum of the figures on the sheet.
BranchResult branches(Database& db, const QDate& from, const QDate& to)
{
    Query q(db, QStringLiteral("select m.id, m.miasto, sum(w.Kwota) as suma from wplaty w inner join studenci s on s.ID=w.IDStudenta "
                               "inner join plany p on p.IDPlanu=s.[Plan] inner join miasta m on m.id=p.idMiasta "
                               "where w.DataZaplaty>=:d1 and w.DataZaplaty<:d2 and m.kraj='Polska' and %1=1045 "
                               "group by m.id, m.miasto order by m.miasto, m.id")
                    .arg(Reports::lcidExpression(QStringLiteral("w.lcid"))));
    bindPeriod(q, from, to);
    q.exec();
    BranchResult result;
    while (q.next()) {
        // The brace order miasto, id, suma must match the field order of BranchRow.
        BranchRow r{q.text(QStringLiteral("miasto")), q.toInt64(QStringLiteral("id")), q.money(QStringLiteral("suma"))};
        result.total += r.sum;
        result.rows.append(r);
    }
    return result;
}

WorkbookExport::Sheet branchesSheet(const BranchResult& result)
{
    WorkbookExport::Sheet sheet;
    sheet.name = QStringLiteral("Zestawienie 2");
    sheet.columns = {{QStringLiteral("Kwota")}, {QStringLiteral("Miasto")}};
    for (const BranchRow& r : result.rows)
        sheet.rows.append({r.sum, r.miasto});
    sheet.footer.append({QStringLiteral("Kwota:"), result.total, QStringLiteral("zł")});
    WorkbookExport::Chart chart;
    chart.title = QStringLiteral("Wpłaty według filii");
    chart.type = WorkbookExport::Chart::Type::Bar;
    // Categories come from column 1 (Miasto) and values from column 0 (Kwota), as set in the
    // columns above.
    chart.categoryColumn = 1;
    chart.valueColumns = {0};
    sheet.charts.append(chart);
    return sheet;
}

PaymentResult payments(Database& db, const QDate& from, const QDate& to, int lcid, qint64 branch)
{
    // A student without a field still paid: the field is joined, not required.
    QString sql = QStringLiteral("select s.ID, s.Imie, s.Nazwisko, s.NumerAlbumu, k.NazwaKierunku, w.ZaCo, w.Kwota as KwotaWplaty, "
                                 "w.DataZaplaty from wplaty w inner join studenci s on s.ID=w.IDStudenta "
                                 "inner join plany p on p.IDPlanu=s.[Plan] left join kierunki k on k.IDKierunku=s.Kierunek "
                                 "inner join miasta m on m.id=p.idMiasta "
                                 "where w.DataZaplaty>=:d1 and w.DataZaplaty<:d2 and m.kraj='Polska' and %1=:lcid")
                      .arg(Reports::lcidExpression(QStringLiteral("w.lcid")));
    // A branch of 0 or below adds no city filter, so every domestic branch is listed; the same
    // test guards the binding.
    if (branch > 0)
        sql += QStringLiteral(" and p.idMiasta=:idM");
    // Newest first; IDW descending orders payments that share a DataZaplaty.
    sql += QStringLiteral(" order by w.DataZaplaty desc, w.IDW desc");
    Query q(db, sql);
    bindPeriod(q, from, to);
    q.bind(QStringLiteral("lcid"), lcid);
    if (branch > 0)
        q.bind(QStringLiteral("idM"), branch);
    q.exec();
    PaymentResult result;
    while (q.next()) {
        // The positional order follows PaymentRow. NazwaKierunku can be null because of the left
        // join.
        PaymentRow r{q.toInt64(QStringLiteral("ID")), q.text(QStringLiteral("Imie")), q.text(QStringLiteral("Nazwisko")),
                     q.text(QStringLiteral("NumerAlbumu")), q.text(QStringLiteral("NazwaKierunku")), q.text(QStringLiteral("ZaCo")),
                     q.money(QStringLiteral("KwotaWplaty")), q.date(QStringLiteral("DataZaplaty"))};
        result.total += r.kwota;
        result.rows.append(r);
    }
    return result;
}

// Only KwotaWplaty carries a currency code. The code comes from the caller and is not read from
// the result.
WorkbookExport::Sheet paymentsSheet(const PaymentResult& result, int lcid)
{
    WorkbookExport::Sheet sheet;
    sheet.name = QStringLiteral("Zestawienie wpłat");
    sheet.columns = {{QStringLiteral("ID")},          {QStringLiteral("Imie")},  {QStringLiteral("Nazwisko")},
                     {QStringLiteral("NumerAlbumu")}, {QStringLiteral("NazwaKierunku")}, {QStringLiteral("ZaCo")},
                     {QStringLiteral("KwotaWplaty"), lcid}, {QStringLiteral("DataZaplaty")}};
    for (const PaymentRow& r : result.rows)
        sheet.rows.append({r.id, r.imie, r.nazwisko, r.numeralbumu, r.kierunek, r.zaco, r.kwota, r.datazaplaty});
    return sheet;
}
}
