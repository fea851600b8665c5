/*
 * Lists promotion codes from TPromKody in the top grid and edits the selected one through the
 * checkboxes, the numbered range and the side buttons, with the students using it shown below.
 * Each change goes to the service and then reload() reads the whole list again, keeping the same
 * code selected by its id. A non-empty string from the service is a refusal and is shown as an
 * error. The loading_ flag stops the refill of the grid and the controls from being written back
 * as user edits. prompt and openFile are replaceable so that tests can answer them.
 */
#include "gui/tuition/promotion_codes_dialog.h"

#include "core/tuition/tuition_rules.h"
#include "core/util/program_folder.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Builds a read-only table with one column per header, where a click selects a single whole row
// and the last column fills the width.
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
}

TfrmKody::TfrmKody(Database& db, QString who, QWidget* parent) : QDialog(parent), db_(db), service_(db, std::move(who))
{
    setWindowTitle(QStringLiteral("Kody promocyjne"));
    // Starts from the value already in text and writes the answer back into it; returns false when
    // the user cancels the input dialog.
    prompt = [this](const QString& caption, const QString& label, QString& text) {
        bool ok = false;
        text = QInputDialog::getText(this, caption, label, QLineEdit::Normal, text, &ok);
        return ok;
    };
    // Opens the file with the program the desktop links to its type.
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    kody = grid({QStringLiteral("Kod"), QStringLiteral("Aktywny"), QStringLiteral("Numerowany")});
    studenci = grid({QStringLiteral("Imię"), QStringLiteral("Nazwisko"), QStringLiteral("Numer albumu"), QStringLiteral("Data")});
    aktywny = new QCheckBox(QStringLiteral("Aktywny"));
    numerowany = new QCheckBox(QStringLiteral("Numerowany"));
    od = new QSpinBox;
    doNumeru = new QSpinBox;
    for (QSpinBox* s : {od, doNumeru})
        s->setRange(0, 9999);
    zakresLabel = new QLabel(QStringLiteral("Od"));
    zakres = new QLabel;
    zapisz = new QPushButton(QStringLiteral("Zapisz"));
    kopiuj = new QPushButton(QStringLiteral("Kopiuj"));
    pokazUzycie = new QPushButton(QStringLiteral("Pokaż użycie"));
    dodaj = new QPushButton(QStringLiteral("Dodaj..."));
    zmien = new QPushButton(QStringLiteral("Zmień..."));
    usun = new QPushButton(QStringLiteral("Usuń"));
    auto* ok = new QPushButton(QStringLiteral("OK"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(kody, 1);
    auto* side = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(dodaj), static_cast<QWidget*>(zmien), static_cast<QWidget*>(usun),
                       static_cast<QWidget*>(kopiuj), static_cast<QWidget*>(pokazUzycie)})
        side->addWidget(w);
    side->addStretch();
    top->addLayout(side);
    layout->addLayout(top);
    auto* flags = new QGridLayout;
    flags->addWidget(aktywny, 0, 0);
    flags->addWidget(numerowany, 0, 1);
    flags->addWidget(zakresLabel, 1, 0);
    flags->addWidget(od, 1, 1);
    flags->addWidget(new QLabel(QStringLiteral("do")), 1, 2);
    flags->addWidget(doNumeru, 1, 3);
    flags->addWidget(zapisz, 1, 4);
    flags->addWidget(zakres, 2, 0, 1, 5);
    layout->addLayout(flags);
    layout->addWidget(studenci, 1);
    layout->addWidget(ok, 0, Qt::AlignRight);

    // Any move of the current cell, including those made by reload(), goes through
    // currentChanged(), which ignores it while loading_ is set.
    connect(kody, &QTableWidget::currentCellChanged, this, [this] { currentChanged(); });
    connect(aktywny, &QCheckBox::toggled, this, &TfrmKody::flagsToggled);
    connect(numerowany, &QCheckBox::toggled, this, &TfrmKody::flagsToggled);
    connect(dodaj, &QPushButton::clicked, this, &TfrmKody::dodajClicked);
    connect(zmien, &QPushButton::clicked, this, &TfrmKody::zmienClicked);
    connect(usun, &QPushButton::clicked, this, &TfrmKody::usunClicked);
    connect(kopiuj, &QPushButton::clicked, this, &TfrmKody::kopiujClicked);
    connect(zapisz, &QPushButton::clicked, this, &TfrmKody::zapiszClicked);
    // Leaving either spin box saves the range just as the button does; zapiszClicked() skips the
    // call when nothing changed.
    connect(od, &QSpinBox::editingFinished, this, &TfrmKody::zapiszClicked);
    connect(doNumeru, &QSpinBox::editingFinished, this, &TfrmKody::zapiszClicked);
    connect(pokazUzycie, &QPushButton::clicked, this, &TfrmKody::pokazUzycieClicked);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    reload();
    resize(640, 560);
}

// Maps the grid's current row to codes_, which reload() fills in the same order. Returns nullptr
// when no row is current (row -1) or the row is outside the list.
const PromKod* TfrmKody::current() const
{
    const int row = kody->currentRow();
    return row >= 0 && row < codes_.size() ? &codes_[row] : nullptr;
}

// An empty string means the service accepted the change, so nothing is shown.
void TfrmKody::report(const QString& refused)
{
    if (!refused.isEmpty())
        Messages::error(this, refused);
}

// When keep is 0 the id of the selected code is kept. The first row is used when no code has that
// id, and no row when the list is empty.
void TfrmKody::reload(qint64 keep)
{
    // setCurrentCell() below emits currentCellChanged; with loading_ set, currentChanged() returns
    // at once, and it is then called a single time after the grid is complete.
    loading_ = true;
    if (keep == 0 && current())
        keep = current()->idk;
    codes_ = service_.list();
    kody->setRowCount(int(codes_.size()));
    int at = codes_.isEmpty() ? -1 : 0;
    for (int i = 0; i < codes_.size(); ++i) {
        const PromKod& k = codes_[i];
        kody->setItem(i, 0, new QTableWidgetItem(k.kod));
        kody->setItem(i, 1, new QTableWidgetItem(k.active ? QStringLiteral("Tak") : QStringLiteral("Nie")));
        kody->setItem(i, 2, new QTableWidgetItem(k.numerowany ? QStringLiteral("Tak") : QStringLiteral("Nie")));
        if (k.idk == keep)
            at = i;
    }
    kody->setCurrentCell(at, 0);
    loading_ = false;
    currentChanged();
}

// Copies the selected code's flags and range into the controls, and lists the students who used
// its text. With no code the controls are cleared and so is the student list.
void TfrmKody::currentChanged()
{
    if (loading_)
        return;
    // Setting the checkboxes fires toggled; loading_ makes flagsToggled() ignore it so the values
    // are not saved straight back.
    loading_ = true;
    const PromKod* k = current();
    aktywny->setChecked(k && k->active);
    numerowany->setChecked(k && k->numerowany);
    od->setValue(k ? k->nod : 0);
    doNumeru->setValue(k ? k->ndo : 0);
    studenci->setRowCount(0);
    if (k) {
        const auto list = service_.students(k->kod);
        studenci->setRowCount(int(list.size()));
        for (int i = 0; i < list.size(); ++i) {
            studenci->setItem(i, 0, new QTableWidgetItem(list[i].imie));
            studenci->setItem(i, 1, new QTableWidgetItem(list[i].nazwisko));
            studenci->setItem(i, 2, new QTableWidgetItem(list[i].numerAlbumu));
            studenci->setItem(i, 3, new QTableWidgetItem(list[i].dataE.date().toString(QStringLiteral("dd.MM.yyyy"))));
        }
    }
    loading_ = false;
    refreshState();
}

// Editing, copying and the usage report need a selected code. The range fields, their label and
// their save button are also enabled only when the code is numbered, and only then is the range
// text shown.
void TfrmKody::refreshState()
{
    const PromKod* k = current();
    const bool numbered = k && k->numerowany;
    for (QWidget* w : {static_cast<QWidget*>(zmien), static_cast<QWidget*>(usun), static_cast<QWidget*>(aktywny),
                       static_cast<QWidget*>(numerowany), static_cast<QWidget*>(kopiuj), static_cast<QWidget*>(pokazUzycie)})
        w->setEnabled(k);
    for (QWidget* w : {static_cast<QWidget*>(od), static_cast<QWidget*>(doNumeru), static_cast<QWidget*>(zakresLabel),
                       static_cast<QWidget*>(zapisz)})
        w->setEnabled(numbered);
    zakres->setVisible(numbered);
    zakres->setText(numbered ? TuitionRules::rangeText(k->kod, k->nod, k->ndo) : QString());
}

// Sends both flags together, whichever box changed, then reloads so that the list shows what was
// stored.
void TfrmKody::flagsToggled()
{
    const PromKod* k = current();
    if (loading_ || !k)
        return;
    report(service_.setFlags(k->idk, aktywny->isChecked(), numerowany->isChecked()));
    reload(k->idk);
}

void TfrmKody::dodajClicked()
{
    QString text;
    if (!prompt(QStringLiteral("Nowy kod"), QStringLiteral("Podaj kod promocyjny"), text))
        return;
    // If add() leaves id at 0, reload() keeps the row that was selected before.
    qint64 id = 0;
    const QString refused = service_.add(text, &id);
    report(refused);
    reload(id);
}

void TfrmKody::zmienClicked()
{
    const PromKod* k = current();
    if (!k)
        return;
    // The id is taken before the prompt, and the reload afterwards selects the same code again
    // even if its text changed or was refused.
    const qint64 id = k->idk;
    QString text = k->kod;
    if (!prompt(QStringLiteral("Zmień kod"), QStringLiteral("Podaj kod promocyjny"), text))
        return;
    report(service_.change(id, text));
    reload(id);
}

void TfrmKody::usunClicked()
{
    if (const PromKod* k = current()) {
        report(service_.remove(k->idk));
        // Passing -1 stops reload() from reusing the removed code's id; unless a code has id -1,
        // the first row is selected.
        reload(-1);
    }
}

void TfrmKody::kopiujClicked()
{
    const PromKod* k = current();
    if (!k)
        return;
    const qint64 id = k->idk;
    QString text;
    if (!prompt(QStringLiteral("Nowy kod"), QStringLiteral("Podaj kod promocyjny"), text))
        return;
    const QString refused = service_.copy(id, text);
    if (refused.isEmpty())
        Messages::information(this, QStringLiteral("Gotowe"));
    else
        report(refused);
    // Reloads with the source code's id, so the copy is listed but the source stays selected.
    reload(id);
}

void TfrmKody::zapiszClicked()
{
    const PromKod* k = current();
    // Returns when there is no numbered code or when both values match the stored ones. For
    // example, with nod 1 and ndo 100 stored and 1 and 100 in the boxes, leaving a box writes
    // nothing.
    if (!k || !k->numerowany || (k->nod == od->value() && k->ndo == doNumeru->value()))
        return;
    const qint64 id = k->idk;
    report(service_.setRange(id, od->value(), doNumeru->value()));
    reload(id);
}

void TfrmKody::pokazUzycieClicked()
{
    const PromKod* k = current();
    if (!k)
        return;
    QString error;
    // An empty path means the file was not written; the reason is then taken from error.
    const QString path = service_.writeUsage(*k, TempFolder(), &error);
    if (path.isEmpty())
        report(error);
    else
        openFile(path);
}
