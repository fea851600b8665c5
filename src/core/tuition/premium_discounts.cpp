/*
 * Keeps four premium discount flags per student in columns of studenci named by a fixed list. read
 * fetches all four in the list's order, and set writes one of them, chosen by its index into that
 * list. Neither call takes part in generating charges.
 */
#include "core/tuition/premium_discounts.h"

#include "core/data/database.h"
#include "core/data/error_log.h"

const QList<PremiumDiscounts::Discount>& PremiumDiscounts::all()
{
    static const QList<Discount> list = {
        {"premiumkier", "Bonifikata 30% na kierunek", "--discount-field"},
        {"premiumspec", "Bonifikata 30% na specjalność", "--discount-specialisation"},
        {"premiumpod", "Bonifikata 30% na podyplomowe", "--discount-postgraduate"},
        {"premiummba", "Bonifikata 50% na MBA", "--discount-mba"},
    };
    return list;
}

QList<bool> PremiumDiscounts::read(Database& db, qint64 student)
{
    Query q(db, QStringLiteral("select premiumkier, premiumspec, premiumpod, premiummba from studenci where ID= :id"));
    q.bind(QStringLiteral("id"), student).exec();
    // All four flags start false, so a student ID with no row gives four false flags. The select
    // must name its columns in the order of all(), because values are copied by position. A
    // DbError from the query is not caught here; it reaches the caller.
    QList<bool> flags(all().size(), false);
    if (q.next())
        for (int i = 0; i < flags.size(); ++i)
            flags[i] = q.value(i).toBool();
    return flags;
}

QString PremiumDiscounts::set(Database& db, qint64 student, int discount, bool on, const QString& who)
{
    if (discount < 0 || discount >= all().size())
        return QStringLiteral("Nieznana bonifikata.");
    // The column comes from the fixed list above, never from outside.
    const QString column = QString::fromLatin1(all()[discount].column);
    try {
        // exec reports the rows changed, so zero means no student has this ID. A DbError is logged
        // with its full text and only its short message is returned.
        if (db.exec(QStringLiteral("update studenci set %1= :v where ID= :id").arg(column),
                    {{QStringLiteral("v"), on}, {QStringLiteral("id"), student}})
            == 0)
            return QStringLiteral("Nie ma studenta o numerze %1.").arg(student);
        return {};
    } catch (const DbError& e) {
        SaveErrorLog(db, e.fullText(), QStringLiteral("DbError"), who);
        return e.message();
    }
}
