#pragma once

#include "core/statements/statement_line.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;
struct StatementLedger;

// The account every loaded statement belongs to: the tuition account, whose
// register is `Wyciagi`.
inline const QString tuitionAccount = QStringLiteral("Wyciagi");

// A statement line some posting recorded (`WyciagiWprowadzone`).
struct PostedMark {
    QString rachunek;
    QDate data;
    QString referencja;
    qint64 idstudenta = 0;
    Money kwota;
    qint64 idw = 0;
    qint64 idwNoty = 0;
    qint64 idPoczekalni = 0;
    QString tytul; // its payment's title
};

// Whether the database keeps posted lines; a shared server schema the
// program does not own has no such table.
bool postedLinesKept(Database& db);

// Gives every line its identity: the bank's reference when the line has one,
// else a digest of the line's text and its place among the file's equal
// lines. `raw` holds the transfer lines as read, `references` their bank
// references, both in the order of `lines`.
void identifyLines(QList<TADane>& lines, const QStringList& raw, const QStringList& references, const QString& rachunek = tuitionAccount);

// The posted lines booked between the two days.
QList<PostedMark> loadPostedMarks(Database& db, const QDate& from, const QDate& to);

// What a posting already did for a statement. A line whose identity is
// recorded is posted (`wprowadzona`, with its payments). Of the remaining
// lines of one student, day and amount, the k-th is held back as perhaps
// entered (`juzWprowadzona`) while at least k transfers of that day and
// amount exist that no recorded line accounts for (from the ledgers) or,
// for lines without a bank reference, that other recorded lines of that
// student, day and amount account for. A rerun of an interrupted posting
// therefore decides each line as the first run did.
void markEnteredLines(QList<TADane>& lines, const QList<PostedMark>& marks, const QHash<qint64, StatementLedger>& ledgers);

// Inside a line's posting transaction: the line's record, if some posting
// (another workstation, an earlier run) has written it meanwhile.
std::optional<PostedMark> findPostedMark(Database& db, const TADane& line);
// The line is the recorded posting's: its payment, note and waiting-room row.
void applyMark(TADane& line, const PostedMark& mark);
// Records a line inside its posting transaction.
void recordPostedLine(Database& db, const TADane& line, const QDate& statementDate, const QString& who);
