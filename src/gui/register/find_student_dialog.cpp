/*
 * Runs a student search through StudentFinder whenever the text, the criterion or the status tick
 * changes, and shows the results in a grid whose columns TitledColumns names. Moving the grid's
 * current row moves the finder's current row, and the finder's signal then refills the read-only
 * detail fields below. prepare() empties the text without starting a search of its own and then
 * searches once. A double click accepts only when there are results. A database failure during a
 * search is logged and shown, and the dialog stays open.
 */
#include "gui/register/find_student_dialog.h"
#include "gui/widgets/dialog_buttons.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "gui/register/titled_columns.h"
#include "gui/register/db_error_report.h"
#include "gui/main/window_rules.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Twyszukaj::Twyszukaj(TdaneDB& data, QWidget* parent) : QDialog(parent), data_(data), finder_(data)
{
    setWindowTitle(QStringLiteral("Wyszukaj studenta"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    criterion = new QComboBox;
    criterion->addItems({QStringLiteral("Nazwisko"), QStringLiteral("Numer albumu")});
    top->addWidget(criterion);
    top->addWidget(new QLabel(QStringLiteral("Wyszukaj:")));
    edit = new QLineEdit;
    top->addWidget(edit, 1);
    layout->addLayout(top);
    CheckBox4 = new QCheckBox(QStringLiteral("Pokaż tylko osoby ze statusem \"student\""));
    CheckBox4->setChecked(true);
    layout->addWidget(CheckBox4);

    grid = new QTableView;
    auto* columns = new TitledColumns(&finder_.results(),
                                      {{QStringLiteral("nazwisko"), QStringLiteral("Nazwisko"), 120},
                                       {QStringLiteral("imie"), QStringLiteral("Imię"), 90},
                                       {QStringLiteral("numeralbumu"), QStringLiteral("Numer albumu"), 95},
                                       {QStringLiteral("nazwaplanu"), QStringLiteral("Plan"), 230},
                                       {QStringLiteral("NazwaTrybu"), QStringLiteral("Tryb"), 110},
                                       {QStringLiteral("NazwaKierunku"), QStringLiteral("Kierunek"), 170},
                                       {QStringLiteral("NazwaSpecjalnosci"), QStringLiteral("Specjalność"), 170},
                                       {QStringLiteral("opis"), QStringLiteral("Status")}},
                                      this);
    columns->attach(grid);
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid, 1);

    auto* group = new QGroupBox(QStringLiteral("Dane szczegółowe"));
    auto* form = new QGridLayout(group);
    // Labels go in even grid columns and their edits in the next odd one, so logical column 1 uses
    // grid columns 2 and 3. Each edit is remembered with its field for showDetails.
    auto detail = [this, form](int row, int column, const QString& label, const QString& field) {
        auto* e = new QLineEdit;
        e->setReadOnly(true);
        form->addWidget(new QLabel(label), row, column * 2);
        form->addWidget(e, row, column * 2 + 1);
        details_.append({field, e});
    };
    detail(0, 0, QStringLiteral("Adres korespondencyjny"), QStringLiteral("AdresKor"));
    detail(1, 0, QStringLiteral("Miasto"), QStringLiteral("MiastoKor"));
    detail(2, 0, QStringLiteral("Kod"), QStringLiteral("KodKor"));
    detail(0, 1, QStringLiteral("Adres zameldowania"), QStringLiteral("AdresZameldowania"));
    detail(1, 1, QStringLiteral("Miasto"), QStringLiteral("MiastoZameldowania"));
    detail(2, 1, QStringLiteral("Kod"), QStringLiteral("KodZameldowania"));
    detail(3, 0, QStringLiteral("Grupa językowa"), QStringLiteral("GrupaJezykowa"));
    detail(3, 1, QStringLiteral("Grupa konwersatoryjna"), QStringLiteral("GrupaKonwersatoryjna"));
    layout->addWidget(group);

    layout->addWidget(dialogButtons(this));

    connect(edit, &QLineEdit::textChanged, this, &Twyszukaj::runSearch);
    connect(criterion, &QComboBox::currentIndexChanged, this, &Twyszukaj::runSearch);
    connect(CheckBox4, &QCheckBox::toggled, this, &Twyszukaj::runSearch);
    // A double click over an empty result does nothing.
    connect(grid, &QTableView::doubleClicked, this, [this] {
        if (!finder_.results().isEmpty())
            accept();
    });
    // The finder keeps the current row itself; its own currentRowChanged then drives showDetails.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) { finder_.results().setCurrentRow(index.row()); });
    connect(&finder_.results(), &SharedDataset::currentRowChanged, this, &Twyszukaj::showDetails);
    resize(900, 560);
    assignFocusColours(this);
}

void Twyszukaj::prepare()
{
    // Signals are blocked so clearing the text does not start a search, which leaves exactly one
    // search below.
    edit->blockSignals(true);
    edit->clear();
    edit->blockSignals(false);
    runSearch();
}

void Twyszukaj::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    edit->setFocus();
}

void Twyszukaj::runSearch()
{
    try {
        // Index 1 of the criterion is "Numer albumu", by the order of addItems in the constructor.
        finder_.search(edit->text(), criterion->currentIndex() == 1, CheckBox4->isChecked());
        if (!finder_.results().isEmpty())
            grid->selectRow(0);
        // Called directly as well, so the fields are refreshed even when no row change is raised,
        // as with an empty result.
        showDetails();
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
}

void Twyszukaj::showDetails()
{
    // std::as_const keeps the range loop from detaching the shared QList.
    for (const auto& [field, e] : std::as_const(details_))
        e->setText(finder_.results().value(field).toString());
}
