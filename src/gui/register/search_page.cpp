/*
 * Searches students by surname or album number as the user types and opens the chosen one on the
 * student card. The search itself and its results live in a StudentSearch member; the page shows
 * the results in a grid, shows a hint when a search finds nobody, and switches to the card through
 * RegisterHooks. An event filter on the field and the grid lets the keyboard go from typing to the
 * results to the card. The scholarship-only right hides both filter boxes, forces the
 * active-students filter and opens the card on tab 11.
 */
#include "gui/register/search_page.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "gui/register/register_pages.h"
#include "gui/register/titled_columns.h"
#include "gui/register/db_error_report.h"
#include "gui/main/window_rules.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

StudentSearchPage::StudentSearchPage(TdaneDB& data, QWidget* parent) : QWidget(parent), data_(data), search_(data)
{
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Wyszukaj studenta"));
    QFont f = heading->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);

    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Nazwisko lub numer albumu:")));
    edit2 = new QLineEdit;
    edit2->setObjectName(QStringLiteral("edit2"));
    edit2->setPlaceholderText(QStringLiteral("np. Kowalski, 12345, 12345S"));
    // The page handles the field's keys, and the grid's too, in eventFilter.
    edit2->installEventFilter(this);
    line->addWidget(edit2, 1);
    layout->addLayout(line);

    CheckBox4 = new QCheckBox(QStringLiteral("Pokaż tylko osoby ze statusem \"student\""));
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    // By default only people with the status "student" are searched.
    CheckBox4->setChecked(true);
    premium = new QCheckBox(QStringLiteral("Pokaż tylko ze zmianami w pakiecie Premium"));
    premium->setObjectName(QStringLiteral("premium"));
    layout->addWidget(CheckBox4);
    layout->addWidget(premium);
    hint = new QLabel(hintText);
    hint->setStyleSheet(QStringLiteral("color: rgb(176, 0, 0);"));
    // The line keeps its place when hidden, so the grid does not jump as results come and go.
    QSizePolicy keepPlace = hint->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    hint->setSizePolicy(keepPlace);
    hint->setVisible(false);
    layout->addWidget(hint);

    DBGrid10 = new QTableView;
    DBGrid10->setObjectName(QStringLiteral("DBGrid10"));
    columns_ = new TitledColumns(&search_.results(),
                                 {{QStringLiteral("imie"), QStringLiteral("Imię"), 90},
                                  {QStringLiteral("nazwisko"), QStringLiteral("Nazwisko"), 120},
                                  {QStringLiteral("saldo"), QStringLiteral("Saldo"), 95},
                                  {QStringLiteral("odsetki"), QStringLiteral("Odsetki"), 85},
                                  {QStringLiteral("numeralbumu"), QStringLiteral("Album"), 70},
                                  {QStringLiteral("NazwaPlanu"), QStringLiteral("Plan"), 250},
                                  {QStringLiteral("NazwaTrybu"), QStringLiteral("Tryb"), 110},
                                  {QStringLiteral("NazwaKierunku"), QStringLiteral("Kierunek"), 180},
                                  {QStringLiteral("NazwaSpecjalnosci"), QStringLiteral("Specjalność"), 180},
                                  {QStringLiteral("semestr"), QString(), 35},
                                  {QStringLiteral("GrupaJezykowa"), QStringLiteral("Gr.J"), 45},
                                  {QStringLiteral("GrupaKonwersatoryjna"), QStringLiteral("Gr.C."), 45},
                                  {QStringLiteral("AdresZameldowania"), QStringLiteral("Adres"), 260}},
                                 this);
    // The two money columns are right-aligned so their amounts line up.
    columns_->setRightAligned({QStringLiteral("saldo"), QStringLiteral("odsetki")});
    columns_->attach(DBGrid10);
    DBGrid10->horizontalHeader()->setStretchLastSection(true);
    DBGrid10->installEventFilter(this);
    layout->addWidget(DBGrid10, 1);

    // Every change of text runs a new search; Enter in the field opens the chosen row.
    connect(edit2, &QLineEdit::textChanged, this, &StudentSearchPage::runSearch);
    connect(edit2, &QLineEdit::returnPressed, this, &StudentSearchPage::openChosen);
    connect(CheckBox4, &QCheckBox::toggled, this, &StudentSearchPage::runSearch);
    // Checking the box replaces the results with premiumList and hides the hint. The box's state
    // is never passed to runSearch.
    connect(premium, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            return; // the list stays until the next search
        try {
            search_.premiumList();
            hint->setVisible(false);
        } catch (const DbError& e) {
            reportDbError(this, data_, e);
        }
    });
    connect(DBGrid10, &QTableView::doubleClicked, this, &StudentSearchPage::openChosen);
    assignFocusColours(this);
}

bool StudentSearchPage::scholarshipsOnly() const
{
    // Read through the hook on every call rather than cached, so it follows whatever hook is set
    // at that moment.
    return RegisterHooks::hasRight(scholarshipsOnlyRight);
}

void StudentSearchPage::showEvent(QShowEvent* event)
{
    // The scholarship-only view has no filter boxes: it always sees active students.
    CheckBox4->setVisible(!scholarshipsOnly());
    premium->setVisible(!scholarshipsOnly());
    // Each time the page is shown, focus goes to the field, ready for typing.
    edit2->setFocus();
    QWidget::showEvent(event);
}

bool StudentSearchPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled here; every other event goes to the base filter.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // results is false while the result set is closed or empty, so Down and Enter then keep their
    // normal behaviour.
    const bool results = search_.results().isOpen() && !search_.results().isEmpty();
    if (watched == edit2) {
        // Surnames with an apostrophe are found by the part before it.
        if (key->text() == QStringLiteral("'"))
            return true;
        // Type, arrow down into the results, Enter opens the card.
        if (key->key() == Qt::Key_Down && results) {
            // When the grid has no current row, Down selects row 0, so focus never lands on an
            // empty selection.
            if (!DBGrid10->currentIndex().isValid())
                DBGrid10->selectRow(0);
            DBGrid10->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (watched == DBGrid10) {
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && results) {
            openChosen();
            return true;
        }
        // Up from the first row goes back to the search field.
        if (key->key() == Qt::Key_Up && DBGrid10->currentIndex().row() <= 0) {
            // row() is -1 when there is no current index, so that case also goes back to the
            // field.
            edit2->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StudentSearchPage::runSearch()
{
    try {
        // The active-students filter applies when the box is checked or when the user has the
        // scholarship-only right, even while the box is hidden.
        const StudentSearch::Outcome outcome = search_.search(edit2->text(), CheckBox4->isChecked() || scholarshipsOnly());
        // Without such a number the card still opens, on the student it had.
        if (outcome == StudentSearch::Outcome::Jumped || outcome == StudentSearch::Outcome::NoJump)
            RegisterHooks::showCard(this, 0);
        // The hint, the scroll position and the first-row selection are updated only for the
        // Searched outcome.
        if (outcome == StudentSearch::Outcome::Searched) {
            hint->setVisible(search_.results().isEmpty());
            // New results start where a reader starts: at the names, at the top.
            DBGrid10->horizontalScrollBar()->setValue(0);
            if (!search_.results().isEmpty()) {
                DBGrid10->selectRow(0);
                DBGrid10->scrollToTop();
            }
        }
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
}

void StudentSearchPage::openChosen()
{
    if (!search_.results().isOpen() || search_.results().isEmpty())
        return;
    // With no current row the first result is opened, the same row that a search or the Down key
    // selects.
    const int row = DBGrid10->currentIndex().isValid() ? DBGrid10->currentIndex().row() : 0;
    try {
        // false means the chosen student could not be found again, so the card is not shown.
        if (!search_.openChosen(row)) {
            Messages::warning(this, QStringLiteral("Nie znaleziono wybranego studenta. Mógł zostać usunięty."));
            return;
        }
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
        return;
    }
    // Scholarship-only users land on tab 11 of the card; everyone else lands on tab 0.
    RegisterHooks::showCard(this, scholarshipsOnly() ? 11 : 0);
}
