/*
 * Shows one named dataset of payers in a grid with add, change, remove and a name search, and
 * keeps the grid's selection and the dataset's current row in step in both directions. The dataset
 * is looked up by name in TdaneDB and is created and opened only when missing, so panels given the
 * same name share one cursor. Each edit goes through PayerRegister inside guarded, which reports a
 * DbError and returns false. A successful edit reopens the dataset, moves to the edited row and
 * emits registerChanged.
 */
#include "gui/register/payer_list_panel.h"

#include "core/data/data_module.h"
#include "core/register/current_student.h"
#include "core/register/payers.h"
#include "core/register/register_subsystem.h"
#include "core/register/student_search.h"
#include "gui/register/payer_form.h"
#include "gui/register/titled_columns.h"
#include "gui/register/db_error_report.h"
#include "gui/main/window_rules.h"
#include "gui/widgets/message_box.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

PayerListPanel::PayerListPanel(TdaneDB& data, const QString& datasetName, bool withStudentLink, QWidget* parent)
    : QWidget(parent), data_(data)
{
    // An existing dataset is reused as it is, with its current row; only the first panel asking
    // for this name creates it from payersSql and opens it.
    list_ = data.dataset(datasetName);
    if (!list_) {
        list_ = &data.addDataset(datasetName, QString::fromLatin1(payersSql));
        list_->open();
    }
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    caption = new QLabel(QStringLiteral("Lista płatników:"));
    layout->addWidget(caption, 0, 0);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Wyszukaj")));
    wyszukaj = new QLineEdit;
    search->addWidget(wyszukaj, 1);
    layout->addLayout(search, 0, 1);

    grid = new QTableView;
    auto* columns = new TitledColumns(list_,
                                      {{QStringLiteral("nazwa"), QStringLiteral("Nazwa"), 300},
                                       {QStringLiteral("adres"), QStringLiteral("Adres"), 180},
                                       {QStringLiteral("kod"), QStringLiteral("Kod")},
                                       {QStringLiteral("miasto"), QStringLiteral("Miasto")},
                                       {QStringLiteral("nip"), QStringLiteral("NIP")}},
                                      this);
    columns->attach(grid);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid, 1, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    dodaj = new QPushButton(QStringLiteral("Dodaj..."));
    zmien = new QPushButton(QStringLiteral("Zmień..."));
    usun = new QPushButton(QStringLiteral("Usuń"));
    buttons->addWidget(dodaj);
    buttons->addWidget(zmien);
    buttons->addWidget(usun);
    buttons->addStretch(1);
    if (withStudentLink) {
        studentLink = new QLabel(QStringLiteral("<a href=\"student\">Dodaj studenta do listy płatników&gt;&gt;</a>"));
        buttons->addWidget(studentLink);
        connect(studentLink, &QLabel::linkActivated, this, &PayerListPanel::addCurrentStudent);
    }
    layout->addLayout(buttons, 2, 0, 1, 2);

    connect(dodaj, &QPushButton::clicked, this, &PayerListPanel::add);
    connect(zmien, &QPushButton::clicked, this, &PayerListPanel::change);
    connect(usun, &QPushButton::clicked, this, &PayerListPanel::remove);
    connect(wyszukaj, &QLineEdit::textChanged, this, &PayerListPanel::findName);
    // This connection and the next feed each other. The row check in the next one stops a
    // selection made in the grid from being selected again when the dataset echoes the change
    // back.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
        if (index.isValid())
            list_->setCurrentRow(index.row());
    });
    connect(list_, &SharedDataset::currentRowChanged, this, [this](int row) {
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->selectRow(row);
    });
    connect(list_, &QAbstractItemModel::modelReset, this, &PayerListPanel::refreshState);
    // A shared dataset may already sit on a row, so the grid starts on that row rather than on
    // none.
    if (list_->currentRow() >= 0)
        grid->selectRow(list_->currentRow());
    refreshState();
    assignFocusColours(this);
}

qint64 PayerListPanel::currentId() const
{
    const QVariant id = list_->value(QStringLiteral("idplatnika"));
    // An invalid or NULL key gives -1, which change and remove treat as nothing to act on.
    return id.isValid() && !id.isNull() ? id.toLongLong() : -1;
}

bool PayerListPanel::locate(qint64 idplatnika)
{
    return list_->locate(QStringLiteral("idplatnika"), idplatnika);
}

void PayerListPanel::findName(const QString& text)
{
    locateBeginsWith(*list_, QStringLiteral("nazwa"), text);
}

void PayerListPanel::setChoosing(bool on)
{
    choosing_ = on;
    refreshState();
}

void PayerListPanel::refreshState()
{
    // rows is false for a closed or empty dataset, so change and remove stay off when there is no
    // row under the cursor.
    const bool rows = list_->isOpen() && !list_->isEmpty();
    caption->setEnabled(choosing_);
    grid->setEnabled(choosing_);
    wyszukaj->setEnabled(choosing_);
    // They act on the grid's row: not while the grid is greyed out ("Student" chosen).
    zmien->setEnabled(rows && choosing_);
    usun->setEnabled(rows && choosing_);
    if (studentLink)
        studentLink->setVisible(choosing_);
}

template <typename Work>
bool PayerListPanel::guarded(Work work)
{
    try {
        work();
        return true;
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
        return false;
    }
}

void PayerListPanel::reopen(qint64 stayOn)
{
    // If open throws, the locate is skipped, but refreshState and registerChanged below still run.
    guarded([&] {
        list_->open();
        // A stayOn of -1, as after a removal, leaves the cursor wherever open puts it.
        if (stayOn > 0)
            locate(stayOn);
    });
    refreshState();
    Q_EMIT registerChanged();
}

void PayerListPanel::add()
{
    Tfrmplatnik form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    qint64 id = -1;
    // reopen runs only when add returned without throwing, and it moves the list to the id add
    // returned.
    if (guarded([&] { id = PayerRegister(data_.adoc()).add(form.party()); }))
        reopen(id);
}

void PayerListPanel::change()
{
    const qint64 id = currentId();
    if (id < 0)
        return;
    Tfrmplatnik form(this);
    std::optional<Party> party;
    // The stored party is read from the register, not from the grid's row. A failed read, or no
    // party for that id, ends here before the form is shown.
    if (!guarded([&] { party = PayerRegister(data_.adoc()).get(id); }) || !party)
        return;
    form.setParty(*party);
    if (form.exec() != QDialog::Accepted)
        return;
    // id was taken before the form ran, so the change goes to the row that was current when
    // "Zmień..." was pressed, even if the cursor moved since.
    if (guarded([&] { PayerRegister(data_.adoc()).change(id, form.party()); }))
        reopen(id);
}

void PayerListPanel::remove()
{
    const qint64 id = currentId();
    if (id < 0)
        return;
    QString refusal;
    // remove reports a refusal as returned text rather than by throwing. Only an empty text counts
    // as a deletion and reopens the list.
    if (!guarded([&] { refusal = PayerRegister(data_.adoc()).remove(id); }))
        return;
    if (!refusal.isEmpty()) {
        Messages::error(this, refusal);
        return;
    }
    reopen(-1);
}

void PayerListPanel::addCurrentStudent()
{
    // Without a current student, or with an empty one, the register is left untouched. Otherwise
    // addStudent returns the new party's id and the list reopens on it.
    CurrentStudent* student = CurrentStudent::of(data_);
    if (!student || student->isEmpty())
        return;
    qint64 id = -1;
    if (guarded([&] { id = PayerRegister(data_.adoc()).addStudent(student->id()); }))
        reopen(id);
}
