#pragma once

#include "core/util/money.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One prepared transfer of a user's batch (`BGK2`).
struct TransferRow {
    qint64 id = 0;
    QString data; // execution day, "yyyy-mm-dd"
    Money kwota;
    QString odbiorca;
    QString rachunekO; // recipient's account, as typed (grouped or not)
    QString rachunekN; // ordering account
    QString tytul;
    bool operator==(const TransferRow&) const = default;
};

// The bank's transfer file: one payment-order record "110" a line, comma
// separated, texts in double quotes, Windows-1250, lines ended by CR LF.
// Functions over values only.
namespace TransferFile {
// The bank takes a title as at most four lines of 35 characters.
constexpr int titlePieceLength = 35;
constexpr int titleMaxLength = 4 * titlePieceLength;

// The title cut into pieces of 35 characters joined by '|'.
QString cutTitle(const QString& title);
// The 26 digits of a valid domestic account ("PL" and spaces dropped), empty
// for anything SprawdzRachunek refuses.
QString accountDigits(const QString& account);
// What makes an amount unfit for a transfer: zero, negative, a fraction of a
// grosz. Empty when it is fit.
QString amountProblem(const Money& amount);
// Everything that would make the bank reject the record or pay the wrong
// person, one Polish phrase each; empty for a row fit for the file.
QStringList rowProblems(const TransferRow& row);
// Problems of the ordering party's name (field 8), which every record carries.
QStringList orderingNameProblems(const QString& name);

// The record of a row fit for the file, without its line end.
QString record(const TransferRow& row, const QString& orderingName);
// The whole file of rows fit for it.
QByteArray fileBytes(const QList<TransferRow>& rows, const QString& orderingName);

// A file's bytes as text: UTF-8 (a byte-order mark dropped), or Windows-1250
// when they are not valid UTF-8.
QString decode(const QByteArray& bytes);

struct ReadResult {
    QList<TransferRow> rows;
    QString error; // names the line; empty when every line was read
    bool ok() const { return error.isEmpty(); }
};
// "Otwórz": a file the bank takes (or this program wrote) read back into
// rows. The whole file or nothing: the first bad line is named.
ReadResult readTransferFile(const QByteArray& bytes);

// An amount of a payee list: spaces and "zł" dropped, ',' or '.' before
// the grosze. No value when it cannot be read.
std::optional<Money> parsePayeeAmount(const QString& text);
// "Importuj": lines "first name;surname;account;amount", each a transfer on
// `data` from `orderingAccount` with `title`. The whole list or nothing.
ReadResult readPayeeList(const QByteArray& bytes, const QString& data, const QString& orderingAccount, const QString& title);
}
