/*
 * Builds the financial report of issued documents of one kind. query selects the kind's documents
 * joined to their payments, students, plans and tranches for a date range, and summed totals the
 * counted amounts per currency. build covers the filter's period, while buildSplit runs that query
 * once and groups its rows by day or calendar month. heading, headerLines, lines and closingLines
 * print one part in that order; monthListTitle and monthListLines print the month summary.
 * kindStatus ties each Kind to the stored status that both the query and kindFromStatus compare
 * against.
 */
#include "core/reports/financial_report.h"

#include "core/data/database.h"
#include "core/util/polish_dates.h"

#include <map>

namespace FinancialReport {

QString kindCaption(Kind kind)
{
    switch (kind) {
    case Kind::Faktura: return QStringLiteral("Faktura");
    case Kind::Korekta: return QStringLiteral("Korekta");
    case Kind::NotaOdsetkowa: return QStringLiteral("Nota odsetkowa");
    case Kind::NotaKorekta: return QStringLiteral("Nota - korekta");
    case Kind::Uznanie: return QStringLiteral("Uznanie");
    }
    return {};
}

QString kindStatus(Kind kind)
{
    // Empty, not null: a null text is bound as NULL and equals nothing.
    switch (kind) {
    case Kind::Faktura: return QStringLiteral("");
    case Kind::Korekta: return QStringLiteral("K");
    case Kind::NotaOdsetkowa: return QStringLiteral("N");
    case Kind::NotaKorekta: return QStringLiteral("NK");
    case Kind::Uznanie: return QStringLiteral("U");
    }
    return {};
}

std::optional<Kind> kindFromStatus(const QString& status)
{
    // Input is trimmed and upper-cased, so " nk " gives NotaKorekta. Invoices are matched by "F"
    // because their stored status is empty.
    const QString s = status.trimmed().toUpper();
    for (Kind k : {Kind::Faktura, Kind::Korekta, Kind::NotaOdsetkowa, Kind::NotaKorekta, Kind::Uznanie})
        if (s == (k == Kind::Faktura ? QStringLiteral("F") : kindStatus(k)))
            return k;
    return std::nullopt;
}

namespace {
bool isCorrection(Kind kind)
{
    return kind == Kind::Korekta || kind == Kind::NotaKorekta;
}

// Corrections, interest-note corrections and credit notes are dated by the
// document; invoices and interest notes by the day the money came.
bool byDocumentDate(Kind kind)
{
    return kind == Kind::Korekta || kind == Kind::NotaKorekta || kind == Kind::Uznanie;
}

// Ministry tranches are recognised by a name containing "MENiS" or "MEiN", with letter case as
// written. Trvm keeps every other tranche, and One compares the tranche id.
bool trancheKept(const TrancheChoice& choice, qint64 idtranszy, const QString& trancheName, bool trancheKnown)
{
    // A payment without a known tranche stays in, whatever is chosen.
    if (choice.mode == TrancheChoice::Mode::Any || !trancheKnown)
        return true;
    const bool ministry = trancheName.contains(QStringLiteral("MENiS")) || trancheName.contains(QStringLiteral("MEiN"));
    switch (choice.mode) {
    case TrancheChoice::Mode::Ministry: return ministry;
    case TrancheChoice::Mode::Trvm: return !ministry;
    case TrancheChoice::Mode::One: return idtranszy == choice.idtranszy;
    case TrancheChoice::Mode::Any: break;
    }
    // Reached only for a value outside the listed modes.
    return true;
}

QList<Row> query(Database& db, const Filter& filter, const QDate& from, const QDate& to)
{
    // Selects which column serves as the row's day, both for the date range and for the split by
    // day or month.
    const QString dayColumn = byDocumentDate(filter.kind) ? QStringLiteral("f.data") : QStringLiteral("w.DataZaplaty");
    // %1 is the currency expression and %2 the day column. The status is compared with blanks
    // removed and NULL read as empty, so an invoice whose status is NULL or blank matches the
    // bound "".
    QString sql = QStringLiteral(
        "select w.IDW, w.Kwota, w.DataZaplaty, w.idtranszy, %1 as lcidn, f.IDFaktury, f.Numer, f.status, f.Tytulem, "
        "f.KwotaKor, %2 as dzien, s.Imie, s.Nazwisko, t.idtranszy as tid, t.nazwa as tnazwa "
        "from wplaty w inner join faktury f on f.IDWplaty=w.IDW "
        "left join studenci s on s.ID=w.IDStudenta "
        "left join plany p on p.IDPlanu=s.[Plan] "
        "left join transze t on t.idtranszy=w.idtranszy "
        // The day after the last one: document dates carry the hour they were made.
        "where %2>=:df and %2<:dn and replace(coalesce(f.status,''),' ','')=:k")
                      .arg(Reports::lcidExpression(QStringLiteral("w.lcid")), dayColumn);
    // Each optional condition is bound below under the same test, so every placeholder in the text
    // gets exactly one binding.
    if (!filter.method.isEmpty())
        sql += QStringLiteral(" and w.Sposob=:m");
    if (filter.branch > 0)
        sql += QStringLiteral(" and p.idMiasta=:b");
    if (filter.currency > 0)
        sql += QStringLiteral(" and ") + Reports::lcidExpression(QStringLiteral("w.lcid")) + QStringLiteral("=:c");
    sql += QStringLiteral(" order by f.Numer, f.IDFaktury");

    Query q(db, sql);
    // Binding the day after `to` and comparing with "<" keeps the whole last day even when the
    // column holds a time; for example, to 31 Mar binds 1 Apr.
    q.bind(QStringLiteral("df"), from).bind(QStringLiteral("dn"), to.addDays(1)).bind(QStringLiteral("k"), kindStatus(filter.kind));
    if (!filter.method.isEmpty())
        q.bind(QStringLiteral("m"), filter.method);
    if (filter.branch > 0)
        q.bind(QStringLiteral("b"), filter.branch);
    if (filter.currency > 0)
        q.bind(QStringLiteral("c"), filter.currency);
    q.exec();

    // The tranche choice is applied only for "Kompensata", in code after the query, because it
    // depends on the tranche's name.
    const bool compensation = filter.method == QLatin1String("Kompensata");
    QList<Row> rows;
    while (q.next()) {
        if (compensation
            && !trancheKept(filter.tranche, q.toInt64(QStringLiteral("idtranszy")), q.text(QStringLiteral("tnazwa")),
                            !q.isNull(QStringLiteral("tid"))))
            continue;
        Row r;
        r.idw = q.toInt64(QStringLiteral("IDW"));
        r.idFaktury = q.toInt64(QStringLiteral("IDFaktury"));
        r.numer = q.toInt(QStringLiteral("Numer"));
        // Every selected row matched this status once blanks were removed, so the filter's status
        // is stored.
        r.status = kindStatus(filter.kind);
        r.name = (q.text(QStringLiteral("Imie")) + QLatin1Char(' ') + q.text(QStringLiteral("Nazwisko"))).trimmed();
        r.day = q.date(QStringLiteral("dzien"));
        r.datazaplaty = q.date(QStringLiteral("DataZaplaty"));
        // When the currency expression gives no value, 1045 is used.
        r.lcid = q.toInt(QStringLiteral("lcidn"), 1045);
        const Money payment = q.money(QStringLiteral("Kwota"));
        if (isCorrection(filter.kind)) {
            // A correction refunds its own total, not the whole payment it corrects.
            const std::optional<Money> total = q.optionalMoney(QStringLiteral("KwotaKor"));
            // A KwotaKor of -150 prints 150 and counts -150. Without KwotaKor, the whole payment
            // is printed and subtracted.
            r.printed = total ? total->abs() : payment;
            r.counted = -r.printed;
            r.title = filter.kind == Kind::Korekta ? QStringLiteral("Zwrot nadpłaty czesnego") : QStringLiteral("Zwrot nadpłaty odsetek");
        } else {
            r.printed = payment;
            r.counted = payment;
            r.title = q.text(QStringLiteral("Tytulem"));
        }
        rows.append(r);
    }
    return rows;
}

// The rows are taken by value so they can be moved into the result after summing. Each currency is
// summed under its own key.
Result summed(QList<Row> rows)
{
    Result result;
    for (const Row& r : rows)
        result.sums[r.lcid] += r.counted;
    result.rows = std::move(rows);
    return result;
}

QString pad(const QString& text, int width)
{
    // Cuts and then pads, so every column is exactly `width` characters wide; "Kowalski" at width
    // 5 becomes "Kowal".
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

QString longDate(const QDate& day)
{
    // The day keeps its leading zero, so 5 March 2025 gives "05", the genitive month name, then
    // "2025".
    return day.toString(QStringLiteral("dd")) + QLatin1Char(' ') + monthNameGenitive(day.month()) + QLatin1Char(' ')
         + QString::number(day.year());
}
}

Result build(Database& db, const Filter& filter)
{
    return summed(query(db, filter, filter.from, filter.to));
}

QList<Part> buildSplit(Database& db, const Filter& filter, Split split)
{
    // Without a split, the report is a single part spanning the filter's own dates.
    if (split == Split::None)
        return {{filter.from, filter.to, build(db, filter)}};
    QList<Part> parts;
    if (split == Split::Day) {
        // std::map keeps the days ascending, and only days that have rows become parts.
        std::map<QDate, QList<Row>> days;
        for (const Row& r : query(db, filter, filter.from, filter.to))
            days[r.day].append(r);
        for (auto& [day, rows] : days)
            parts.append({day, day, summed(std::move(rows))});
        return parts;
    }
    // Widens the query to whole months, so 15 Jan to 10 Mar queries 1 Jan to 31 Mar. Rows are
    // grouped by the first day of their month.
    const QDate first(filter.from.year(), filter.from.month(), 1);
    const QDate lastMonth(filter.to.year(), filter.to.month(), 1);
    const QDate last = lastMonth.addMonths(1).addDays(-1);
    std::map<QDate, QList<Row>> months;
    for (const Row& r : query(db, filter, first, last))
        months[QDate(r.day.year(), r.day.month(), 1)].append(r);
    // Every month in the range gets a part; months[m] creates an empty list for a month without
    // rows, which gives a part with zero sums.
    for (QDate m = first; m <= lastMonth; m = m.addMonths(1))
        parts.append({m, m.addMonths(1).addDays(-1), summed(months[m])});
    return parts;
}

QString heading(const Filter& filter)
{
    return filter.shortForm ? QStringLiteral("Skrócony raport finansowy - studia podyplomowe")
                            : QStringLiteral("Raport finansowy - studia podyplomowe");
}

QStringList headerLines(const Filter& filter)
{
    QStringList out;
    out << QStringLiteral("Sposób zapłaty: ") + (filter.method.isEmpty() ? QStringLiteral("Dowolny") : filter.method)
               + QStringLiteral("   Rodzaj dokumentu: ") + kindCaption(filter.kind);
    // The tranche line appears only when a tranche is chosen.
    if (filter.tranche.mode != TrancheChoice::Mode::Any)
        out << QStringLiteral("Transza: ") + filter.tranche.caption;
    out << QStringLiteral("Za okres od: ") + longDate(filter.from) + QStringLiteral(" do ") + longDate(filter.to);
    out << QStringLiteral(" ");
    if (!filter.shortForm)
        out << QStringLiteral("Imię i nazwisko  Tytułem                     Numer Kwota");
    out << QString();
    return out;
}

QStringList lines(const Filter& filter, const Result& result)
{
    QStringList out;
    // The short form prints no document lines, only the header and the closing.
    if (filter.shortForm)
        return out;
    for (const Row& r : result.rows) {
        const QString amount = Reports::amountText(r.printed, r.lcid);
        // The widths add up to 105 characters before the amount with dates, and 100 without them.
        if (filter.printDates)
            out << pad(r.name, 28) + pad(r.title, 58) + pad(QString::number(r.numer), 8)
                       + pad(r.datazaplaty.toString(QStringLiteral("dd.MM.yyyy")), 10) + QLatin1Char(' ') + amount;
        else
            out << pad(r.name, 25) + pad(r.title, 64) + pad(QString::number(r.numer), 11) + amount;
    }
    return out;
}

QStringList closingLines(const Result& result)
{
    // count() is the number of rows, so each printed line counts once whatever its sign.
    return {QStringLiteral("Ilość wpłat: ") + QString::number(result.count()), QString(), QStringLiteral(" "),
            QStringLiteral("Suma: ") + Reports::sumsText(result.sums)};
}

QString monthListTitle(const Filter& filter)
{
    // An empty method or tranche caption prints as "Dowolny" or "Dowolna".
    return (filter.method.isEmpty() ? QStringLiteral("Dowolny") : filter.method) + QLatin1Char(' ')
         + (filter.tranche.caption.isEmpty() ? QStringLiteral("Dowolna") : filter.tranche.caption);
}

QStringList monthListLines(const QList<Part>& months)
{
    QStringList out;
    for (const Part& m : months)
        out << monthNameNominative(m.first.month()) + QStringLiteral(" - ") + Reports::sumsText(m.result.sums);
    return out;
}
}
