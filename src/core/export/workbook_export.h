#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <variant>

// A grid written as a real .xlsx workbook: one sheet, a bold heading row and
// typed cells, so a spreadsheet sums the amounts and sorts the dates.
namespace WorkbookExport {

using Cell = std::variant<std::monostate, QString, Money, QDate, QDateTime, qint64, double, bool>;

struct Column {
    QString title;
    // The currency an amount column is shown in (1045 złoty, 1031 euro,
    // 1033 dollar); other cells ignore it.
    int lcid = 1045;
};

// A native spreadsheet chart beside the data: categories from one column,
// one series per value column, over every data row.
struct Chart {
    enum class Type { Column, StackedColumn, Bar, Line };
    Type type = Type::Column;
    QString title;
    int categoryColumn = 0;
    QList<int> valueColumns;
};

struct Sheet {
    QString name = QStringLiteral("Arkusz1");
    QList<Column> columns;
    QList<QList<Cell>> rows;
    // Lines under the data after one empty row (totals); amounts there are
    // plain numbers.
    QList<QList<Cell>> footer;
    QList<Chart> charts;
};

// The save dialog's rules: lower case, ".xlsx" appended when missing.
QString normaliseFileName(const QString& chosen);

// The dialog that asks for the file.
inline const QString dialogTitle = QStringLiteral("Eksport do MS Excel");
inline const QString dialogFilter = QStringLiteral("Pliki MS Excel (*.xlsx)");

// Writes the sheet to `path`; returns the Polish failure, empty when written.
// The file appears whole or not at all.
QString write(const QString& path, const Sheet& sheet);
}
