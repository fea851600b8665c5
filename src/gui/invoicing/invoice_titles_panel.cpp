/*
 * Lists the invoice titles for the pair of names given to showPair and edits one row at a time.
 * showPair remembers the pair, loads its rows through InvoiceTitles and selects the first. zmien
 * opens InvoiceTitleRowDialog on the current row and saves the trimmed title by the row's idrz. It
 * then reloads the same pair and reselects the same row position. clear forgets the pair and
 * empties the grid. "Zmień" is enabled only while rows are shown.
 */
#include "gui/invoicing/invoice_titles_panel.h"

#include "core/data/db_error.h"
#include "core/invoicing/invoice_titles.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

InvoiceTitlesPanel::InvoiceTitlesPanel(Database& db, QWidget* parent) : QWidget(parent), db_(db)
{
    setObjectName(QStringLiteral("TytulyFaktur"));
    model_ = new InvoiceTitlesModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(0, 260);
    zmien_ = new QPushButton(QStringLiteral("Zmień"), this);
    zmien_->setObjectName(QStringLiteral("zmien"));
    // Disabled until showPair loads at least one row.
    zmien_->setEnabled(false);
    connect(zmien_, &QPushButton::clicked, this, &InvoiceTitlesPanel::zmien);
    connect(grid_, &QTableView::doubleClicked, this, &InvoiceTitlesPanel::zmien);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(zmien_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
}

void InvoiceTitlesPanel::clear()
{
    // Forgets the pair as well as the rows and disables "Zmień".
    spec_.clear();
    kier_.clear();
    model_->setRows({});
    zmien_->setEnabled(false);
}

bool InvoiceTitlesPanel::showPair(const QString& nazwaSpec, const QString& nazwaKier)
{
    spec_ = nazwaSpec;
    kier_ = nazwaKier;
    try {
        model_->setRows(InvoiceTitles(db_).rows(spec_, kier_));
    } catch (const DbError& e) {
        Messages::error(this, e.message());
        // The pair is already remembered, but setRows never ran, so the grid keeps its previous
        // rows; false tells the caller the load failed.
        return false;
    }
    if (model_->rowCount() > 0)
        grid_->selectRow(0);
    zmien_->setEnabled(model_->rowCount() > 0);
    return true;
}

void InvoiceTitlesPanel::zmien()
{
    const int index = grid_->currentIndex().row();
    // A null row, e.g. when there is no current index (-1), means nothing is edited.
    const InvoiceTitleRow* row = model_->row(index);
    if (!row)
        return;
    InvoiceTitleRowDialog dialog(row->zaco, row->tytulFaktury, this);
    // A cancelled dialog stores nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        InvoiceTitles(db_).save(row->idrz, dialog.tytulFaktury());
    } catch (const DbError& e) {
        Messages::error(this, e.message());
        // On a failed save the grid is not reloaded and still shows the old title.
        return;
    }
    // The reload shows the stored value; selectRow runs afterwards because showPair selects row 0.
    showPair(spec_, kier_);
    grid_->selectRow(index);
}

InvoiceTitleRowDialog::InvoiceTitleRowDialog(const QString& zaco, const QString& tytulFaktury, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TytulObciazeniaNaFakturze"));
    setWindowTitle(QStringLiteral("Tytuł obciążenia na fakturze"));
    auto* opis = new QLineEdit(zaco, this);
    opis->setReadOnly(true);
    tytul_ = new QLineEdit(tytulFaktury, this);
    tytul_->setObjectName(QStringLiteral("tytul"));
    tytul_->setMinimumWidth(360);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Opis obciążenia"), opis);
    form->addRow(QStringLiteral("Drukuj na fakturze jako"), tytul_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dialogButtons(this));
}

QString InvoiceTitleRowDialog::tytulFaktury() const
{
    // The title is handed back trimmed, so surrounding spaces are never saved.
    return tytul_->text().trimmed();
}
