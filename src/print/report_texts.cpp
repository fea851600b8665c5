/*
 * Turns the results of the reports page into TextReports and their ChartData. Each report starts
 * with framed(), which adds the logo and the bold heading. It then appends lines, paragraphs,
 * tables and charts in reading order. The financial and library reports also end with a signature.
 * Charts keep one series per currency in a std::map, so the series come out in ascending
 * currency-code order, and the chart names a unit only when exactly one series exists.
 */
#include "print/report_texts.h"

#include "core/data/currency.h"
#include "core/util/polish_dates.h"

namespace ReportTexts {

namespace {
TextReport framed(const Frame& frame, const QString& heading)
{
    TextReport r;
    r.frameHeader(frame.logoFile, heading);
    return r;
}

QString day(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Without a currency code the amount is formatted with code 1045, the same code the statement
// report uses for its złoty amounts.
QString money(const Money& amount, int lcid = 1045)
{
    return CurrFormatFromLCID(lcid, amount);
}

QString shortMonth(int month)
{
    // The first three letters of the month's nominative name serve as the chart's axis label.
    return monthNameNominative(month).left(3);
}
}

TextReport financial(const Frame& frame, const FinancialReport::Filter& filter, const FinancialReport::Result& result)
{
    TextReport r = framed(frame, FinancialReport::heading(filter));
    r.lines(FinancialReport::headerLines(filter));
    r.lines(FinancialReport::lines(filter, result));
    r.lines(FinancialReport::closingLines(result));
    return r.signing(frame.who, frame.today);
}

ChartData monthlyReceiptsChart(const FinancialReport::Filter& filter, const QList<FinancialReport::Part>& months)
{
    ChartData chart;
    chart.title = QStringLiteral("Wpływy miesięczne: ") + FinancialReport::monthListTitle(filter);
    std::map<int, ChartSeries> perCurrency;
    for (int i = 0; i < months.size(); ++i) {
        const QDate m = months[i].first;
        // Each category label is the short month, a space and a two-digit year: 2024 gives "24",
        // and 2005 gives "05" through rightJustified.
        chart.categories << shortMonth(m.month()) + QLatin1Char(' ') + QString::number(m.year() % 100).rightJustified(2, QLatin1Char('0'));
        for (const auto& [lcid, sum] : months[i].result.sums) {
            ChartSeries& s = perCurrency[lcid];
            s.name = localeFromLcid(lcid).currencySymbol();
            // The series is padded with zero Money for each earlier month that had no sum in this
            // currency. For example, a currency that first appears at i = 2 gets two zeros and
            // then its sum, so every value stays aligned with its category index.
            while (s.values.size() < i)
                s.values.append(Money());
            s.values.append(sum);
        }
    }
    for (auto& [lcid, s] : perCurrency)
        chart.series.append(s);
    // With several currencies there is no common unit, so the unit stays empty.
    if (chart.series.size() == 1)
        chart.unit = chart.series.first().name;
    else
        chart.unit.clear();
    // When no month had any sum, a placeholder series named "zł" with no values is added, so the
    // chart always has a series. It is added after the unit was chosen, so the unit stays empty in
    // that case.
    if (chart.series.isEmpty())
        chart.series.append({QStringLiteral("zł"), {}});
    return chart;
}

TextReport financialMonths(const Frame& frame, const FinancialReport::Filter& filter, const QList<FinancialReport::Part>& months)
{
    TextReport r = framed(frame, FinancialReport::monthListTitle(filter));
    r.lines(FinancialReport::monthListLines(months));
    r.paragraph({});
    r.chart(monthlyReceiptsChart(filter, months));
    return r.signing(frame.who, frame.today);
}

TextReport analytic(const Frame& frame, LedgerReports::AnalyticKind kind, const LedgerReports::AnalyticResult& result)
{
    TextReport r = framed(frame, QStringLiteral("RAPORT ANALITYCZNY"));
    // Unlike the financial reports, this one gets no signature block.
    r.paragraph(LedgerReports::analyticCaption(kind));
    TextTable t;
    t.headers = {QStringLiteral("LP"), QStringLiteral("Imię"), QStringLiteral("Nazwisko"), QStringLiteral("Numer albumu"), QStringLiteral("Suma")};
    // The widths are relative shares, not millimetres: {1, 4, 5, 3, 3} add up to 16, so LP gets
    // one sixteenth of the table's width.
    t.widths = {1, 4, 5, 3, 3};
    t.aligns = {Qt::AlignRight, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight};
    int lp = 0;
    // The pre-increment numbers the rows from 1.
    for (const auto& row : result.rows)
        t.rows.append({QString::number(++lp), row.imie, row.nazwisko, row.numeralbumu, money(row.sum, row.lcid)});
    // The footer is printed in bold below the rows, not as a table row.
    t.footer << QStringLiteral("Suma: ") + Reports::sumsText(result.sums);
    r.table(t);
    return r;
}

ChartData unpaidByMonthChart(int year, const LedgerReports::DueDayResult& result)
{
    ChartData chart;
    chart.title = QStringLiteral("Obciążenia nie zapłacone według miesiąca wymagalności, %1").arg(year);
    for (int m = 1; m <= 12; ++m)
        chart.categories << shortMonth(m);
    std::map<int, ChartSeries> perCurrency;
    for (const auto& row : result.rows) {
        ChartSeries& s = perCurrency[row.lcid];
        s.name = localeFromLcid(row.lcid).currencySymbol();
        // The first row of a currency gives its series twelve zero months, so every series matches
        // the twelve categories. Rows with the same due month add up in one slot, and due.month()
        // - 1 maps January to index 0.
        if (s.values.isEmpty())
            s.values = QList<Money>(12);
        s.values[row.due.month() - 1] += row.sum;
    }
    for (auto& [lcid, s] : perCurrency)
        chart.series.append(s);
    chart.unit = chart.series.size() == 1 ? chart.series.first().name : QString();
    return chart;
}

TextReport unpaidByDue(const Frame& frame, int year, const LedgerReports::DueDayResult& result)
{
    TextReport r = framed(frame, QStringLiteral("Roczny raport obciążeń nie zapłaconych"));
    r.paragraph(QStringLiteral("Rok ") + QString::number(year));
    TextTable t;
    t.headers = {QStringLiteral("LP"), QStringLiteral("Ilość"), QStringLiteral("Na kwotę"), QStringLiteral("W dniu")};
    t.widths = {1, 2, 4, 3};
    t.aligns = {Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft};
    int lp = 0;
    for (const auto& row : result.rows)
        t.rows.append({QString::number(++lp), QString::number(row.count), money(row.sum, row.lcid), day(row.due)});
    t.footer << QStringLiteral("Razem: ") + QString::number(result.count) + QStringLiteral(" na kwotę ") + Reports::sumsText(result.sums);
    r.table(t);
    // An empty result gets the table alone, with no chart.
    if (!result.rows.isEmpty())
        r.chart(unpaidByMonthChart(year, result));
    return r;
}

TextReport studentsWithout(const Frame& frame, LedgerReports::Without what, const QList<LedgerReports::StudentRow>& rows)
{
    TextReport r = framed(frame, LedgerReports::withoutTitle(what));
    TextTable t;
    t.headers = {QStringLiteral("LP"), QStringLiteral("Imię"), QStringLiteral("Nazwisko"), QStringLiteral("Numer albumu")};
    t.widths = {1, 4, 5, 3};
    // Only LP's alignment is given; the other columns fall back to left, because the renderers
    // read aligns with value(c, Qt::AlignLeft).
    t.aligns = {Qt::AlignRight};
    int lp = 0;
    for (const auto& row : rows)
        t.rows.append({QString::number(++lp), row.imie, row.nazwisko, row.numeralbumu});
    r.table(t);
    return r;
}

TextReport library(const Frame& frame, int year, const QList<LedgerReports::MonthSum>& months)
{
    TextReport r = framed(frame, QStringLiteral("Raport finansowy z biblioteki"));
    // The year goes through lines(), so it uses the same fixed-pitch face as the library lines
    // that follow.
    r.lines({QStringLiteral("Rok ") + QString::number(year)});
    r.lines(LedgerReports::libraryLines(months));
    return r.signing(frame.who, frame.today);
}

ChartData balanceChart(int year, const LedgerReports::BalanceResult& result)
{
    ChartData chart;
    chart.kind = ChartData::Kind::StackedBars;
    // trimmed() drops the spaces around the title text, which the heading keeps as they are.
    chart.title = LedgerReports::balanceTitle(year).trimmed();
    ChartSeries cash{QStringLiteral("Gotówka"), {}}, transfer{QStringLiteral("Przelew"), {}}, compensation{QStringLiteral("Kompensata"), {}};
    for (const auto& row : result.rows) {
        // Each result row adds one category, and the three series advance together, so every
        // series has one value per category in row order.
        chart.categories << shortMonth(row.miesiac);
        cash.values << row.sumag;
        transfer.values << row.sumap;
        compensation.values << row.sumak;
    }
    chart.series = {cash, transfer, compensation};
    return chart;
}

TextReport balance(const Frame& frame, int year, const LedgerReports::BalanceResult& result)
{
    TextReport r = framed(frame, LedgerReports::balanceTitle(year));
    TextTable t;
    t.headers = {QStringLiteral("LP"), QStringLiteral("Miesiąc"), QStringLiteral("Rok"), QStringLiteral("Gotówka"), QStringLiteral("Przelew"),
                 QStringLiteral("Kompensata")};
    t.widths = {1, 2, 2, 4, 4, 4};
    t.aligns = {Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight};
    int lp = 0;
    for (const auto& row : result.rows)
        t.rows.append({QString::number(++lp), QString::number(row.miesiac), QString::number(row.rok), money(row.sumag), money(row.sumap),
                       money(row.sumak)});
    // The totals are an ordinary row with an empty LP cell, so they print in the body font inside
    // the table, unlike footer lines.
    t.rows.append({QString(), QStringLiteral("Suma:"), QString(), money(result.totalG), money(result.totalP), money(result.totalK)});
    r.table(t);
    if (!result.rows.isEmpty())
        r.chart(balanceChart(year, result));
    return r;
}

ChartData branchesChart(const SummaryReports::BranchResult& result)
{
    ChartData chart;
    chart.title = QStringLiteral("Wpłaty według filii");
    // There is a single series named "zł", and the chart's unit is left unset.
    ChartSeries s{QStringLiteral("zł"), {}};
    for (const auto& row : result.rows) {
        chart.categories << row.miasto;
        s.values << row.sum;
    }
    chart.series = {s};
    return chart;
}

TextReport branches(const Frame& frame, const QDate& from, const QDate& to, const SummaryReports::BranchResult& result)
{
    TextReport r = framed(frame, QStringLiteral("Zestawienie 2"));
    r.paragraph(QStringLiteral("Za okres od ") + day(from) + QStringLiteral(" do ") + day(to));
    TextTable t;
    t.headers = {QStringLiteral("Miasto"), QStringLiteral("Kwota")};
    t.aligns = {Qt::AlignLeft, Qt::AlignRight};
    for (const auto& row : result.rows)
        t.rows.append({row.miasto, money(row.sum)});
    // The footer total is always formatted as currency code 1045.
    t.footer << QStringLiteral("Kwota: ") + Reports::amountText(result.total, 1045);
    r.table(t);
    if (!result.rows.isEmpty())
        r.chart(branchesChart(result));
    return r;
}

TextReport gaps(const Frame& frame, const QList<ConsistencyChecks::Gap>& gaps)
{
    // Each gap becomes one fixed-pitch line with its fields joined by single spaces, so the fields
    // do not line up in columns.
    TextReport r = framed(frame, ConsistencyChecks::gapsTitle);
    QStringList lines;
    for (const auto& g : gaps)
        lines << g.imie + QLatin1Char(' ') + g.nazwisko + QLatin1Char(' ') + g.numeralbumu + QLatin1Char(' ') + g.title;
    r.lines(lines);
    return r;
}
}
