/*
 * Builds three of the student card's own tabs and the memo helper they share. CardChangeLogTab and
 * CardOtherTab show datasets of the card's data module in grids whose columns TitledColumns names,
 * with date fields turned into plain day strings. Each CardMemo ties one plain-text editor to a
 * store function. The tab's load() passes the memo the current student's id and text, and the memo
 * writes a changed text back on focus-out or before the next load. CardOtherTab also follows the
 * current row of its applications grid and copies two of that row's fields into read-only editors.
 */
#include "gui/register/card_own_tabs.h"

#include "core/data/data_module.h"
#include "core/data/display_rules.h"
#include "core/register/current_student.h"
#include "gui/register/student_card_page.h"
#include "gui/register/titled_columns.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Whole days as the grid writes them: "yyyy-mm-dd", the Polish short date.
SharedDataset::DisplayRule shortDateRule(const Dialect& dialect)
{
    // The lambda holds the dialect by reference, so the dialect must outlive the dataset that
    // keeps this rule. A stored value that gives no valid date shows as an empty string, not as
    // the raw value.
    return [&dialect](const QSqlRecord&, const QVariant& stored) -> QVariant {
        const QDate day = dialect.dateFromDb(stored);
        return day.isValid() ? QVariant(day.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(QString());
    };
}

// The column mapping is parented to owner, not to the view, and the view has no parent until the
// caller adds it to a layout.
QTableView* grid(QAbstractItemModel* model, const TitledColumns::Columns& columns, QObject* owner)
{
    auto* view = new QTableView;
    auto* titled = new TitledColumns(model, columns, owner);
    titled->attach(view);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}
}

CardChangeLogTab::CardChangeLogTab(StudentCardPage& card)
{
    auto* layout = new QVBoxLayout(this);
    SharedDataset* his = card.data().dataset(QStringLiteral("ds_his"));
    // Without the dataset the tab keeps its empty layout and grid stays null.
    if (!his)
        return;
    his->setDisplayRule(QStringLiteral("data"), shortDateRule(card.data().adoc().dialect()));
    grid = ::grid(his, {{QStringLiteral("kto"), QStringLiteral("Kto"), 160},
                        {QStringLiteral("data"), QStringLiteral("Data"), 90},
                        {QStringLiteral("co"), QStringLiteral("Modyfikacja")}},
                  this);
    grid->setObjectName(QStringLiteral("DBGridHis"));
    layout->addWidget(grid);
}

CardMemo::CardMemo(StudentCardPage& card, QPlainTextEdit* edit, Store store)
    : QObject(edit), card_(card), edit_(edit), store_(std::move(store))
{
    // The memo is a child of its editor, so it is destroyed with it; the filter lets it see the
    // editor lose focus.
    edit_->installEventFilter(this);
}

void CardMemo::load(qint64 studentId, const QString& text)
{
    // What was typed is stored for the student it was typed for, before
    // another student's (or the same student's reread) text replaces it.
    flush();
    // The early return happens only when the same student comes back with the text already shown
    // and unedited. For example, a reread of student 12 whose stored text has changed still goes
    // on to replace the editor's text.
    if (studentId == id_ && edit_->toPlainText() == loaded_ && text == loaded_)
        return;
    id_ = studentId;
    loaded_ = text;
    // Calling setPlainText only on a real difference keeps the editor's cursor and undo history
    // when the text is the same.
    if (edit_->toPlainText() != text)
        edit_->setPlainText(text);
}

void CardMemo::flush()
{
    // An id of -1 means nothing has been loaded yet, and a read-only editor, as when the card may
    // not be modified, never stores.
    if (id_ < 0 || edit_->isReadOnly() || edit_->toPlainText() == loaded_)
        return;
    const QString text = edit_->toPlainText();
    try {
        const QString message = store_(id_, text);
        // A non-empty message is a refusal. loaded_ keeps the old text, so the edit still counts
        // as pending and the next focus-out tries again.
        if (!message.isEmpty()) {
            Messages::error(edit_, message);
            return;
        }
        loaded_ = text;
    } catch (const DbError& e) {
        // A database failure also leaves loaded_ as it was; the full text goes to the error log
        // and only the short message to the user.
        card_.data().saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(edit_, e.message());
    }
}

bool CardMemo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::FocusOut)
        flush();
    // The base filter returns false, so the focus event still reaches the editor.
    return QObject::eventFilter(watched, event);
}

CardOtherTab::CardOtherTab(StudentCardPage& card) : card_(card)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Uwagi nt. płatności:")));
    uwagi = new QPlainTextEdit;
    uwagi->setObjectName(QStringLiteral("UwagiSolvarenta"));
    uwagi->setMaximumHeight(60);
    layout->addWidget(uwagi);
    // Each store builds a fresh StudentCard from the card's data and returns its message, which is
    // empty on success.
    memo = new CardMemo(card, uwagi, [&card](qint64 id, const QString& text) { return StudentCard(card.data().adoc(), card.data().who()).setUwagiSolvarenta(id, text); });

    layout->addWidget(new QLabel(QStringLiteral("Pisma:")));
    // Without ds_pisma no grid is made and pisma stays null; showApplication then only clears the
    // two detail editors.
    if (SharedDataset* list = card.data().dataset(QStringLiteral("ds_pisma"))) {
        list->setDisplayRule(QStringLiteral("DataZlozenia"), shortDateRule(card.data().adoc().dialect()));
        list->setDisplayRule(QStringLiteral("Rozpatrzony"), yesNoRule());
        pisma = grid(list, {{QStringLiteral("DataZlozenia"), QStringLiteral("Data"), 90},
                            {QStringLiteral("Decyzja"), QStringLiteral("Decyzja"), 140},
                            {QStringLiteral("Rozpatrzony"), QStringLiteral("Rozpatrzony"), 90},
                            {QStringLiteral("UwagiDecyzja"), QStringLiteral("Uwagi"), 200},
                            {QStringLiteral("Wniosek"), QStringLiteral("Wniosek")}},
                     this);
        pisma->setObjectName(QStringLiteral("DBGridPisma"));
        layout->addWidget(pisma, 1);
        // A reset and a change of current row both refill the detail editors, so after a reread
        // they follow the new rows.
        connect(list, &QAbstractItemModel::modelReset, this, &CardOtherTab::showApplication);
        connect(pisma->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CardOtherTab::showApplication);
    }
    auto* details = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Uwagi do decyzji:")));
    uwagiDecyzja = new QPlainTextEdit;
    uwagiDecyzja->setReadOnly(true);
    uwagiDecyzja->setMaximumHeight(60);
    left->addWidget(uwagiDecyzja);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Treść wniosku:")));
    wniosek = new QPlainTextEdit;
    wniosek->setReadOnly(true);
    wniosek->setMaximumHeight(60);
    right->addWidget(wniosek);
    details->addLayout(left);
    details->addLayout(right);
    layout->addLayout(details);
}

void CardOtherTab::load()
{
    // Read-only is set before the memo loads, so the flush inside load already sees the present
    // permission: without that permission a pending edit is not stored.
    uwagi->setReadOnly(!card_.canModify());
    memo->load(card_.lines().id, card_.lines().uwagi);
}

void CardOtherTab::showApplication()
{
    SharedDataset* list = card_.data().dataset(QStringLiteral("ds_pisma"));
    // The grid's current row wins; without one, the first row is shown while there is any. For
    // example, after a reset to three rows with no current index, row 0 fills the editors.
    const int row = pisma && pisma->currentIndex().isValid() ? pisma->currentIndex().row() : (list && list->rowCount() > 0 ? 0 : -1);
    if (!list || row < 0 || row >= list->rowCount()) {
        uwagiDecyzja->clear();
        wniosek->clear();
        return;
    }
    const QSqlRecord r = list->record(row);
    uwagiDecyzja->setPlainText(r.value(QStringLiteral("UwagiDecyzja")).toString());
    wniosek->setPlainText(r.value(QStringLiteral("Wniosek")).toString());
}

CardServicesTab::CardServicesTab(StudentCardPage& card) : card_(card)
{
    auto* layout = new QVBoxLayout(this);
    wykazane = new QCheckBox(QStringLiteral("WYKAZANE WSZYSTKIE DODATKOWE USŁUGI"));
    wykazane->setObjectName(QStringLiteral("isDodatkoweUwagi"));
    layout->addWidget(wykazane);
    auto* who = new QHBoxLayout;
    who->addWidget(new QLabel(QStringLiteral("Kto wpisał:")));
    ktoWpisal = new QLabel(QStringLiteral("-"));
    ktoWpisal->setObjectName(QStringLiteral("ktoDodatkoweUwagi"));
    who->addWidget(ktoWpisal, 1);
    layout->addLayout(who);
    uwagi = new QPlainTextEdit;
    uwagi->setObjectName(QStringLiteral("dodatkoweUwagi"));
    layout->addWidget(uwagi, 1);
    memo = new CardMemo(card, uwagi, [&card](qint64 id, const QString& text) { return StudentCard(card.data().adoc(), card.data().who()).setDodatkoweUwagiText(id, text); });
    // A click of the clerk, not the card's own showing of the row.
    connect(wykazane, &QCheckBox::clicked, &card, &StudentCardPage::servicesTicked);
}

void CardServicesTab::load()
{
    const CardLines& l = card_.lines();
    wykazane->setChecked(l.dodatkoweUwagi);
    // Ticking needs the right to modify and a student with a positive id.
    wykazane->setEnabled(card_.canModify() && l.id > 0);
    uwagi->setReadOnly(!card_.canModify());
    memo->load(l.id, l.dodatkoweUwagiText);
}
