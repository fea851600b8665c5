#pragma once

#include "core/reports/report_values.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The financial report of issued documents and their payments: which
// documents of a kind fall in a period, their lines and the sums per
// currency. Reads only.
namespace FinancialReport {

enum class Kind { Faktura, Korekta, NotaOdsetkowa, NotaKorekta, Uznanie };
// "Faktura", "Korekta", ... as the page lists them.
QString kindCaption(Kind kind);
// The document's `status` for the kind: "", "K", "N", "NK", "U".
QString kindStatus(Kind kind);
// F, K, N, NK, U (the command line's spelling); nullopt for anything else.
std::optional<Kind> kindFromStatus(const QString& status);

enum class Split { None, Day, Month };

// The tranche choice of "Kompensata".
struct TrancheChoice {
    enum class Mode { Any, Ministry, Trvm, One } mode = Mode::Any;
    qint64 idtranszy = 0; // Mode::One
    QString caption;      // as the list shows it: "Dowolna", "Tylko MENiS/MEiN", ...
};

struct Filter {
    QDate from, to;
    Kind kind = Kind::Faktura;
    QString method;      // empty: "Dowolny"; else "Przelew", "Gotówka", "Kompensata"
    TrancheChoice tranche;
    qint64 branch = 0;   // miasta.id; 0: "Każde"
    int currency = 0;    // 1045, 1031, ...; 0: every currency, each summed apart
    bool shortForm = false;
    bool printDates = false;
};

struct Row {
    qint64 idw = 0;
    qint64 idFaktury = 0;
    int numer = 0;
    QString status;
    QString name;   // imie + " " + nazwisko
    QString title;  // Tytulem, or the refund title of a correction
    QDate day;      // the date the kind is selected by (payment or document date)
    QDate datazaplaty;
    Money printed;  // the line's amount: the payment, or a correction's refund
    Money counted;  // what it adds to the sum: negative for corrections
    int lcid = 1045;
};

struct Result {
    QList<Row> rows;
    Reports::CurrencySums sums;
    int count() const { return int(rows.size()); }
};

// The rows of the filter's period, ordered by number. Throws DbError.
Result build(Database& db, const Filter& filter);

// One part of a split report: a day or a calendar month and its rows.
struct Part {
    QDate first, last;
    Result result;
};
// "Osobny na każdy dzień": every day of the period that has an included
// document. "Osobny na każdy miesiąc": every calendar month from the first
// day's to the last day's, whole, empty months included. One query each.
QList<Part> buildSplit(Database& db, const Filter& filter, Split split);

// The report's text lines as printed (header, lines, closing) for one part.
QString heading(const Filter& filter);
QStringList lines(const Filter& filter, const Result& result);
QStringList headerLines(const Filter& filter);
QStringList closingLines(const Result& result);
// The month list of "Osobny na każdy miesiąc": "Listopad - 120,00 zł".
QString monthListTitle(const Filter& filter);
QStringList monthListLines(const QList<Part>& months);
}
