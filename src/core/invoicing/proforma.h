#pragma once

#include "core/invoicing/proforma_rules.h"
#include "core/ledger/payment_change.h"
#include "core/ledger/payments.h"
#include "core/register/payers.h"
#include "core/util/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

class Database;

// A pro-forma operation refused before anything was written, with the Polish reason.
class ProFormaRefused : public std::runtime_error {
public:
    explicit ProFormaRefused(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct ProFormaLine {
    qint64 idfpoz = 0; // 0: not stored yet
    QString opis;
    int ilosc = 1;
    Money kwota;
    Money wartosc;
};

// A party block with its heading ("Płatnik", "Odbiorca", "Nabywca").
struct ProFormaParty {
    QString tytul;
    Party block;
};

// The editable part of a pro-forma: what "Faktura pro-forma" shows.
struct ProFormaFields {
    QDate data;
    int termin = 7;
    QString sposob = QStringLiteral("Przelew");
    int lcid = 1045;
    QString rachunek;
    bool zaplacona = false;
    ProFormaParty first;
    ProFormaParty second; // absent while its name is empty
    QList<ProFormaLine> lines;
};

struct ProFormaRow {
    qint64 idfp = 0;
    qint64 idstudenta = 0;
    int numer = 0;
    QString numerFull;
    Money wartosc;
    QString kto;
    QDateTime dataZaplaty;
    ProFormaFields fields;
};

// What "Dodaj..." starts from: today's date, the student (or his standing
// payer) as the buyer, his account; `payer` names another buyer from the
// payers list.
struct NewProForma {
    qint64 studentId = 0;
    QDate data; // invalid: today
    int termin = 7;
    int lcid = 1045;
    std::optional<qint64> buyer;
    QList<ProFormaLine> lines;
};

// What "Nową..." did or would do.
struct ProFormaIssued {
    bool created = false;
    AddedPayment payment;
    QList<qint64> createdCharges; // made from the lines (the student had none unsettled)
    QList<qint64> settled;
    // Without a match: the charges oldest first whose sum is the total, for
    // the payment dialog to propose (empty when none reach it).
    QList<qint64> proposal;
    QString message; // "Faktura utworzona" / "Faktura NIE utworzona"
};

// An invoice the pro-forma can be bound to: "12 /4471/P/2024 1 500,00 zł".
struct BindableInvoice {
    qint64 idw = 0;
    QString text;
    Money kwota;
    QList<PaymentCharge> charges;
};

// Pro-forma invoices of the student card. Every change is one transaction
// that reads the pro-forma again inside it; the total is always the sum of
// the stored lines, written with them. Throws ProFormaRefused or DbError;
// either way nothing is written.
class ProForma {
public:
    ProForma(Database& db, QString who);

    // The new pro-forma's defaults, as the edit dialog opens on them.
    ProFormaFields defaults(const NewProForma& p);
    // Numbered under the series' lock inside the insert's transaction, the
    // key the insert's own; at least one line.
    ProFormaRow add(const NewProForma& p);
    // The same with the fields the edit dialog was left with.
    ProFormaRow add(qint64 studentId, const ProFormaFields& fields);
    // The whole pro-forma as the edit dialog leaves it: fields and lines
    // (lines without a key are added, stored lines missing are deleted).
    ProFormaRow change(qint64 idfp, const ProFormaFields& fields);
    bool remove(qint64 idfp);
    std::optional<ProFormaRow> get(qint64 idfp);
    QList<ProFormaRow> list(qint64 studentId);

    // One line added, changed or deleted; the total follows.
    ProFormaRow addLine(qint64 idfp, const ProFormaLine& line);
    ProFormaRow changeLine(qint64 idfpoz, const ProFormaLine& line);
    ProFormaRow deleteLine(qint64 idfpoz);
    // Every description ever used, for the line dialog's list.
    QStringList descriptions();

    // "Nową...": charges from the lines when the student has none unsettled
    // in the pro-forma's currency, then the match; with one, the payment and
    // its invoice (through the payment service, in the pro-forma's currency),
    // the charges settled and titled with the lines, the parties attached and
    // the pro-forma marked paid, all in one transaction. `chosen` are the
    // charges the clerk completed the payment dialog with (no match). A dry
    // run answers the same and writes nothing.
    ProFormaIssued issue(qint64 idfp, const QList<qint64>& chosen = {}, bool dryRun = false);

    // "Do istniejącej...": the student's invoices to choose from.
    QList<BindableInvoice> bindable(qint64 studentId);
    // Why the chosen invoice cannot take the pro-forma (its number of lines
    // or its amount), empty when it can.
    static QString bindingMismatch(const ProFormaRow& proforma, const BindableInvoice& invoice);
    // The binding: the parties attached to the payment, each charge titled
    // with the description in its position (`descriptions`, default the
    // lines' own), the pro-forma marked paid.
    void bind(qint64 idfp, qint64 idw, const QStringList& descriptions = {});

    static inline const QString gone = QStringLiteral("Faktura pro-forma została w międzyczasie usunięta na innym stanowisku.");
    static inline const QString alreadyPaid =
        QStringLiteral("Faktura pro-forma jest już zapłacona (mogła zostać rozliczona na innym stanowisku).");
    static inline const QString created = QStringLiteral("Faktura utworzona");
    static inline const QString notCreated = QStringLiteral("Faktura NIE utworzona");
    static inline const QString linesDiffer = QStringLiteral("Ilość pozycji na fakturze jest inna, niż na pro-formie");
    static inline const QString valueDiffers = QStringLiteral("Ilość wartość faktury jest inna, niż wartość pro-formy");

private:
    ProFormaRow read(qint64 idfp);
    QList<ProFormaLine> readLines(qint64 idfp);
    void writeLines(qint64 idfp, const QList<ProFormaLine>& lines);
    Money storeTotal(qint64 idfp);
    void checkFields(const ProFormaFields& f);
    qint64 findOrAddParty(const Party& party);
    void attachParties(qint64 idw, const ProFormaRow& p);
    void markPaid(qint64 idfp);
    qint64 studentOfLine(qint64 idfpoz);

    Database& db_;
    QString who_;
};
