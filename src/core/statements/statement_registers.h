#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;

// The statement registers: one table per bank account of the university,
// one row per stored statement with its day, the bank's page or file, and
// the statement's value.
struct StatementRegister {
    QString table;        // `Wyciagi`, `WyciagUnia`, ...
    QString caption;      // the tab's caption
    QString yearSelector; // the object name of the tab's year selector
};

namespace StatementRegisters {
// The eleven registers in the order of their tabs; `Wyciagi` first.
const QList<StatementRegister>& all();
// The register of `table` (any letter case), or nullptr: a table name from
// outside reaches SQL only as one of these.
const StatementRegister* find(const QString& table);
// The tuition account's register, whose value the statement window edits.
const StatementRegister& wyciagi();
// "Wyciągi - konto podyplomowe": the `Wyciagi` tab once the page has opened.
inline const QString wyciagiOpenCaption = QStringLiteral("Wyciągi - konto podyplomowe");
// Whether the tab stays shown when the page opens (the others are hidden).
bool shownOnOpen(const StatementRegister& reg);

constexpr int firstYear = 2005;
// The years a register's year selector offers: 2005 up to this year.
QList<int> years();
}

struct StatementRegisterRow {
    qint64 id = 0;
    QDate data;
    QString numer;
    std::optional<Money> wartosc; // none while not set
    QString uwagi;
    bool isNew = false;  // stored in the bank's newer page layout
    bool hasPage = false; // the bank's page rendering is stored (`wyciag`)
};

// The rows of one register dated in `year`, by day. Throws DbError.
QList<StatementRegisterRow> statementRegisterRows(Database& db, const StatementRegister& reg, int year);
// Deletes one row; false when it was gone already. Throws DbError.
bool deleteStatementRegisterRow(Database& db, const StatementRegister& reg, qint64 id);

// "Wartość": the value of a `Wyciagi` row and the note on its change.
struct StatementValue {
    std::optional<Money> wartosc;
    QString uwagi;
    QDate data;
};
// None when the row does not exist. Throws DbError.
std::optional<StatementValue> readStatementValue(Database& db, qint64 wyciagiId);
// Stores the value and the note; false when the row was deleted meanwhile.
bool changeStatementValue(Database& db, qint64 wyciagiId, const Money& wartosc, const QString& uwagi);

// The statement's value as its stored page gives it: field 10 of the first
// line, split as the bank's comma files are, read as a decimal. None when
// that field is not an amount: a guessed value would hide a real difference.
std::optional<Money> statementValueFromPage(const QString& wyciag);
// Gives every `Wyciagi` row of `year` without a value the value its page
// gives; returns how many got one. Throws DbError.
int fillMissingStatementValues(Database& db, int year);

// "Wyciągi niespójne": a day whose `Wyciagi` value differs from the sum of
// the transfer payments dated that day that carry an ordinary document or an
// interest note.
struct InconsistentStatementDay {
    QDate day;
    Money wartosc;   // the day's register value
    Money transfers; // the day's transfers
};
// The inconsistent days of `year`, by day. A day whose register rows have no
// value is not judged; a day with a value and no transfers is listed.
// Throws DbError.
QList<InconsistentStatementDay> inconsistentStatementDays(Database& db, int year);
