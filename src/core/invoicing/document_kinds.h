#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The kinds of accounting documents, stored as the text of `faktury.status`.
// NULL and the empty text are the same kind (the invoice) everywhere.
enum class DocumentKind { Invoice, Note, Credit, Correction, NoteCorrection };

// "" (invoice), "N", "U", "K", "NK".
QString statusOf(DocumentKind kind);
// The kind a stored status names; surrounding blanks do not count. Any text
// that is not a known mark is read as the invoice, as the system reads it.
DocumentKind kindOfStatus(const QString& status);
// The kind named on the command line or in a picker: "F" (or empty), "N",
// "U", "K", "NK"; no value for anything else.
std::optional<DocumentKind> kindFromMark(const QString& mark);
// The kind of a new payment from `TWplaty::Dodaj`'s one-character status:
// "N" and "U" name their notes, "K" the correction, anything else the invoice.
DocumentKind kindOfNewPayment(const QString& status);

// Corrections take their series year from their own date (`faktury.data`),
// every other kind from the payment date (`wplaty.DataZaplaty`).
bool yearFromDocumentDate(DocumentKind kind);

// The Polish name of the kind; invoices and invoice corrections of 2013 and
// earlier were receipts.
QString kindName(DocumentKind kind, int year);

// "12/4471/P/2024", "3/N/4471/P/2024": the number, the kind's mark, the
// student's album number with "/P", and the series year.
QString fullNumber(int numer, DocumentKind kind, const QString& numerAlbumu, int year);

// One document row of a payment as the view needs it.
struct PaymentDocument {
    qint64 idFaktury = 0;
    QString status; // trimmed
    int numer = 0;
    QDate data;
};

// What the payment view shows around the base document's number: the
// heading above it (no value: keep the last one), the suffix after it and the
// caption of the document (empty: hidden). Checked in the order NK, K, N, U.
struct NumberDisplay {
    std::optional<QString> heading;
    QString suffix;
    QString caption;
};
NumberDisplay numberDisplay(const QList<PaymentDocument>& documents, const QString& numerAlbumu, const QDate& paymentDate);
