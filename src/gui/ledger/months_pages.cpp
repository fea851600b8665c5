/*
 * Two month-list widgets share a few helpers: a read-only single-row-selection grid, cells that
 * carry a key in `Qt::UserRole`, and a padlock icon drawn in code. `OfficeMonthsPage` reloads one
 * year's office months through `rebuildOfficeMonths` each time it is shown or the year changes. It
 * keeps the same month selected across reloads and closes or reopens months through
 * `setOfficeMonthClosed`, rebuilding after each. `StudentMonthsTab` lists one student's months
 * keyed by year and month, and closes or reopens them singly or all at once. In both classes
 * `refreshState` enables the buttons from the closed flag stored on the current row. A static list
 * of live office pages answers `operatorMode()`.
 */
#include "gui/ledger/months_pages.h"

#include "core/data/currency.h"
#include "core/data/db_error.h"
#include "core/ledger/months.h"
#include "core/util/clock.h"
#include "gui/reports/reports_tabs.h"
#include "gui/widgets/message_box.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// `QPointer` entries turn null when their page is destroyed, so the list never dangles. Entries
// are never removed, which is why readers skip the null ones.
QList<QPointer<OfficeMonthsPage>>& livePages()
{
    static QList<QPointer<OfficeMonthsPage>> pages;
    return pages;
}

QTableWidget* monthGrid(QWidget* parent, const QStringList& headers)
{
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// The key is attached only when one is given. Later code reads it back from `Qt::UserRole` rather
// than parsing the visible text.
QTableWidgetItem* cell(const QString& text, const QVariant& key = {})
{
    auto* item = new QTableWidgetItem(text);
    if (key.isValid())
        item->setData(Qt::UserRole, key);
    return item;
}

QTableWidgetItem* amountCell(const Money& amount)
{
    QTableWidgetItem* item = cell(CurrFormatFromLCID(1045, amount));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The padlock that marks a closed month, drawn so that no picture file is needed.
QIcon lockIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 20), 1.6));
    // Qt angles are in sixteenths of a degree, so `180 * 16` draws a half circle: the shackle's
    // top above the two short legs.
    p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
    p.drawLine(QPointF(4.5, 6), QPointF(4.5, 8));
    p.drawLine(QPointF(11.5, 6), QPointF(11.5, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 150, 30));
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
    return QIcon(pixmap);
}
}

OfficeMonthsPage::OfficeMonthsPage(Database& db, QWidget* parent) : QWidget(parent), db_(db)
{
    setObjectName(QStringLiteral("bilans"));
    // Registers the page so the static `operatorMode()` can inspect its open button.
    livePages().append(this);
    year_ = new QSpinBox(this);
    year_->setRange(1990, 2100);
    // If today's year falls outside 1990–2100, the spin box clamps it to the nearer bound.
    year_->setValue(Clock::today().year());
    grid_ = monthGrid(this, {QStringLiteral("Miesiąc"), QStringLiteral("Rok"), QStringLiteral("Zamknięty"), QStringLiteral("Gotówka"),
                             QStringLiteral("Przelew"), QStringLiteral("Kompensata")});
    close_ = new QPushButton(QStringLiteral("Zamknij miesiąc"), this);
    open_ = new QPushButton(QStringLiteral("Otwórz miesiąc"), this);
    // The open button starts hidden and nothing in this file shows it. `operatorMode()` reports
    // true only when some live page has it visible.
    open_->hide();
    print_ = new QPushButton(QStringLiteral("Drukuj..."), this);
    closed_ = new QLabel(monthAlreadyClosedLabel, this);
    closed_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lock_ = new QLabel(this);
    lock_->setPixmap(lockIcon().pixmap(16, 16));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Rok:"), this));
    top->addWidget(year_);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(close_);
    buttons->addWidget(open_);
    buttons->addWidget(print_);
    buttons->addStretch();
    buttons->addWidget(lock_);
    buttons->addWidget(closed_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Bilans miesięczny"), this));
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    // The constructor loads no months itself; the grid fills on `showEvent` or a year change.
    // Until then the `refreshState` call at the end disables both buttons because there is no row.
    connect(year_, &QSpinBox::valueChanged, this, &OfficeMonthsPage::rebuild);
    connect(grid_, &QTableWidget::itemSelectionChanged, this, &OfficeMonthsPage::refreshState);
    connect(close_, &QPushButton::clicked, this, &OfficeMonthsPage::closeSelected);
    connect(open_, &QPushButton::clicked, this, &OfficeMonthsPage::openSelected);
    connect(print_, &QPushButton::clicked, this, [this] { printYearlyBalance(this, db_, year_->value()); });
    refreshState();
}

bool OfficeMonthsPage::operatorMode()
{
    for (const QPointer<OfficeMonthsPage>& page : livePages())
        if (page && !page->open_->isHidden())
            return true;
    return false;
}

void OfficeMonthsPage::showEvent(QShowEvent* event)
{
    // Reloading on every show keeps the grid in step with changes made elsewhere while the page
    // was hidden.
    rebuild();
    QWidget::showEvent(event);
}

void OfficeMonthsPage::rebuild()
{
    // The month number is saved before the grid is cleared, so the selection follows the month
    // rather than the row position. For example, if March (3) was selected, the row whose key is 3
    // is selected again.
    const int keep = selectedMonth();
    QList<OfficeMonth> months;
    try {
        months = rebuildOfficeMonths(db_, year_->value());
    } catch (const DbError& e) {
        Messages::error(this, e.message());
        // After a database error the grid is emptied, so no month is selected and both buttons are
        // disabled.
        months = {};
    }
    grid_->setRowCount(0);
    for (const OfficeMonth& m : months) {
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        grid_->setItem(row, 0, cell(monthName(m.miesiac), m.miesiac));
        grid_->setItem(row, 1, cell(QString::number(m.rok)));
        QTableWidgetItem* closed = cell(m.zamkniety ? QStringLiteral("Tak") : QStringLiteral("Nie"), m.zamkniety);
        if (m.zamkniety)
            closed->setIcon(lockIcon());
        grid_->setItem(row, 2, closed);
        grid_->setItem(row, 3, amountCell(m.sumag));
        grid_->setItem(row, 4, amountCell(m.sumap));
        grid_->setItem(row, 5, amountCell(m.sumak));
        if (m.miesiac == keep)
            grid_->selectRow(row);
    }
    refreshState();
}

int OfficeMonthsPage::selectedMonth() const
{
    const int row = grid_->currentRow();
    // Returns the month key of the current row, or 0 when there is no row. `closeSelected` and
    // `openSelected` treat 0 as nothing selected.
    return row >= 0 && grid_->item(row, 0) ? grid_->item(row, 0)->data(Qt::UserRole).toInt() : 0;
}

void OfficeMonthsPage::refreshState()
{
    const int row = grid_->currentRow();
    // The state comes from the bool stored on the "Zamknięty" cell, not from its "Tak"/"Nie" text.
    const bool closed = row >= 0 && grid_->item(row, 2) && grid_->item(row, 2)->data(Qt::UserRole).toBool();
    closed_->setVisible(closed);
    lock_->setVisible(closed);
    close_->setEnabled(row >= 0 && !closed);
    open_->setEnabled(row >= 0 && closed);
}

void OfficeMonthsPage::closeSelected()
{
    const int month = selectedMonth();
    // Only closing asks for confirmation; `openSelected` acts at once.
    if (month == 0 || !Messages::confirm(this, closeMonthQuestion))
        return;
    try {
        setOfficeMonthClosed(db_, year_->value(), month, true);
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
    // Runs after an error as well, so the grid shows what the database now holds.
    rebuild();
}

void OfficeMonthsPage::openSelected()
{
    const int month = selectedMonth();
    if (month == 0)
        return;
    try {
        setOfficeMonthClosed(db_, year_->value(), month, false);
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
    rebuild();
}

// The tab starts with `student_` at 0 and an empty grid until `setStudent` is called.
StudentMonthsTab::StudentMonthsTab(Database& db, QString who, QWidget* parent) : QWidget(parent), db_(db), who_(std::move(who))
{
    setObjectName(QStringLiteral("tab_miesiace"));
    grid_ = monthGrid(this, {QStringLiteral("Miesiąc"), QStringLiteral("Rok"), QStringLiteral("Zamknięty")});
    close_ = new QPushButton(QStringLiteral("Zamknij miesiąc"), this);
    open_ = new QPushButton(QStringLiteral("Otwórz miesiąc"), this);
    closeAll_ = new QPushButton(QStringLiteral("Zamknij wszystkie"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(close_);
    buttons->addWidget(open_);
    buttons->addWidget(closeAll_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    connect(grid_, &QTableWidget::itemSelectionChanged, this, &StudentMonthsTab::refreshState);
    connect(close_, &QPushButton::clicked, this, [this] { setSelected(true); });
    connect(open_, &QPushButton::clicked, this, [this] { setSelected(false); });
    // The button is enabled only when a student is set and rows exist, so `student_` here is above
    // 0.
    connect(closeAll_, &QPushButton::clicked, this, [this] {
        try {
            closeAllStudentMonths(db_, who_, student_);
        } catch (const DbError& e) {
            Messages::error(this, e.message());
        }
        rebuild();
    });
    refreshState();
}

void StudentMonthsTab::setStudent(qint64 studentId)
{
    // The row index is kept only when the same student is set again. With a different student, -1
    // means no row is reselected. The reselect goes by position, so row 2 stays row 2 if the list
    // still has that many rows.
    const int keep = studentId == student_ ? grid_->currentRow() : -1;
    student_ = studentId;
    rebuild();
    if (keep >= 0 && keep < grid_->rowCount())
        grid_->selectRow(keep);
}

void StudentMonthsTab::rebuild()
{
    grid_->setRowCount(0);
    // `studentMonths` is called outside any try block here, so a `DbError` from it leaves this
    // method and its callers.
    if (student_ > 0)
        for (const StudentMonth& m : studentMonths(db_, student_)) {
            const int row = grid_->rowCount();
            grid_->insertRow(row);
            // The key is a list `[rok, miesiac]`, which `setSelected` unpacks as year, then month.
            grid_->setItem(row, 0, cell(monthName(m.miesiac), QVariantList{m.rok, m.miesiac}));
            grid_->setItem(row, 1, cell(QString::number(m.rok)));
            grid_->setItem(row, 2, cell(m.zamkniety ? QStringLiteral("TAK") : QStringLiteral("NIE"), m.zamkniety));
        }
    refreshState();
}

void StudentMonthsTab::refreshState()
{
    const int row = grid_->currentRow();
    const bool closed = row >= 0 && grid_->item(row, 2) && grid_->item(row, 2)->data(Qt::UserRole).toBool();
    close_->setEnabled(row >= 0 && !closed);
    open_->setEnabled(row >= 0 && closed);
    // "Zamknij wszystkie" needs a student and at least one listed month.
    closeAll_->setEnabled(student_ > 0 && grid_->rowCount() > 0);
}

void StudentMonthsTab::setSelected(bool closed)
{
    const int row = grid_->currentRow();
    if (row < 0)
        return;
    // `key[0]` is the year and `key[1]` is the month, in the order written by `rebuild`.
    const QVariantList key = grid_->item(row, 0)->data(Qt::UserRole).toList();
    try {
        setStudentMonthClosed(db_, who_, student_, key[0].toInt(), key[1].toInt(), closed);
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
    rebuild();
    // The same row position is selected again after the rebuild, so the user stays on the line
    // they just changed.
    grid_->selectRow(row);
}
