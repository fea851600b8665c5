#pragma once

#include "core/invoicing/invoice_seller.h"
#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

class Database;

// A payment whose document cannot be printed, with the Polish reason.
class InvoiceRefused : public std::runtime_error {
public:
    explicit InvoiceRefused(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Normal: the payment's invoice, interest note or credit note. Duplicate: the
// same with the duplicate's title line. Correction: the base routine on the
// payment's correction document. Dispatch: the normal print, made to be
// mailed, with no printer dialog.
enum class InvoicePrintMode { Normal, Duplicate, Correction, Dispatch };

struct InvoicePrintOptions {
    InvoicePrintMode mode = InvoicePrintMode::Normal;
    bool poprzednieNazwisko = false; // the menu's "Poprzednie nazwisko"
    QString login;                   // the logged-in user
    QString displayName;
};

struct InvoiceLine {
    QString title;
    Money kwota; // the line's value
    int lcid = 1045;
    // A correction prints each charge as three rows, "Przed korektą", "Po
    // korekcie" and "Różnica", only the first numbered; a pro-forma line
    // has a quantity and a price of one.
    QString label;
    QString quantity = QStringLiteral("1");
    std::optional<Money> unitPrice; // none: `kwota`
    bool numbered = true;
};

struct InvoiceParty {
    QString heading;
    QStringList lines; // four lines, some possibly empty
};

// Everything one printed invoice shows, the print-time rules applied.
struct InvoicePrint {
    qint64 idw = 0;
    QString fullNumber;   // "7/N/4471/P/2024"
    QString titleLine;    // "Faktura numer: 7/N/4471/P/2024"
    QString subtitle = QStringLiteral("Invoice "); // a correction names the corrected document
    QString reasonLine;   // a correction's "Podstawa korekty: ..."
    QDateTime issued;     // wplaty.DataWystawieniaFaktury as stored
    QString placeAndDate; // "Kraków, 5 marca 2025 r."
    QString deliveryDate; // "4 marca 2025 r."
    QString paymentMethod;
    bool payerAndRecipient = false;
    InvoiceParty buyer; // the single buyer, or the payer
    InvoiceParty recipient;
    QList<InvoiceLine> lines;
    Money total;
    int totalsLcid = 1045;
    QString dueLabel = QStringLiteral("Do zapłaty:");
    QString paidLeft;
    QString wordsPl;
    QString wordsEn;
    QString account;
    bool bankLines = false; // US-dollar documents name the bank and its SWIFT
    QString issuer;
    InvoiceSeller seller;
};

// The name of a document's PDF, made of its full number ("7/N/4471/P/2024"
// -> "7_N_4471_P_2024.pdf"): every character but letters, digits, "_" and
// "-" becomes "_", so nothing from the album number can leave the folder.
QString invoiceFileName(const QString& fullNumber);

// Gathers one payment's document for printing. The first print fixes the
// payment's issue date: it is written only while still empty and read back,
// so that two workstations printing at once print the same date. Throws
// InvoiceRefused (no payment, no document of the mode, a party that does not
// exist, lines in different currencies) or DbError.
InvoicePrint gatherInvoice(Database& db, qint64 idw, const InvoicePrintOptions& options, const InvoiceSeller& seller);

// The full number of the payment's base document ("7/N/4471/P/2024"), read
// without printing anything. Throws InvoiceRefused or DbError.
QString baseDocumentNumber(Database& db, qint64 idw);

// Writes the issue date unless one is there; returns the stored one.
QDateTime fixIssueDate(Database& db, qint64 idw, const QDateTime& now);
