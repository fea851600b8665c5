#include "core/data/database.h"
#include "core/demo/demo_data.h"
#include "core/util/clock.h"

#include <QSet>

namespace {
struct Instalment {
    QString title;
    QDate day;
    Money amount;
};

// The instalments of one payment kind for a yearly tuition: the enrolment fee,
// then the tuition in four, two or one part over the academic year.
QList<Instalment> instalments(int kind, const Money& yearly, int academicYear)
{
    const int y = academicYear;
    QList<Instalment> out{{QStringLiteral("Opłata wpisowa"), QDate(y, 10, 1), Money::fromWhole(500)}};
    if (kind == 0) {
        const QDate days[4] = {QDate(y, 10, 15), QDate(y + 1, 1, 15), QDate(y + 1, 4, 15), QDate(y + 1, 6, 15)};
        for (int k = 0; k < 4; ++k)
            out.append({QStringLiteral("Czesne - rata %1/4").arg(k + 1), days[k], yearly.mulDiv(1, 4)});
    } else if (kind == 1) {
        out.append({QStringLiteral("Czesne - rata 1/2"), QDate(y, 10, 15), yearly.mulDiv(1, 2)});
        out.append({QStringLiteral("Czesne - rata 2/2"), QDate(y + 1, 2, 15), yearly.mulDiv(1, 2)});
    } else {
        out.append({QStringLiteral("Czesne jednorazowe"), QDate(y, 10, 15), yearly});
    }
    return out;
}
}

// Every specialisation gets its schemes of the three payment kinds, so that a
// new clerk can generate a student's charges at once: the standard schemes
// by the names every plan shares, in złoty; the specialisations taught in
// euro have their own (non-standard) schemes in euro, which apply before the
// standard ones.
void fillDemoSchemes(Database& db)
{
    const QDate today = Clock::today();
    const int academicYear = today.month() >= 10 ? today.year() : today.year() - 1;
    Query insert(db, QStringLiteral("insert into raty (idspecjalnosci, czesne, data, tytul, lcid, rodzaj, NazwaSpec, NazwaKier, "
                                    "NazwaTryb, kod) values (:id, :c, :d, :t, :l, :r, :ns, :nk, :nt, '')"));
    const auto write = [&](qint64 id, int kind, const Money& yearly, int lcid, const QStringList& names) {
        for (const Instalment& i : instalments(kind, yearly, academicYear))
            insert
                .bind({{QStringLiteral("id"), id},
                       {QStringLiteral("c"), i.amount},
                       {QStringLiteral("d"), i.day},
                       {QStringLiteral("t"), i.title},
                       {QStringLiteral("l"), lcid},
                       {QStringLiteral("r"), kind},
                       {QStringLiteral("ns"), names.value(0)},
                       {QStringLiteral("nk"), names.value(1)},
                       {QStringLiteral("nt"), names.value(2)}})
                .exec();
    };
    Query q(db, QStringLiteral("select s.IDSpecjalnosci, s.NazwaSpecjalnosci, k.NazwaKierunku, t.NazwaTrybu, s.CzesneR, s.LCID "
                               "from specjalnosci s join kierunki k on k.IDKierunku=s.Kierunek join tryby t on t.IDTrybu=k.Tryb "
                               "order by s.IDSpecjalnosci"));
    q.exec();
    QSet<QString> standard;
    while (q.next()) {
        const QStringList names = {q.text(QStringLiteral("NazwaSpecjalnosci")), q.text(QStringLiteral("NazwaKierunku")),
                                   q.text(QStringLiteral("NazwaTrybu"))};
        const Money yearly = q.money(QStringLiteral("CzesneR"));
        const int lcid = q.toInt(QStringLiteral("LCID"), 1045);
        for (int kind = 0; kind < 3; ++kind) {
            if (lcid != 1045)
                write(q.toInt64(QStringLiteral("IDSpecjalnosci")), kind, yearly.mulDiv(1, 4), lcid, {});
            else if (!standard.contains(names.join(QLatin1Char('|'))))
                write(0, kind, yearly, 1045, names);
        }
        if (lcid == 1045)
            standard.insert(names.join(QLatin1Char('|')));
    }
}
