/*
 * Runs the reports page's read-only aggregates: analytic sums per student, unpaid charges per due
 * day, the amount due by a day, students lacking charges or contract data, library income per
 * month and the yearly balance. Each function builds its SQL, appends optional conditions and
 * binds them under the same tests, then folds the rows into a result. Sums are kept per currency
 * through Reports::lcidExpression, with 1045 used when no currency value comes back. The caption
 * and title helpers supply each report's texts.
 */
#include "core/reports/ledger_reports.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/ledger/months.h"

#include <algorithm>

namespace LedgerReports {

QString analyticCaption(AnalyticKind kind)
{
    // The list's own spelling, typos included: users pick these texts.
    switch (kind) {
    case AnalyticKind::AllCharges: return QStringLiteral("Wszystie obciążenia");
    case AnalyticKind::TuitionCharges: return QStringLiteral("Obciążenia za czesne");
    case AnalyticKind::OtherCharges: return QStringLiteral("Obciążenia inne niż czesne");
    case AnalyticKind::AllPayments: return QStringLiteral("Wszystkie wpłaty");
    case AnalyticKind::TuitionPayments: return QStringLiteral("Wpłaty za czense");
    case AnalyticKind::OtherPayments: return QStringLiteral("Wpłaty inne niż czense");
    }
    return {};
}

AnalyticResult analytic(Database& db, AnalyticKind kind, qint64 plan)
{
    // Relies on the enum order: the three payment kinds follow the three charge kinds, so this
    // comparison picks the table.
    const bool payments = kind >= AnalyticKind::AllPayments;
    const QString table = payments ? QStringLiteral("wplaty") : QStringLiteral("obciazenia");
    const QString lcid = Reports::lcidExpression(QStringLiteral("x.lcid"));
    QString sql = QStringLiteral("select s.ID, s.Imie, s.Nazwisko, s.NumerAlbumu, %1 as lcidn, sum(x.Kwota) as suma "
                                 "from studenci s inner join %2 x on x.IDStudenta=s.ID where s.status=0")
                      .arg(lcid, table);
    // Tuition means ZaCo contains "Czesne". The other kinds negate that test with coalesce, so
    // rows with a NULL ZaCo count as other instead of dropping out.
    if (kind == AnalyticKind::TuitionCharges || kind == AnalyticKind::TuitionPayments)
        sql += QStringLiteral(" and x.ZaCo like :t");
    else if (kind == AnalyticKind::OtherCharges || kind == AnalyticKind::OtherPayments)
        sql += QStringLiteral(" and coalesce(x.ZaCo,'') not like :t");
    if (plan > 0)
        sql += QStringLiteral(" and s.[Plan]=:p");
    // Grouping by the currency expression gives a student with two currencies two rows.
    sql += QStringLiteral(" group by s.ID, s.NumerAlbumu, s.Nazwisko, s.Imie, %1 order by s.Nazwisko, s.Imie, s.ID, %1").arg(lcid);
    Query q(db, sql);
    // Binds the pattern for exactly the four kinds whose condition uses it.
    if (kind != AnalyticKind::AllCharges && kind != AnalyticKind::AllPayments)
        q.bind(QStringLiteral("t"), QStringLiteral("%Czesne%"));
    if (plan > 0)
        q.bind(QStringLiteral("p"), plan);
    q.exec();
    AnalyticResult result;
    while (q.next()) {
        AnalyticRow r{q.toInt64(QStringLiteral("ID")), q.text(QStringLiteral("Imie")), q.text(QStringLiteral("Nazwisko")),
                      q.text(QStringLiteral("NumerAlbumu")), q.toInt(QStringLiteral("lcidn"), 1045), q.money(QStringLiteral("suma"))};
        result.sums[r.lcid] += r.sum;
        result.rows.append(r);
    }
    return result;
}

DueDayResult unpaidByDue(Database& db, int year)
{
    const QString lcid = Reports::lcidExpression(QStringLiteral("o.lcid"));
    // A charge is unpaid when IDW is 0 or NULL. Only charges without a tranche count, and the year
    // runs from 1 Jan up to, but not including, the next 1 Jan.
    Query q(db, QStringLiteral("select o.DataWymagalnosci as termin, %1 as lcidn, count(o.Kwota) as ile, sum(o.Kwota) as suma "
                               "from obciazenia o inner join studenci s on s.ID=o.IDStudenta "
                               "where s.status=0 and (o.IDW=0 or o.IDW is null) "
                               "and o.DataWymagalnosci>=:od and o.DataWymagalnosci<:dn "
                               "and (o.idtranszy=0 or o.idtranszy is null) "
                               "group by o.DataWymagalnosci, %1 order by o.DataWymagalnosci, %1")
                    .arg(lcid));
    q.bind({{QStringLiteral("od"), QDate(year, 1, 1)}, {QStringLiteral("dn"), QDate(year + 1, 1, 1)}}).exec();
    DueDayResult result;
    while (q.next()) {
        DueDayRow r{q.date(QStringLiteral("termin")), q.toInt(QStringLiteral("lcidn"), 1045), q.toInt(QStringLiteral("ile")),
                    q.money(QStringLiteral("suma"))};
        result.sums[r.lcid] += r.sum;
        // count adds up the charges of every currency.
        result.count += r.count;
        result.rows.append(r);
    }
    return result;
}

QString wholeYearGroupCaption(const QString& planName)
{
    return QStringLiteral("Cały rocznik ") + planName.left(9);
}

QString DueByResult::label() const
{
    // No unpaid charges, or no rows at all, gives "0 zł" rather than an empty label.
    if (sums.empty())
        return QStringLiteral("0 zł");
    QStringList parts;
    for (const auto& [lcid, sum] : sums)
        parts << CurrFormatFromLCID(lcid, sum);
    return parts.join(QStringLiteral("; "));
}

DueByResult dueBy(Database& db, const DueByRequest& request)
{
    DueByResult result;
    if (request.plan > 0) {
        // Collects every plan whose name contains the first nine characters of the chosen plan's
        // name. The chosen plan is added if the search did not return it, so it is always summed.
        if (request.wholeYearGroup) {
            const QString name = db.scalar(QStringLiteral("select NazwaPlanu from plany where IDPlanu=:p"),
                                           {{QStringLiteral("p"), request.plan}})
                                     .toString();
            // The name's "%" and "_" are letters of the name, not wildcards.
            Query plans(db, QStringLiteral("select IDPlanu from plany where NazwaPlanu like :n escape '\\' order by IDPlanu"));
            // escapeLike pairs with "escape '\\'" in the query text, so that matching treats the
            // name literally.
            plans.bind(QStringLiteral("n"), QLatin1Char('%') + Dialect::escapeLike(name.left(9)) + QLatin1Char('%')).exec();
            while (plans.next())
                result.plans.append(plans.toInt64(QStringLiteral("IDPlanu")));
            if (!result.plans.contains(request.plan))
                result.plans.append(request.plan);
        } else {
            result.plans.append(request.plan);
        }
    }
    const QString lcid = Reports::lcidExpression(QStringLiteral("o.lcid"));
    QString sql = QStringLiteral("select %1 as lcidn, sum(o.Kwota) as suma from obciazenia o inner join studenci s on s.ID=o.IDStudenta "
                                 "where s.status=0 and coalesce(o.Zaplacone,0)=0 and o.DataWymagalnosci<:dn")
                      .arg(lcid);
    if (!result.plans.isEmpty())
        sql += QStringLiteral(" and s.[Plan] in (") + Dialect::inList(QStringLiteral("p"), int(result.plans.size())) + QLatin1Char(')');
    sql += QStringLiteral(" group by ") + lcid;
    Query q(db, sql);
    q.bind(QStringLiteral("dn"), request.day.addDays(1));
    if (!result.plans.isEmpty())
        q.bindList(QStringLiteral("p"), result.plans);
    q.exec();
    while (q.next())
        result.sums[q.toInt(QStringLiteral("lcidn"), 1045)] += q.money(QStringLiteral("suma"));
    return result;
}

QString withoutTitle(Without what)
{
    switch (what) {
    case Without::Charges: return QStringLiteral("Brak obciążeń");
    case Without::ContractNumber: return QStringLiteral("Brak numeru umowy");
    case Without::SignedContract: return QStringLiteral("Brak podpisanej umowy");
    }
    return {};
}

QList<StudentRow> studentsWithout(Database& db, Without what, qint64 plan)
{
    QString sql = QStringLiteral("select s.ID, s.Imie, s.Nazwisko, s.NumerAlbumu from studenci s where s.status=0 and ");
    switch (what) {
    // not exists, not "not in": one charge without a student would empty a "not in" list.
    case Without::Charges: sql += QStringLiteral("not exists (select 1 from obciazenia o where o.IDStudenta=s.ID)"); break;
    // An empty and a NULL contract number both count as missing.
    case Without::ContractNumber: sql += QStringLiteral("coalesce(s.NumerUmowy,'')=''"); break;
    // A NULL UmowaPodpisana counts as not signed.
    case Without::SignedContract: sql += QStringLiteral("coalesce(s.UmowaPodpisana,0)=0"); break;
    }
    if (plan > 0)
        sql += QStringLiteral(" and s.[Plan]=:p");
    sql += QStringLiteral(" order by s.Nazwisko, s.Imie, s.ID");
    Query q(db, sql);
    if (plan > 0)
        q.bind(QStringLiteral("p"), plan);
    q.exec();
    QList<StudentRow> rows;
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("ID")), q.text(QStringLiteral("Imie")), q.text(QStringLiteral("Nazwisko")),
                     q.text(QStringLiteral("NumerAlbumu"))});
    return rows;
}

QList<MonthSum> library(Database& db, int year)
{
    // Months without documents produce no row, so the list may skip months.
    Query q(db, QStringLiteral("select month(data) as m, sum(kwota) as suma from dokumentybiblioteka "
                               "where data>=:od and data<:dn group by month(data) order by month(data)"));
    q.bind({{QStringLiteral("od"), QDate(year, 1, 1)}, {QStringLiteral("dn"), QDate(year + 1, 1, 1)}}).exec();
    QList<MonthSum> months;
    while (q.next())
        months.append({q.toInt(QStringLiteral("m")), q.money(QStringLiteral("suma"))});
    return months;
}

QStringList libraryLines(const QList<MonthSum>& months)
{
    QStringList out{QStringLiteral(" ***"), QStringLiteral(" "), QStringLiteral("  Miesiąc      Kwota"), QStringLiteral(" ")};
    for (const MonthSum& m : months)
        out << QStringLiteral("    ") + QString::number(m.month) + QStringLiteral("     ") + Reports::amountText(m.sum, 1045);
    return out;
}

BalanceResult balance(Database& db, int year)
{
    BalanceResult result;
    // Each office month adds to the three totals, one per payment column.
    for (const OfficeMonth& m : officeMonths(db, year)) {
        result.rows.append({m.miesiac, m.rok, m.sumag, m.sumap, m.sumak});
        result.totalG += m.sumag;
        result.totalP += m.sumap;
        result.totalK += m.sumak;
    }
    // Sorts by month number only. The stable sort keeps the stored order among rows of the same
    // month.
    std::stable_sort(result.rows.begin(), result.rows.end(), [](const BalanceRow& a, const BalanceRow& b) { return a.miesiac < b.miesiac; });
    return result;
}

QString balanceTitle(int year)
{
    return QStringLiteral("Bilans za rok ") + QString::number(year) + QStringLiteral("    ");
}
}
