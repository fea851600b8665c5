#pragma once

#include "core/invoicing/document_kinds.h"
#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;

// The editable fields of one document row of a payment.
struct DocumentFields {
    qint64 idFaktury = 0;
    DocumentKind kind = DocumentKind::Invoice;
    int numer = 0;
    QDate data;
    QString kontodruk;
    // Corrections and credit notes only.
    QString podstawa;
    QDate datawyplaty;
    QString spos;
    QString uwagik;
};

// A payment as "Modyfikacja płatnosci" edits it. `base` is the invoice,
// interest note or credit note; `correction` the invoice or note correction.
struct PaymentEdit {
    qint64 idw = 0;
    qint64 studentId = 0;
    Money kwota;
    QString zaco;
    QDate dataZaplaty;
    QDate wystawiona; // DataWystawieniaFaktury
    QString sposob;
    qint64 idtranszy = 0;
    bool zterminem = false;
    int termin = 0;
    std::optional<DocumentFields> base;
    std::optional<DocumentFields> correction;
};

// A charge settled by a payment.
struct PaymentCharge {
    qint64 id = 0;
    QString zaco;
    QString tytulFaktura;
    Money kwota;
    int lcid = 1045;
    QDate due;
};

// What the dialog shows besides the fields: the album number for the number
// suffixes, the recipient's name and the payment's charges.
struct PaymentForChange {
    PaymentEdit edit;
    int lcid = 1045;
    QString album;
    QString odbiorca;
    QList<PaymentCharge> charges;
};

// The student's payment as stored; no value when it is gone. An empty issue
// date is shown as today, and stored only with the change.
std::optional<PaymentForChange> loadPaymentForChange(Database& db, qint64 idw, qint64 studentId);

// The lines the payment list shows under the selected payment's number: its
// payer and its recipient, each after its role ("Płatnik: ...", "Odbiorca:
// ...", the student when none is set), and its tranche in brackets or
// "[Wpłata własna]".
QStringList paymentDetailLines(Database& db, qint64 idw, qint64 studentId);

// The charges settled by the payment, in due-date order.
QList<PaymentCharge> paymentCharges(Database& db, qint64 idw);

// Editing a payment and the set of charges it settles. Each operation is one
// transaction with its history line; it reads the payment and its charges
// again inside it, and returns the Polish refusal, or an empty string when
// done (a database failure is written to errorLog and refused as well).
class PaymentChanges {
public:
    PaymentChanges(Database& db, QString who);

    // The payment, its documents and its charges' tranche. A number that
    // changed, or moved to another series year with the payment date, is
    // checked again under the series' lock as when it was issued; the
    // student's closed month refuses it outside operator mode. A changed
    // amount must be positive, in whole grosze and the sum of the charges the
    // payment settles; a changed tranche must exist; a changed number be at
    // least 1, even in operator mode.
    QString change(const PaymentEdit& edit, bool operatorMode);

    // "Usuń z wpłaty": the charge no longer settled by the payment.
    QString release(qint64 idw, qint64 studentId, qint64 ido);
    // "Przypisz inne": `replaced` (0: none) is released and every chosen
    // unsettled charge of the student is settled by the payment; their
    // titles become the payment's and its documents' title.
    QString assign(qint64 idw, qint64 studentId, qint64 replaced, const QList<qint64>& chosen);
    // The due date of a charge the payment settles.
    QString setDue(qint64 idw, qint64 studentId, qint64 ido, const QDate& due);

    static inline const QString changeFailed = QStringLiteral("Zmiana NIE zostala wprowadzona.");
    static inline const QString paymentGone =
        QStringLiteral("Wpłata została w międzyczasie usunięta albo zmieniona na innym stanowisku.");

private:
    QString failed(const QString& operation, const std::exception& e);
    // The refusal of an amount, tranche or document number that the edit
    // changes from what is stored, or empty.
    QString changedValuesRefused(const PaymentEdit& e, const Money& storedAmount, qint64 storedTranche, const PaymentEdit& stored);

    Database& db_;
    QString who_;
};

// Empty when the payment's amount equals the sum of its charges, otherwise
// the warning that keeps "Obciążenia we wpłacie" from being confirmed.
QString chargesMismatch(Database& db, qint64 idw);
