#pragma once

#include "core/invoicing/document_kinds.h"
#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

class Database;

// A payment refused before anything was written; `message` is the Polish
// text shown to the user.
class PaymentRefused : public std::runtime_error {
public:
    explicit PaymentRefused(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

inline const QStringList paymentMethods = {QStringLiteral("Przelew"), QStringLiteral("Gotówka"), QStringLiteral("Kompensata")};
inline const QString compensationMethod = QStringLiteral("Kompensata");

// What a clerk (or a statement line, a pro-forma, a compensation) pays: the
// charges settled whole, the payment date, the method, the document kind and
// a typed document number (none: the next one of the series).
struct NewPayment {
    qint64 studentId = 0;
    QList<qint64> charges;
    QDate date;
    QString sposob = QStringLiteral("Przelew");
    DocumentKind kind = DocumentKind::Invoice;
    std::optional<int> number;
    // `number` was reserved for this money earlier (the waiting room).
    bool reservedNumber = false;
    bool zterminem = false;
    int termin = 0;
    // Operator mode: the student's closed months do not refuse the number.
    bool operatorMode = false;
    // The payment's title and currency when they are not the charges' own
    // (an interest note is titled "Odsetki"; the waiting room pays in the
    // student's currency).
    std::optional<QString> title;
    std::optional<int> lcid;
};

struct AddedPayment {
    qint64 idw = 0;
    int numer = 0;
    QString fullNumber; // "12/4471/P/2024"
    Money kwota;
    int lcid = 1045;
    QString zaco;
};

struct PaymentRow {
    qint64 idw = 0;
    qint64 idStudenta = 0;
    QString zaco;
    QDate data;
    QDate dataZaplaty;
    Money kwota;
    QString sposob;
    int lcid = 1045;
    qint64 idtranszy = 0;
    bool zterminem = false;
    int termin = 0;
    QList<PaymentDocument> documents;
};

// The payment service: the only way payments are created and removed.
class TWplaty {
public:
    TWplaty(Database& db, QString who);

    // The payment row and its document, inside the caller's transaction; the
    // new key is the insert's own. `status` "N", "U" or "K" is stored as the
    // document's kind, anything else as the invoice's empty one. Throws
    // DbError: a half-made payment never stays behind.
    qint64 Dodaj(qint64 idstudenta, int numerf, const QDate& data, const QString& sposob, const QString& zaco, int lcid,
                 qint64 idtranszy, const Money& kwota, bool zterminem, int termin, const QString& status);
    // Deletes the student's payment with its documents and releases its
    // charges, in one transaction; false when there is no such payment. A
    // compensation ("Kompensata") belongs to the scholarship settlement that
    // made it: anyone else is refused (PaymentRefused) unless
    // `compensationAllowed` (that settlement, or operator mode).
    bool Usun(qint64 idwplaty, qint64 idstudenta, bool compensationAllowed = false);
    // The payment's amount, or -1.00 when it does not exist.
    Money GetKwota(qint64 idw);

    // A whole payment in one transaction: the student's chosen charges read
    // again (each must still be there, his and unsettled, all of one
    // currency), the office month open, the document number chosen or
    // checked under the series' lock, the payment and its document, the
    // charges settled, the months' rows and the history entry. Throws
    // PaymentRefused or DbError; either way nothing is written.
    AddedPayment add(const NewPayment& payment);
    // The same inside the caller's transaction, so that several payments (a
    // statement line's payment and interest note) commit together. The
    // caller's transaction must hold the write lock (Transaction does).
    AddedPayment addWithin(const NewPayment& payment);

    QList<PaymentRow> list(qint64 studentId);

    static inline const QString compensationRefused =
        QStringLiteral("Wpłatę typu Kompensata tworzy i usuwa rozliczenie stypendium; zmienić ją lub usunąć można tylko w trybie operatora.");

private:
    Database& db_;
    QString who_;
};

// "Czesne ( rata 1 )" -> "Czesne (rata 1)": the charges' titles joined by "; ".
QString paymentTitle(const QStringList& chargeTitles);

// The background of a payment's line in the list, as 0xRRGGBB: tuition of
// the winter months in one shade, other tuition in another, the rest green.
quint32 paymentLineBackground(const QString& zaco);

// A charge the payment dialog offers: the student's unsettled charges in
// due-date order.
struct OpenCharge {
    qint64 id = 0;
    QString zaco;
    Money kwota;
    int lcid = 1045;
    QDate due;
};
QList<OpenCharge> openCharges(Database& db, qint64 studentId);
// Whether the student has any charge at all (settled or not).
bool hasCharges(Database& db, qint64 studentId);
