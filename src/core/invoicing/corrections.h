#pragma once

#include "core/invoicing/correction_rules.h"
#include "core/invoicing/document_kinds.h"
#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

class Database;

// A correction refused before anything was written, with the Polish reason.
class CorrectionRefused : public std::runtime_error {
public:
    explicit CorrectionRefused(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// What the clerk chose in "Podstawa": the reason, the lines withdrawn and
// the lines repriced (every other line stays as it is), and the number typed
// in "Numer korekty" (none: the next one of the series).
struct NewCorrection {
    qint64 idw = 0;
    QString reason;
    QList<qint64> withdraw;
    QList<std::pair<qint64, Money>> reprice;
    std::optional<int> number;
    QDate date; // invalid: today
    // Operator mode: the student's closed months do not refuse the number.
    bool operatorMode = false;
};

// A payment's correction as the view and the printout show it.
struct CorrectionView {
    qint64 idw = 0;
    qint64 idFaktury = 0;
    qint64 studentId = 0;
    DocumentKind kind = DocumentKind::Correction;
    int numer = 0;
    QString fullNumber; // "3/K/4471/P/2025"
    QDate data;
    QString podstawa, spos, uwagik, kontoDruk;
    QDate datawyplaty;
    QString paymentSposob; // the payment's own method, shown when `spos` is empty
    // The stored total (`KwotaKor`); it equals `total` whenever this program
    // made or changed the correction.
    std::optional<Money> storedTotal;
    Money total;
    int lcid = 1045;
    QList<CorrectionLine> lines;
};

// Corrections of invoices and interest notes. Every change is one
// transaction: it reads the payment and its documents again inside it, so
// that what another workstation did meanwhile is seen, and it stores the
// correction's total with its lines. Throws CorrectionRefused or DbError;
// either way nothing is written.
class Corrections {
public:
    Corrections(Database& db, QString who);

    // The charges of the payment with their corrected values as stored, for
    // "Podstawa" to start from (every line uncorrected when the payment has
    // no correction yet). Throws CorrectionRefused when the payment cannot
    // be corrected (gone, already corrected, a credit note, no charges, two
    // currencies).
    QList<CorrectionLine> linesToCorrect(qint64 idw);

    // Creates the payment's correction: its lines reset to their uncorrected
    // values, the clerk's changes applied, the number chosen or checked under
    // the series' lock in the series of the correction's year, the row and
    // the history entry written.
    CorrectionView add(const NewCorrection& c);

    // The kind a new correction of the payment would have ("K" for an
    // invoice, "NK" for an interest note); no value when "Korekta" is not
    // offered (no such document, a credit note, a correction already made).
    std::optional<DocumentKind> correctable(qint64 idw);

    // The payment's correction ("K", or else "NK"); no value when it has none.
    std::optional<CorrectionView> show(qint64 idw);

    // One line of the payment corrected again ("Tytuł na fakturze"); the
    // correction's total follows it.
    CorrectionView changeLine(qint64 idw, qint64 ido, int iloscKor, const Money& kwotaKor);

    // The correction's date. A date in another year moves the correction
    // into that year's series: the number typed, or else the one it has
    // while it is free there, or else the next one, checked there under the
    // series' lock. Returns the correction with its number.
    CorrectionView changeDate(qint64 idw, const QDate& date, std::optional<int> number = std::nullopt, bool operatorMode = false);

    // "Usunięcie korekty": the "K" correction, or else the "NK" one, deleted
    // with its history entry; the charges keep their corrected values and the
    // number becomes a gap. False when the payment has no correction.
    bool remove(qint64 idw);

    static inline const QString paymentGone =
        QStringLiteral("Wpłata została w międzyczasie usunięta albo zmieniona na innym stanowisku.");
    static inline const QString alreadyCorrected = QStringLiteral("Wpłata ma już korektę (mogła zostać wystawiona na innym stanowisku).");
    static inline const QString noCharges = QStringLiteral("Wpłata nie rozlicza żadnego obciążenia.");
    static inline const QString noCorrection = QStringLiteral("Wpłata nie ma korekty.");

private:
    struct PaymentState;
    PaymentState readPayment(qint64 idw);
    QList<CorrectionLine> readLines(qint64 idw);
    std::optional<CorrectionView> readCorrection(qint64 idw);
    void storeTotal(qint64 idFaktury, const Money& total);
    void refuseClosedMonth(qint64 studentId, const QDate& d, bool operatorMode);

    Database& db_;
    QString who_;
};
