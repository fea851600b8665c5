#pragma once

#include "core/invoicing/document_kinds.h"

#include <QList>
#include <optional>

class Database;

// The current document the payment view shows, printing prints and
// corrections act on. Only szukajf moves it. The rows of the last payment
// asked for are kept, since the view asks up to five times for one payment;
// whoever adds, changes or deletes a document of a payment calls
// documentsChanged() so that they are read afresh.
class CurrentDocument {
public:
    explicit CurrentDocument(Database& db) : db_(db) {}

    // Makes the payment's document of that kind (no kind: the invoice) the
    // current one; false, and the current one stays, when there is none.
    // Throws DbError.
    bool szukajf(const std::optional<QString>& kind, qint64 idw);
    const std::optional<PaymentDocument>& current() const { return current_; }
    // The rows of the payment read last (szukajf's order).
    const QList<PaymentDocument>& rows() const { return rows_; }
    void documentsChanged(qint64 idw);

private:
    Database& db_;
    qint64 readFor_ = -1;
    QList<PaymentDocument> rows_;
    std::optional<PaymentDocument> current_;
};
