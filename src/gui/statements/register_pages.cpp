/*
 * Builds the statement-register tabs of the "bilans" sheets and the tab that lists inconsistent
 * statements, and connects their widgets to the register models. Each StatementRegisterTab owns a
 * StatementRegisterModel and reads the selected year's rows through reopen, either the first time
 * it is shown or when the year changes. Its buttons follow the current row, and the delete, show
 * and value actions all work on that row's id. addStatementRegisterTabs creates one tab per
 * register plus the inconsistency tab, then attaches a RegisterPagesOpener that handles the
 * sheets' Show events: it relabels and hides tabs, fills this year's missing values, and rereads
 * the first register tab and the inconsistency list.
 */
#include "gui/statements/register_pages.h"

#include "core/data/db_error.h"
#include "core/statements/statement_page_view.h"
#include "core/statements/statement_register_models.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"
#include "gui/statements/statement_value_dialog.h"
#include "gui/widgets/message_box.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Each item's text is the year and its user data is the year as an int. Callers read the data, not
// the text. If years() is empty, index -1 stays selected, and currentData().toInt() then gives 0.
QComboBox* yearSelector(QWidget* parent, const QString& objectName)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    for (int year : StatementRegisters::years())
        box->addItem(QString::number(year), year);
    box->setCurrentIndex(box->count() - 1); // this year
    return box;
}

// The grid is read-only and selects single rows, so currentIndex().row() names at most one
// statement for the tab's actions.
QTableView* registerGrid(QWidget* parent, QAbstractItemModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // A year holds a few hundred statements at most: columns fit their texts.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The last column takes the width left over, so the grid has no empty band at its right edge.
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Runs the page's opening steps each time the "bilans" sheets are shown.
class RegisterPagesOpener : public QObject {
public:
    // The opener is parented to the sheets, so it is destroyed with them. The tabs it points to
    // were added to the same sheets.
    RegisterPagesOpener(QTabWidget* sheets, Database& db, StatementRegisterTab* wyciagi, InconsistentStatementsTab* inconsistent)
        : QObject(sheets), sheets_(sheets), db_(db), wyciagi_(wyciagi), inconsistent_(inconsistent)
    {
        sheets->installEventFilter(this);
    }

    // The filter only observes: returning false lets the Show event reach the tab widget as usual.
    // Show arrives every time the sheets become visible, so open runs on each visit to the page.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == sheets_ && event->type() == QEvent::Show)
            open();
        return false;
    }

private:
    // Order matters here. Values are filled before any reading, so the register grid shows the
    // filled values.
    void open()
    {
        // Only StatementRegisterTab pages pass the cast. The office months page and the
        // inconsistency tab are skipped.
        for (int i = 0; i < sheets_->count(); ++i) {
            auto* tab = qobject_cast<StatementRegisterTab*>(sheets_->widget(i));
            if (!tab)
                continue;
            const StatementRegister& reg = tab->model()->statementRegister();
            // The Wyciagi register is recognised by its table name, not by its tab position.
            if (reg.table == StatementRegisters::wyciagi().table)
                sheets_->setTabText(i, StatementRegisters::wyciagiOpenCaption);
            sheets_->setTabVisible(i, StatementRegisters::shownOnOpen(reg));
        }
        int filled = 0;
        // A DbError leaves filled at 0 and is shown, but the rereads below still run.
        try {
            filled = fillMissingStatementValues(db_, Clock::today().year());
        } catch (const DbError& e) {
            Messages::error(sheets_, e.message());
        }
        // The tab may already have read its rows in its own showEvent. A reread is needed only
        // when filling changed values or the model was never opened.
        if (filled > 0 || !wyciagi_->model()->isOpen())
            wyciagi_->reopen();
        // The inconsistency list has no open check and is reread on every visit.
        inconsistent_->reopen();
    }

    QTabWidget* sheets_;
    Database& db_;
    StatementRegisterTab* wyciagi_;
    InconsistentStatementsTab* inconsistent_;
};
}

// The tab's object name is the register's table name, and the year box name also comes from the
// register, so each tab's widgets carry names from its own register.
StatementRegisterTab::StatementRegisterTab(Database& db, const StatementRegister& reg, QWidget* parent)
    : QWidget(parent), db_(db), model_(new StatementRegisterModel(db, reg, this))
{
    setObjectName(reg.table);
    year_ = yearSelector(this, reg.yearSelector);
    grid_ = registerGrid(this, model_);
    delete_ = new QPushButton(QStringLiteral("Usuń"), this);
    show_ = new QPushButton(QStringLiteral("Pokaż"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Rok:"), this));
    top->addWidget(year_);
    // Only the Wyciagi register gets the loading label. On every other tab loading_ stays nullptr,
    // which reopen checks.
    if (reg.table == StatementRegisters::wyciagi().table) {
        loading_ = new QLabel(QStringLiteral("Pobieram wyciągi..."), this);
        loading_->hide();
        top->addWidget(loading_);
    }
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(delete_);
    buttons->addWidget(show_);
    // Likewise, only Wyciagi gets "Zmień wartość". Elsewhere value_ stays nullptr, and
    // refreshState tests for it.
    if (reg.table == StatementRegisters::wyciagi().table) {
        value_ = new QPushButton(QStringLiteral("Zmień wartość"), this);
        buttons->addWidget(value_);
        connect(value_, &QPushButton::clicked, this, &StatementRegisterTab::changeValue);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    connect(year_, &QComboBox::currentIndexChanged, this, &StatementRegisterTab::reopen);
    connect(delete_, &QPushButton::clicked, this, &StatementRegisterTab::deleteCurrent);
    connect(show_, &QPushButton::clicked, this, &StatementRegisterTab::showCurrent);
    // Buttons are updated both when the current row moves and when the model resets, because a
    // reset replaces the rows without going through this signal.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &StatementRegisterTab::refreshState);
    connect(model_, &QAbstractItemModel::modelReset, this, &StatementRegisterTab::refreshState);
    // No current index exists yet, so the buttons start in the state for no row.
    refreshState();
}

int StatementRegisterTab::selectedYear() const
{
    return year_->currentData().toInt();
}

// openIfNeeded runs before the base class handler. After the first successful read the model stays
// open, so later shows do not reread.
void StatementRegisterTab::showEvent(QShowEvent* event)
{
    openIfNeeded();
    QWidget::showEvent(event);
}

void StatementRegisterTab::openIfNeeded()
{
    if (!model_->isOpen())
        reopen();
}

void StatementRegisterTab::reopen()
{
    // The id is taken before the model reset discards the current index, so the same statement can
    // be selected again afterwards.
    const qint64 keep = currentId();
    if (loading_) {
        loading_->show();
        // repaint paints the label right away. model_->open blocks the event loop, so without this
        // the label would not appear until the read had finished.
        loading_->repaint();
    }
    try {
        model_->open(selectedYear());
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
    if (loading_)
        loading_->hide();
    // The default is the last row, and a row matching the kept id overrides it. Example: ids 4, 7,
    // 9 with keep 7 select row 1; with keep 0, or a deleted id, they select row 2; an empty model
    // gives -1, which selects nothing.
    int select = model_->rowCount() - 1; // the newest statement
    for (int i = 0; i < model_->rowCount(); ++i)
        if (model_->row(i)->id == keep)
            select = i;
    if (select >= 0)
        grid_->selectRow(select);
    // Called explicitly because selectRow does not emit currentRowChanged when the row index stays
    // the same.
    refreshState();
}

qint64 StatementRegisterTab::currentId() const
{
    const StatementRegisterRow* r = model_->row(grid_->currentIndex().row());
    // 0 means no row. Every caller treats an id <= 0 as nothing selected.
    return r ? r->id : 0;
}

void StatementRegisterTab::refreshState()
{
    const StatementRegisterRow* r = model_->row(grid_->currentIndex().row());
    delete_->setEnabled(r != nullptr);
    // "Pokaż" also needs the row to have a stored page.
    show_->setEnabled(r != nullptr && r->hasPage);
    if (value_)
        value_->setEnabled(r != nullptr);
}

void StatementRegisterTab::deleteCurrent()
{
    // Loads the rows first, so the id refers to this year's data even if the tab has never been
    // shown.
    openIfNeeded();
    const qint64 id = currentId();
    if (id <= 0)
        return;
    try {
        deleteStatementRegisterRow(db_, model_->statementRegister(), id);
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
    // Rereads even after an error, so the grid matches the database. The deleted id is no longer
    // found, so selection moves to the last row.
    reopen();
}

void StatementRegisterTab::showCurrent()
{
    const qint64 id = currentId();
    if (id <= 0)
        return;
    QString error;
    QString path;
    try {
        // writeStatementPage returns an empty path on failure and explains why through the error
        // argument. A DbError message goes into the same variable, so both failures reach one
        // error box.
        path = writeStatementPage(db_, model_->statementRegister(), id, TempFolder(), &error);
    } catch (const DbError& e) {
        error = e.message();
    }
    if (path.isEmpty()) {
        Messages::error(this, error);
        return;
    }
    // The written file is opened with the desktop's default handler for its type.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void StatementRegisterTab::changeValue()
{
    const qint64 id = currentId();
    // The grid is reread only when a new value was stored.
    if (id > 0 && editStatementValue(this, db_, id))
        reopen();
}

// This tab has no show hook. Its rows are read by a year change, by "Odswież", or by the opener
// when the page opens. The grid is not kept in a member.
InconsistentStatementsTab::InconsistentStatementsTab(Database& db, QWidget* parent)
    : QWidget(parent), db_(db), model_(new InconsistentStatementsModel(db, this))
{
    setObjectName(QStringLiteral("niespojne"));
    year_ = yearSelector(this, QStringLiteral("rokn"));
    refresh_ = new QPushButton(QStringLiteral("Odswież"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Rok:"), this));
    top->addWidget(year_);
    top->addWidget(refresh_);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(registerGrid(this, model_), 1);
    connect(year_, &QComboBox::currentIndexChanged, this, &InconsistentStatementsTab::reopen);
    connect(refresh_, &QPushButton::clicked, this, &InconsistentStatementsTab::reopen);
}

void InconsistentStatementsTab::reopen()
{
    try {
        // On a DbError the message is shown and the model keeps whatever it held.
        model_->open(year_->currentData().toInt());
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
}

void addStatementRegisterTabs(QTabWidget* sheets, Database& db)
{
    // The first register's tab becomes the one the opener rereads as Wyciagi.
    StatementRegisterTab* wyciagi = nullptr;
    for (const StatementRegister& reg : StatementRegisters::all()) {
        // Tabs are created without a parent; addTab reparents them into the sheets.
        auto* tab = new StatementRegisterTab(db, reg);
        sheets->addTab(tab, reg.caption);
        if (!wyciagi)
            wyciagi = tab;
    }
    auto* inconsistent = new InconsistentStatementsTab(db);
    sheets->addTab(inconsistent, QStringLiteral("Wyciągi niespójne"));
    // The opener is owned by the sheets through its parent and needs no other reference.
    new RegisterPagesOpener(sheets, db, wyciagi, inconsistent);
}
