#include "core/reports/consistency_checks.h"

#include "core/data/database.h"

#include <QDate>

namespace ConsistencyChecks {

QString instalmentTitle(int month, int year)
{
    return QStringLiteral("Czesne - rata z %1 %2").arg(month).arg(year);
}

bool titleNames(const QString& chargeTitle, const QString& instalment)
{
    qsizetype from = 0;
    while ((from = chargeTitle.indexOf(instalment, from, Qt::CaseInsensitive)) >= 0) {
        const qsizetype after = from + instalment.size();
        const bool digitBefore = from > 0 && chargeTitle.at(from - 1).isDigit() && instalment.at(0).isDigit();
        if (!digitBefore && (after >= chargeTitle.size() || !chargeTitle.at(after).isDigit()))
            return true;
        ++from;
    }
    return false;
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
    QStringList titles;
    const auto finish = [&] {
        if (current < 0)
            return;
        QDate month(earliest.year(), earliest.month(), 1);
        for (int i = 0; i < 36; ++i, month = month.addMonths(1)) {
            const QString t = instalmentTitle(month.month(), month.year());
            bool named = false;
            for (const QString& title : titles)
                if ((named = titleNames(title, t)))
                    break;
            if (!named) {
                Gap g = student;
                g.title = t;
                found.append(g);
            }
        }
    };
    while (q.next()) {
        const qint64 ids = q.toInt64(QStringLiteral("ID"));
        if (ids != current) {
            finish();
            current = ids;
            student = {ids, q.text(QStringLiteral("Imie")), q.text(QStringLiteral("Nazwisko")), q.text(QStringLiteral("NumerAlbumu")), {}};
            earliest = q.date(QStringLiteral("DataWymagalnosci"));
            titles.clear();
        }
        titles << q.text(QStringLiteral("ZaCo"));
    }
    finish();
    return found;
}

QList<Mismatch> paymentMismatches(Database& db)
{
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
