/*
 * Finds a payment's current document among its faktury rows. The rows are read only when a
 * different payment is asked for; otherwise the cached ones are reused. documentsChanged drops the
 * cache for that payment, or for any payment when given a negative id.
 */
#include "core/invoicing/current_document.h"

#include "core/data/database.h"
#include "core/invoicing/numbering_rules.h"

bool CurrentDocument::szukajf(const std::optional<QString>& kind, qint64 idw)
{
    if (readFor_ != idw) {
        QList<PaymentDocument> rows;
        Query q(db_, QStringLiteral("select IDFaktury, status, Numer, data from faktury") + db_.dialect().noLock()
                         + QStringLiteral(" where IDWplaty= :w order by IDFaktury"));
        q.bind(QStringLiteral("w"), idw).exec();
        while (q.next())
            rows.append({q.toInt64(QStringLiteral("IDFaktury")), q.text(QStringLiteral("status")).trimmed(), q.toInt(QStringLiteral("Numer")),
                         q.date(QStringLiteral("data"))});
        rows_ = rows;
        readFor_ = idw;
    }
    const int found = pickDocument(rows_, kind);
    // On a miss current_ keeps the document picked before, which may belong to another payment.
    if (found < 0)
        return false;
    current_ = rows_[found];
    return true;
}

void CurrentDocument::documentsChanged(qint64 idw)
{
    if (idw == readFor_ || idw < 0)
        readFor_ = -1;
}
