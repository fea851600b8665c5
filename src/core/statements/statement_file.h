#pragma once

#include "core/util/money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// The bank's statement file: comma-separated text, one booked transaction a
// line. Functions over values only; the analysis around them reads students
// and charges.

struct StatementText {
    QString text;
    // The bytes were not UTF-8 and were read as Windows-1250, the code page
    // older exports of the bank's electronic banking use.
    bool windows1250 = false;
};

// The file's bytes as text: UTF-16 (little- or big-endian, told by its
// byte-order mark or by where its NUL bytes lie), UTF-8 (a byte-order mark
// dropped), or Windows-1250 when they are not valid UTF-8.
StatementText decodeStatementFile(const QByteArray& bytes);

// Lines ended by CR LF, LF or a lone CR.
QStringList statementLines(const QString& text);

// Only lines of incoming transfers carry this text; headings and balances do not.
bool isTransferLine(const QString& line);

// The fields of one line: the first comma turned into a quote and a comma,
// tripled and doubled quotes collapsed, split on commas with double-quote
// quoting, every remaining quote removed. A field written as two quotes
// alone is an empty field, not the start of a quoted one, so the fields
// after it keep their places.
QStringList statementFields(const QString& line);

// The vertical-bar sub-fields of the description, quotes removed.
QStringList descriptionSubfields(const QString& description);

// The column of the bank's own reference of a transfer ("Numer referencyjny",
// or another bank's transaction number), told by the heading line before
// the first transfer line; -1 when the file carries none.
int referenceColumn(const QStringList& lines);

// One transfer line as read from the file. A line that cannot be read
// whole is kept with `reason` saying why, so the clerk still sees it.
struct TransferLine {
    QString dateText;   // field 0 as the file has it
    QDate date;         // from its characters 1-4, 6-7 and 9-10
    QString wiersz1;    // counterparty text
    QString wiersz2;    // title
    QString amountText; // field 4 with its first full stop made a comma
    Money amount;
    QString reference;  // the bank's reference, when the file has the column
    QString reason;     // empty for a line read whole
    bool valid() const { return reason.isEmpty(); }
};

TransferLine parseTransferLine(const QString& line, int referenceColumn = -1);

// The amount as the line shows it (its first full stop a comma) read into
// `line`; a missing, broken or non-positive amount adds the reason.
void readAmount(TransferLine& line, const QString& amount, QStringList& reasons);
