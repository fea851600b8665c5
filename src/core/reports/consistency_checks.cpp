/*
 * Runs two read-only consistency checks against the database. gaps streams one joined query
 * ordered by student and due date. It collects each student's instalments from the charge titles
 * through namedInstalments, then reports every month of a 36-month window that lacks one, titled
 * with instalmentTitle. paymentMismatches is a single aggregate query comparing each payment with
 * the charges it settled.
 */
#include "core/reports/consistency_checks.h"

#include "core/data/database.h"

#include <QDate>
#include <QSet>

namespace ConsistencyChecks {

QString instalmentTitle(int month, int year)
{
    return QStringLiteral("Czesne - rata z %1 %2").arg(month).arg(year);
}

QList<int> namedInstalments(const QString& chargeTitle)
{
    static const QString prefix = QStringLiteral("Czesne - rata z ");
    QList<int> named;
    qsizetype at = 0;
    // Visits every occurrence of the prefix. Since at moves on by one, a rejected match still lets
    // the loop find later occurrences, and each failed check simply continues.
    while ((at = chargeTitle.indexOf(prefix, at, Qt::CaseInsensitive)) >= 0) {
        qsizetype i = at + prefix.size();
        at += 1;
        const auto digits = [&](qsizetype from) {
            qsizetype to = from;
            while (to < chargeTitle.size() && chargeTitle.at(to).isDigit())
                ++to;
            return to;
        };
        const qsizetype monthEnd = digits(i);
        // Rejects a missing month, a month starting with zero, a title ending right after the
        // month, or anything but a blank after it. For example, "Czesne - rata z 3 2025" gives
        // month 3 and year 2025.
        if (monthEnd == i || chargeTitle.at(i) == QLatin1Char('0') || monthEnd >= chargeTitle.size()
            || chargeTitle.at(monthEnd) != QLatin1Char(' '))
            continue;
        const qsizetype yearEnd = digits(monthEnd + 1);
        if (yearEnd == monthEnd + 1 || chargeTitle.at(monthEnd + 1) == QLatin1Char('0'))
            continue;
        const int month = chargeTitle.mid(i, monthEnd - i).toInt();
        const int year = chargeTitle.mid(monthEnd + 1, yearEnd - monthEnd - 1).toInt();
        // A month outside 1..12 or a zero year is dropped. The key makes consecutive months differ
        // by one: 2025 and 3 give 2025*12+3-1 = 24302.
        if (month >= 1 && month <= 12 && year > 0)
            named.append(year * 12 + month - 1);
    }
    return named;
}

QList<Gap> gaps(Database& db)
{
    // Every active student's charges in one pass, student by student: one
    // query instead of one per student.
    Query q(db, QStringLiteral("select s.ID, s.Imie, s.Nazwisko, s.NumerAlbumu, o.ZaCo, o.DataWymagalnosci "
                               "from studenci s inner join obciazenia o on o.IDStudenta=s.ID "
                               "where s.status=0 and o.DataWymagalnosci is not null order by s.ID, o.DataWymagalnosci"));
    q.exec();
    QList<Gap> found;
    qint64 current = -1;
    Gap student;
    QDate earliest;
    QSet<int> named; // the student's instalments, parsed once per charge
    // current < 0 means no student has been read yet, so an empty query result emits nothing.
    const auto finish = [&] {
        if (current < 0)
            return;
        // The earliest date is the student's first row, because rows come ordered by due date. An
        // earliest due date of 15 Oct 2024 checks Oct 2024 through Sep 2027.
        QDate month(earliest.year(), earliest.month(), 1);
        for (int i = 0; i < 36; ++i, month = month.addMonths(1)) {
            if (named.contains(month.year() * 12 + month.month() - 1))
                continue;
            Gap g = student;
            g.title = instalmentTitle(month.month(), month.year());
            found.append(g);
        }
    };
    while (q.next()) {
        const qint64 ids = q.toInt64(QStringLiteral("ID"));
        // A new student id resets the student's data, earliest date and named set after closing
        // the previous student.
        if (ids != current) {
            finish();
            current = ids;
            student = {ids, q.text(QStringLiteral("Imie")), q.text(QStringLiteral("Nazwisko")), q.text(QStringLiteral("NumerAlbumu")), {}};
            earliest = q.date(QStringLiteral("DataWymagalnosci"));
            named.clear();
        }
        for (int key : namedInstalments(q.text(QStringLiteral("ZaCo"))))
            named.insert(key);
    }
    // The last student has no following row to trigger finish, so it is closed here.
    finish();
    return found;
}

QList<Mismatch> paymentMismatches(Database& db)
{
    // Charges are summed per payment and left-joined, so a payment with no charges gets 0 and is
    // listed when its amount is nonzero. Both sides are coalesced so that NULL compares as 0.
    Query q(db, QStringLiteral("select w.IDW, w.IDStudenta, w.Kwota, s.Imie, s.Nazwisko, coalesce(o.suma,0) as suma "
                               "from wplaty w left join studenci s on s.ID=w.IDStudenta "
                               "left join (select IDW, sum(Kwota) as suma from obciazenia where IDW<>0 group by IDW) o on o.IDW=w.IDW "
                               "where coalesce(o.suma,0)<>coalesce(w.Kwota,0) order by s.Nazwisko, s.Imie, w.IDW"));
    q.exec();
    QList<Mismatch> found;
    while (q.next())
        found.append({q.toInt64(QStringLiteral("IDW")), q.toInt64(QStringLiteral("IDStudenta")), q.text(QStringLiteral("Imie")),
                      q.text(QStringLiteral("Nazwisko")), q.money(QStringLiteral("Kwota")), q.money(QStringLiteral("suma"))});
    return found;
}
}
