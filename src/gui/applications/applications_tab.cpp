/*
 * Builds the applications tab: a filter row, a search box and two linked grids, students above and
 * the current student's files below. load fills rows_ and redraws the student grid; changing the
 * current student drives showFiles, which refetches files_, so both lists mirror their grids row
 * for row. Saving, opening files and the batch download go through hooks set in the constructor,
 * which can be replaced afterwards.
 */
#include "gui/applications/applications_tab.h"

#include "core/applications/application_download.h"
#include "core/applications/application_file.h"
#include "core/applications/application_kinds.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/error_log.h"
#include "core/export/workbook_export.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"
#include "core/util/program_folder.h"
#include "gui/applications/download_window.h"
#include "gui/register/register_pages.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// A read-only table with one column per header, whole-row single selection, no row numbers and the
// last column stretched; rows come later from setRowCount.
QTableWidget* grid(const QStringList& headers)
{
    auto* t = new QTableWidget(0, int(headers.size()));
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Puts values[c] into column c; the row must already exist, so callers size the table first.
void setRow(QTableWidget* t, int row, const QStringList& values)
{
    for (int c = 0; c < values.size(); ++c)
        t->setItem(row, c, new QTableWidgetItem(values[c]));
}
}

ApplicationsTab::ApplicationsTab(TdaneDB& data, QWidget* parent) : QWidget(parent), data_(data)
{
    setObjectName(QStringLiteral("tabWnioski"));
    askSaveFile = [this] { return QFileDialog::getSaveFileName(this, WorkbookExport::dialogTitle, QString(), WorkbookExport::dialogFilter); };
    openFile = [](const QString& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    runDialog = [](QDialog& d) { d.exec(); };
    fileFolder = ApplicationFiles::openFolder();
    // Batch downloads go under the writable folder, so a read-only install still has somewhere to
    // store them.
    downloadRoot = writableFolder() + ApplicationDownload::rootName;

    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    rodzaj = new QComboBox;
    rodzaj->setObjectName(QStringLiteral("rodzaj"));
    // Item data 0 stands for every kind; the other entries carry their kind code, which refresh
    // reads back through currentData.
    rodzaj->addItem(QStringLiteral("Wszystkie"), 0);
    for (int code : ApplicationKinds::filterOrder())
        rodzaj->addItem(ApplicationKinds::name(code), code);
    // These dates start a month back, but the constructor's own load ignores them and lists
    // everything.
    stypDateOd = new DateEdit(Clock::today().addMonths(-1));
    stypDateOd->setObjectName(QStringLiteral("stypDateOd"));
    stypDateDo = new DateEdit(Clock::today());
    stypDateDo->setObjectName(QStringLiteral("stypDateDo"));
    szukaj = new QLineEdit;
    szukaj->setObjectName(QStringLiteral("szukaj"));
    szukaj->setPlaceholderText(QStringLiteral("Szukaj (nazwisko lub numer albumu)"));
    odswiez = new QPushButton(QStringLiteral("Odśwież"));
    zapisz = new QPushButton(QStringLiteral("Zapisz"));
    pobierz = new QPushButton(QStringLiteral("Pobierz wnioski"));
    filters->addWidget(new QLabel(QStringLiteral("Rodzaj stypendium")));
    filters->addWidget(rodzaj);
    filters->addWidget(new QLabel(QStringLiteral("Data wysłania od:")));
    filters->addWidget(stypDateOd);
    filters->addWidget(new QLabel(QStringLiteral("do:")));
    filters->addWidget(stypDateDo);
    filters->addWidget(odswiez);
    filters->addStretch();
    filters->addWidget(zapisz);
    filters->addWidget(pobierz);
    layout->addLayout(filters);
    layout->addWidget(szukaj);

    studenci = grid({QStringLiteral("Imię"), QStringLiteral("Nazwisko"), QStringLiteral("Numer albumu"), QStringLiteral("Rodzaj"),
                     QStringLiteral("Konto bankowe")});
    studenci->setObjectName(QStringLiteral("studenci"));
    pliki = grid({QStringLiteral("Data"), QStringLiteral("Plik"), QStringLiteral("Opis"), QStringLiteral("Uwagi")});
    pliki->setObjectName(QStringLiteral("pliki"));
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(studenci);
    split->addWidget(pliki);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    connect(odswiez, &QPushButton::clicked, this, &ApplicationsTab::refresh);
    connect(zapisz, &QPushButton::clicked, this, &ApplicationsTab::exportList);
    connect(pobierz, &QPushButton::clicked, this, &ApplicationsTab::downloadAll);
    connect(szukaj, &QLineEdit::textChanged, this, &ApplicationsTab::locate);
    // Any change of current cell, including those made by load and locate, refreshes the file
    // grid.
    connect(studenci, &QTableWidget::currentCellChanged, this, [this] { showFiles(); });
    connect(studenci, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row >= 0 && row < rows_.size())
            RegisterHooks::goToStudent(this, data_, rows_[row].id, 0);
    });
    connect(pliki, &QTableWidget::cellDoubleClicked, this, &ApplicationsTab::openApplicationFile);

    // The first opening lists every application ever sent.
    load({});
}

// Replaces rows_ and redraws the student grid; a database error is logged, shown and leaves the
// list empty, so the grid never keeps rows from before a failed query.
void ApplicationsTab::load(const ApplicationFilter& filter)
{
    try {
        rows_ = Applications::students(data_.adoc(), filter);
    } catch (const DbError& e) {
        SaveErrorLog(data_.adoc(), e.fullText(), QStringLiteral("ApplicationsTab"), data_.who());
        Messages::error(this, e.message(), QStringLiteral("Stypendium"));
        rows_.clear();
    }
    studenci->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        const auto& r = rows_[i];
        setRow(studenci, i, {r.imie, r.nazwisko, r.numerAlbumu, ApplicationKinds::name(r.rodzaj), r.konto});
    }
    studenci->resizeColumnsToContents();
    // showFiles also runs directly, since with an empty list no cell becomes current and no change
    // signal would clear the file grid.
    if (!rows_.isEmpty())
        studenci->setCurrentCell(0, 0);
    showFiles();
}

void ApplicationsTab::refresh()
{
    const ApplicationFilter filter{rodzaj->currentData().toInt(), stypDateOd->date(), stypDateDo->date()};
    // Missing dates are reported before checkFilter sees the filter; any problem leaves the
    // current list untouched.
    if (!filter.from.isValid() || !filter.to.isValid()) {
        Messages::error(this, QStringLiteral("Podaj obie daty wysłania: od i do."), QStringLiteral("Stypendium"));
        return;
    }
    const QString fault = Applications::checkFilter(filter);
    if (!fault.isEmpty()) {
        Messages::error(this, fault, QStringLiteral("Stypendium"));
        return;
    }
    load(filter);
}

void ApplicationsTab::showFiles()
{
    const int row = studenci->currentRow();
    // Cleared first so no selection, an out-of-range row or a failed query all end with an empty
    // file grid; a database error here is logged but not shown.
    files_.clear();
    if (row >= 0 && row < rows_.size()) {
        try {
            files_ = Applications::files(data_.adoc(), rows_[row].id);
        } catch (const DbError& e) {
            SaveErrorLog(data_.adoc(), e.fullText(), QStringLiteral("ApplicationsTab"), data_.who());
        }
    }
    pliki->setRowCount(int(files_.size()));
    for (int i = 0; i < files_.size(); ++i)
        setRow(pliki, i, {files_[i].date.toString(QStringLiteral("dd.MM.yyyy HH:mm")), files_[i].fileName, files_[i].opis, files_[i].uwagi});
    pliki->resizeColumnsToContents();
}

void ApplicationsTab::locate(const QString& text)
{
    // Only a non-negative index moves the selection; the column stays where it was, or becomes 0
    // when none is current.
    const int at = Applications::locate(rows_, text);
    if (at >= 0)
        studenci->setCurrentCell(at, studenci->currentColumn() < 0 ? 0 : studenci->currentColumn());
}

void ApplicationsTab::openApplicationFile(int row)
{
    const int student = studenci->currentRow();
    // Both rows are checked because files_ belongs to the current student.
    if (row < 0 || row >= files_.size() || student < 0 || student >= rows_.size())
        return;
    // detail goes to the log whatever happens; a non-empty message is shown and stops the open, so
    // only a clean fetch reaches openFile.
    const auto fetched = ApplicationFiles::fetch(rows_[student].id, files_[row].fileName, fileFolder);
    if (!fetched.detail.isEmpty())
        WriteLog(QStringLiteral("Pobieranie pliku wniosku %1 studenta %2: %3").arg(files_[row].fileName).arg(rows_[student].id).arg(fetched.detail));
    if (!fetched.message.isEmpty()) {
        Messages::error(this, fetched.message, QStringLiteral("Stypendium"));
        return;
    }
    openFile(fetched.path);
}

void ApplicationsTab::exportList()
{
    const QString chosen = askSaveFile();
    if (chosen.isEmpty())
        return;
    WorkbookExport::Sheet sheet;
    // Exports what the grid shows rather than rows_: hidden columns are skipped in the header and
    // every row alike so cells stay under their titles, and a missing item becomes an empty cell.
    for (int c = 0; c < studenci->columnCount(); ++c)
        if (!studenci->isColumnHidden(c))
            sheet.columns.append({studenci->horizontalHeaderItem(c)->text()});
    for (int r = 0; r < studenci->rowCount(); ++r) {
        QList<WorkbookExport::Cell> cells;
        for (int c = 0; c < studenci->columnCount(); ++c)
            if (!studenci->isColumnHidden(c))
                cells.append(studenci->item(r, c) ? studenci->item(r, c)->text() : QString());
        sheet.rows.append(cells);
    }
    const QString problem = WorkbookExport::write(WorkbookExport::normaliseFileName(chosen), sheet);
    if (!problem.isEmpty())
        Messages::error(this, problem);
}

void ApplicationsTab::downloadAll()
{
    // Built from the whole current list, not the selection; with no pairs no window opens.
    const QList<DownloadPair> pairs = Applications::downloadPairs(rows_);
    if (pairs.isEmpty())
        return;
    // The window lives on the stack, so runDialog must return only once it has finished, as exec
    // does.
    TfrmStypDownloadFTP window(pairs, downloadRoot, this);
    runDialog(window);
}
