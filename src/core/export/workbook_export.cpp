/*
 * Writes a Sheet as an .xlsx workbook with libxlsxwriter. write() builds the workbook in a
 * temporary file in the target's folder and renames it onto the target only after workbook_close
 * succeeds. Row 0 holds the bold column titles, data rows start at row 1, and an optional footer
 * follows after one blank row. Charts read their categories and values from the data rows only.
 * Each Cell alternative is written as its own typed cell, so amounts, dates and numbers stay
 * numeric in the spreadsheet.
 */
#include "core/export/workbook_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <xlsxwriter.h>

namespace WorkbookExport {

// Only the file name is lower-cased and given ".xlsx" when missing. "Raporty/Lista.XLSX" becomes
// "Raporty/lista.xlsx", and "Lista" becomes "lista.xlsx". A bare name has the path ".", so it is
// returned without a folder.
QString normaliseFileName(const QString& chosen)
{
    // Only the name is lower-cased: a folder of another case is another folder.
    const QFileInfo info(chosen);
    QString name = info.fileName().toLower();
    if (!name.endsWith(QStringLiteral(".xlsx")))
        name += QStringLiteral(".xlsx");
    const QString dir = info.path();
    return dir.isEmpty() || dir == QLatin1String(".") ? name : QDir(dir).filePath(name);
}

namespace {
// Maps a column's LCID to an Excel number format. Any code not listed, 1045 included, gets the
// złoty format with the symbol after the amount.
const char* currencyFormat(int lcid)
{
    switch (lcid) {
    case 1031: return "#,##0.00\\ [$€-407]";
    case 1033: return "[$$-409]#,##0.00";
    case 2057: return "[$£-809]#,##0.00";
    default: return "#,##0.00\\ \"zł\"";
    }
}

// Seconds are passed as whole numbers, so milliseconds are dropped.
lxw_datetime toLxw(const QDateTime& moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
}

// A sheet name may not hold []:*?/\ and is at most 31 characters.
QByteArray sheetName(const QString& name)
{
    // Each forbidden character becomes "_", so "a/b" gives "a_b". The cut to 31 counts UTF-16
    // units. A name that ends up empty falls back to "Arkusz1".
    QString clean = name;
    for (QChar ch : QStringLiteral("[]:*?/\\"))
        clean.replace(ch, QLatin1Char('_'));
    clean = clean.left(31);
    return (clean.isEmpty() ? QStringLiteral("Arkusz1") : clean).toUtf8();
}

// Every series covers rows 1 to `lastRow` of its column, and its name comes from the heading cell
// in row 0 of that column. The sheet name passed in must be the cleaned name the worksheet was
// created with, because the ranges refer to the sheet by that name.
lxw_chart* addChart(lxw_workbook* book, const QByteArray& sheet, const Chart& c, lxw_row_t lastRow)
{
    uint8_t type = LXW_CHART_COLUMN;
    switch (c.type) {
    case Chart::Type::Column: type = LXW_CHART_COLUMN; break;
    case Chart::Type::StackedColumn: type = LXW_CHART_COLUMN_STACKED; break;
    case Chart::Type::Bar: type = LXW_CHART_BAR; break;
    case Chart::Type::Line: type = LXW_CHART_LINE; break;
    }
    // Returns nullptr when libxlsxwriter refuses to create the chart. The caller then skips that
    // chart.
    lxw_chart* chart = workbook_add_chart(book, type);
    if (!chart)
        return nullptr;
    const QByteArray title = c.title.toUtf8();
    if (!title.isEmpty())
        chart_title_set_name(chart, title.constData());
    for (int v : c.valueColumns) {
        lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(series, sheet.constData(), 1, lxw_col_t(c.categoryColumn), lastRow, lxw_col_t(c.categoryColumn));
        chart_series_set_values(series, sheet.constData(), 1, lxw_col_t(v), lastRow, lxw_col_t(v));
        chart_series_set_name_range(series, sheet.constData(), 0, lxw_col_t(v));
    }
    // With no series, or only one, the legend is hidden.
    if (c.valueColumns.size() < 2)
        chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    return chart;
}
}

QString write(const QString& path, const Sheet& sheet)
{
    // Built once and returned at every exit that fails.
    const QString failure = QStringLiteral("Nie udało się zapisać pliku %1.").arg(QDir::toNativeSeparators(path));
    const QFileInfo target(path);
    QDir().mkpath(target.absolutePath());
    // Written beside the target first, so a failure never leaves half a workbook under its name.
    QTemporaryFile partial(target.absolutePath() + QStringLiteral("/.eksport-XXXXXX.xlsx"));
    if (!partial.open())
        return failure;
    // Opening the temporary file only reserves a unique name. It is closed so libxlsxwriter can
    // create the file itself. Until setAutoRemove(false) runs, the QTemporaryFile removes that
    // path when it goes out of scope, so every early return cleans up the partial file.
    const QByteArray partialPath = QFile::encodeName(partial.fileName());
    partial.close();

    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // rows go to disk as written: a register-sized grid stays small in memory
    // A null tmpdir lets libxlsxwriter keep its constant-memory row files in its default temporary
    // folder.
    options.tmpdir = nullptr;
    lxw_workbook* book = workbook_new_opt(partialPath.constData(), &options);
    if (!book)
        return failure;
    const QByteArray name = sheetName(sheet.name);
    lxw_worksheet* ws = workbook_add_worksheet(book, name.constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* day = workbook_add_format(book);
    format_set_num_format(day, "dd.mm.yyyy");
    lxw_format* moment = workbook_add_format(book);
    format_set_num_format(moment, "dd.mm.yyyy hh:mm");
    // One currency format per column, kept at the same index as the column, so a data amount takes
    // the format of its own column.
    QList<lxw_format*> money;
    for (const Column& c : sheet.columns) {
        lxw_format* f = workbook_add_format(book);
        format_set_num_format(f, currencyFormat(c.lcid));
        money.append(f);
    }

    for (int c = 0; c < sheet.columns.size(); ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), sheet.columns[c].title.toUtf8().constData(), bold);
        // Every titled column is set to width 16.
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 16, nullptr);
    }
    lxw_format* plain = workbook_add_format(book);
    format_set_num_format(plain, "0.00");
    lxw_row_t r = 1;
    // Writes one row at index `r` and then advances `r`, even for an empty row. Empty strings,
    // invalid dates and std::monostate leave the cell blank.
    const auto writeRow = [&](const QList<Cell>& row, bool footer) {
        for (int c = 0; c < row.size(); ++c) {
            const lxw_col_t col = lxw_col_t(c);
            const Cell& cell = row[c];
            if (const auto* text = std::get_if<QString>(&cell)) {
                if (!text->isEmpty())
                    worksheet_write_string(ws, r, col, text->toUtf8().constData(), nullptr);
            } else if (const auto* amount = std::get_if<Money>(&cell)) {
                // Footer amounts use the plain "0.00" format. A data amount in a column beyond
                // `columns` takes the first column's format, or none when there are no columns.
                lxw_format* f = footer ? plain : c < money.size() ? money[c] : money.value(0);
                // Money is turned into a double by dividing its integer units by Money::Scale.
                worksheet_write_number(ws, r, col, double(amount->units()) / double(Money::Scale), f);
            } else if (const auto* d = std::get_if<QDate>(&cell)) {
                if (d->isValid()) {
                    lxw_datetime dt = toLxw(QDateTime(*d, QTime(0, 0)));
                    worksheet_write_datetime(ws, r, col, &dt, day);
                }
            } else if (const auto* m = std::get_if<QDateTime>(&cell)) {
                if (m->isValid()) {
                    lxw_datetime dt = toLxw(*m);
                    worksheet_write_datetime(ws, r, col, &dt, moment);
                }
            } else if (const auto* n = std::get_if<qint64>(&cell)) {
                worksheet_write_number(ws, r, col, double(*n), nullptr);
            } else if (const auto* x = std::get_if<double>(&cell)) {
                worksheet_write_number(ws, r, col, *x, nullptr);
            } else if (const auto* b = std::get_if<bool>(&cell)) {
                worksheet_write_string(ws, r, col, *b ? "Tak" : "Nie", nullptr);
            }
        }
        ++r;
    };
    for (const QList<Cell>& row : sheet.rows)
        writeRow(row, false);
    // After three data rows `r` is 4, so `lastDataRow` is 3 and the charts cover rows 1 to 3.
    const lxw_row_t lastDataRow = r - 1;
    if (!sheet.footer.isEmpty()) {
        // Skips one row, leaving a blank line between the data and the footer.
        ++r;
        for (const QList<Cell>& row : sheet.footer)
            writeRow(row, true);
    }
    // Charts are added only when there are data rows. With no rows, `lastDataRow` would be the
    // heading row.
    if (!sheet.rows.isEmpty()) {
        // Charts beside the data, to the right of the last column.
        lxw_row_t place = 1;
        for (const Chart& c : sheet.charts) {
            if (lxw_chart* chart = addChart(book, name, c, lastDataRow)) {
                // Charts start one column past the last data column, leaving one empty column
                // between. Each new chart is placed 18 rows below the previous one.
                worksheet_insert_chart(ws, place, lxw_col_t(sheet.columns.size() + 1), chart);
                place += 18;
            }
        }
    }
    // workbook_close is the call that actually writes the file, so its result decides success.
    if (workbook_close(book) != LXW_NO_ERROR)
        return failure;
    // QFile::rename does not replace an existing file, so the old target is removed first.
    QFile::remove(path);
    if (!QFile::rename(partial.fileName(), path))
        return failure;
    // Once the rename succeeds, the temporary name no longer exists, and auto-removal is turned
    // off.
    partial.setAutoRemove(false);
    return {};
}
}
