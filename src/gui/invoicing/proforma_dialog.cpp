/*
 * Builds the pro-forma invoice editor. The dialog keeps its own copy of the lines in lines_;
 * adding, changing and removing edit that copy and then call fillLines. fillLines redraws the
 * table in the chosen currency, puts the total in the value label and refreshes the buttons.
 * fields collects the widgets and lines_ back into a ProFormaFields. Every nested dialog runs
 * through runDialog, which calls exec by default. The Wstaw link on each party tab fills that
 * party's fields from a payer chosen in a picker.
 */
#include "gui/invoicing/proforma_dialog.h"

#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/register/payers.h"
#include "gui/invoicing/proforma_line_dialog.h"
#include "gui/register/payer_list_panel.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The names match proFormaCurrencies by index; an index outside that list falls back to 1045
// wherever the LCID is read.
const QStringList currencyNames = {QStringLiteral("Złoty"), QStringLiteral("Euro"), QStringLiteral("Dolar")};
}

TfrmProForma::TfrmProForma(TdaneDB& module, const ProFormaFields& f, const QString& numerFull, QWidget* parent)
    : QDialog(parent), data_(module), lines_(f.lines)
{
    setObjectName(QStringLiteral("frmProForma"));
    setWindowTitle(QStringLiteral("Faktura pro-forma"));
    runDialog = [](QDialog& d) { return d.exec(); };

    auto* faktura = new QGroupBox(QStringLiteral("Faktura"), this);
    wartosc = new QLabel(faktura);
    data = new DateEdit(f.data, faktura);
    termin = new QSpinBox(faktura);
    termin->setRange(0, 365);
    termin->setValue(f.termin);
    sposob = new QComboBox(faktura);
    sposob->addItems(proFormaMethods);
    // A method that is not in proFormaMethods leaves the combo on its first item.
    sposob->setCurrentText(f.sposob);
    waluta = new QComboBox(faktura);
    waluta->addItems(currencyNames);
    // An LCID missing from proFormaCurrencies gives indexOf -1, which is raised to 0 so the first
    // currency is shown.
    waluta->setCurrentIndex(std::max(0, int(proFormaCurrencies.indexOf(f.lcid))));
    zaplacona = new QCheckBox(QStringLiteral("Zaplacona"), faktura);
    zaplacona->setChecked(f.zaplacona);
    auto* numer = new QLabel(numerFull, faktura);
    auto* form = new QFormLayout(faktura);
    form->addRow(QStringLiteral("Wartosc"), wartosc);
    form->addRow(QStringLiteral("Data wystawienia"), data);
    form->addRow(QStringLiteral("Termin płatności (ilość dni):"), termin);
    form->addRow(QStringLiteral("Sposób płatności"), sposob);
    form->addRow(QStringLiteral("Numer"), numer);
    form->addRow(QStringLiteral("Waluta"), waluta);
    form->addRow(zaplacona);

    auto* parties = new QTabWidget(this);
    // The member structs are passed by reference, so partyTab fills their widget pointers and the
    // Wstaw link writes back into the same tab.
    parties->addTab(partyTab(nabywca, f.first), QStringLiteral("Nabywca"));
    parties->addTab(partyTab(platnik, f.second), QStringLiteral("Płatnik"));

    rachunek = new QLineEdit(f.rachunek, this);
    pozycje = new QTableWidget(0, 4, this);
    pozycje->setObjectName(QStringLiteral("pozycje"));
    pozycje->setHorizontalHeaderLabels({QStringLiteral("Opis"), QStringLiteral("Kwota"), QStringLiteral("Ilość"), QStringLiteral("Wartość")});
    pozycje->setSelectionBehavior(QAbstractItemView::SelectRows);
    pozycje->setSelectionMode(QAbstractItemView::SingleSelection);
    pozycje->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pozycje->verticalHeader()->hide();
    pozycje->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    dodaj = new QPushButton(QStringLiteral("Dodaj..."), this);
    zmien = new QPushButton(QStringLiteral("Zmień..."), this);
    usun = new QPushButton(QStringLiteral("Usuń"), this);
    QDialogButtonBox* buttons = dialogButtons(this);
    ok = confirmButton(buttons);

    auto* top = new QHBoxLayout;
    top->addWidget(faktura);
    top->addWidget(parties, 1);
    auto* lineButtons = new QVBoxLayout;
    for (QPushButton* b : {dodaj, zmien, usun})
        lineButtons->addWidget(b);
    lineButtons->addStretch();
    auto* linesRow = new QHBoxLayout;
    linesRow->addWidget(pozycje, 1);
    linesRow->addLayout(lineButtons);
    auto* account = new QFormLayout;
    account->addRow(QStringLiteral("Rachunek odbiorcy"), rachunek);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(account);
    layout->addWidget(new QLabel(QStringLiteral("Pozycje sprzedaży:"), this));
    layout->addLayout(linesRow, 1);
    layout->addWidget(buttons);
    resize(820, 560);

    connect(dodaj, &QPushButton::clicked, this, [this] { editLine(false); });
    connect(zmien, &QPushButton::clicked, this, [this] { editLine(true); });
    connect(pozycje, &QTableWidget::cellDoubleClicked, this, [this] { editLine(true); });
    connect(usun, &QPushButton::clicked, this, &TfrmProForma::removeLine);
    // Changing the currency only reformats the table and total; the amounts in lines_ stay as they
    // are.
    connect(waluta, &QComboBox::currentIndexChanged, this, &TfrmProForma::fillLines);
    connect(pozycje, &QTableWidget::currentCellChanged, this, &TfrmProForma::refreshState);
    // The first fill sets the value label, the current row and the button states.
    fillLines();
}

QWidget* TfrmProForma::partyTab(PartyFields& p, const ProFormaParty& party)
{
    auto* tab = new QWidget(this);
    p.tytul = new QComboBox(tab);
    p.tytul->addItems(proFormaRoles);
    p.tytul->setCurrentText(party.tytul);
    p.nazwa = new QLineEdit(party.block.nazwa, tab);
    // Each edit is limited to the width that PayerRegister gives for that field.
    p.nazwa->setMaxLength(PayerRegister::nazwaWidth);
    p.adres = new QLineEdit(party.block.adres, tab);
    p.adres->setMaxLength(PayerRegister::adresWidth);
    p.kod = new QLineEdit(party.block.kod, tab);
    p.kod->setMaxLength(PayerRegister::kodWidth);
    p.miasto = new QLineEdit(party.block.miasto, tab);
    p.miasto->setMaxLength(PayerRegister::miastoWidth);
    p.nip = new QLineEdit(party.block.nip, tab);
    p.nip->setMaxLength(PayerRegister::nipWidth);
    auto* wstaw = new QLabel(QStringLiteral("<a href=\"wstaw\">Wstaw</a>"), tab);
    auto* form = new QFormLayout(tab);
    form->addRow(QStringLiteral("Tytuł"), p.tytul);
    form->addRow(QStringLiteral("Nazwa"), p.nazwa);
    form->addRow(QStringLiteral("Adres"), p.adres);
    form->addRow(QStringLiteral("Kod"), p.kod);
    form->addRow(QStringLiteral("Miasto"), p.miasto);
    form->addRow(QStringLiteral("NIP"), p.nip);
    form->addRow(wstaw);
    // p is captured by reference; it is nabywca or platnik, members that live as long as the
    // dialog.
    connect(wstaw, &QLabel::linkActivated, this, [this, &p] { insertParty(p); });
    return tab;
}

ProFormaFields TfrmProForma::fields() const
{
    ProFormaFields f;
    f.data = data->date();
    f.termin = termin->value();
    f.sposob = sposob->currentText();
    f.lcid = proFormaCurrencies.value(waluta->currentIndex(), 1045);
    f.rachunek = rachunek->text();
    f.zaplacona = zaplacona->isChecked();
    // One loop copies both tabs, nabywca into first and platnik into second, each as its role and
    // its address block.
    for (const auto& [from, into] : {std::pair{&nabywca, &f.first}, std::pair{&platnik, &f.second}})
        *into = {from->tytul->currentText(),
                 {from->nazwa->text(), from->adres->text(), from->kod->text(), from->miasto->text(), from->nip->text()}};
    f.lines = lines_;
    return f;
}

void TfrmProForma::fillLines()
{
    const int lcid = proFormaCurrencies.value(waluta->currentIndex(), 1045);
    // The current row is remembered before the rows are rebuilt and then clamped. For example, row
    // 4 with 3 lines left becomes row 2, and with no lines no row is selected.
    const int current = pozycje->currentRow();
    pozycje->setRowCount(int(lines_.size()));
    Money total;
    for (int i = 0; i < lines_.size(); ++i) {
        const ProFormaLine& l = lines_[i];
        const QStringList cells = {l.opis, CurrFormatFromLCID(lcid, l.kwota), QString::number(l.ilosc), CurrFormatFromLCID(lcid, l.wartosc)};
        for (int c = 0; c < cells.size(); ++c)
            pozycje->setItem(i, c, new QTableWidgetItem(cells[c]));
        // The total adds up the stored line values; it is not recomputed from amount times
        // quantity.
        total += l.wartosc;
    }
    if (!lines_.isEmpty())
        pozycje->setCurrentCell(std::clamp(current, 0, int(lines_.size()) - 1), 0);
    wartosc->setText(CurrFormatFromLCID(lcid, total));
    refreshState();
}

void TfrmProForma::refreshState()
{
    const bool any = !lines_.isEmpty();
    zmien->setEnabled(any && pozycje->currentRow() >= 0);
    usun->setEnabled(any && pozycje->currentRow() >= 0);
    // OK needs at least one line; zmien and usun also need a current row.
    ok->setEnabled(any);
}

void TfrmProForma::editLine(bool existing)
{
    const int row = pozycje->currentRow();
    // Changing a line needs a valid current row, but adding one does not.
    if (existing && (row < 0 || row >= lines_.size()))
        return;
    QStringList descriptions;
    // If the description lookup fails, the error is logged and the line dialog still opens with an
    // empty list.
    try {
        descriptions = ProForma(data_.adoc(), data_.who()).descriptions();
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
    }
    // A new line starts with quantity 1 and zero amounts, in the currency chosen in waluta.
    Tfrmpozfak dialog(existing ? lines_[row] : ProFormaLine{0, QString(), 1, Money(), Money()}, descriptions,
                      proFormaCurrencies.value(waluta->currentIndex(), 1045), this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    if (existing) {
        lines_[row] = dialog.line();
    } else {
        lines_ << dialog.line();
        pozycje->setCurrentCell(int(lines_.size()) - 1, 0);
    }
    fillLines();
    // fillLines restored the previous current row, so the new last row is selected after it.
    if (!existing)
        pozycje->setCurrentCell(int(lines_.size()) - 1, 0);
}

void TfrmProForma::removeLine()
{
    const int row = pozycje->currentRow();
    if (row < 0 || row >= lines_.size())
        return;
    lines_.removeAt(row);
    // fillLines clamps the remembered row, so removing the last row selects the new last one.
    fillLines();
}

void TfrmProForma::insertParty(PartyFields& into)
{
    QDialog picker(this);
    picker.setWindowTitle(QStringLiteral("Wybierz"));
    // The panel belongs to the picker and is destroyed with it when this method returns.
    auto* panel = new PayerListPanel(data_, QStringLiteral("ds_platnicy"), false, &picker);
    auto* layout = new QVBoxLayout(&picker);
    layout->addWidget(panel, 1);
    layout->addWidget(dialogButtons(&picker));
    picker.resize(560, 420);
    if (runDialog(picker) != QDialog::Accepted)
        return;
    const qint64 id = panel->currentId();
    // A non-positive id means no payer was chosen, and the fields stay as they are.
    if (id <= 0)
        return;
    try {
        const std::optional<Party> party = PayerRegister(data_.adoc()).get(id);
        if (!party)
            return;
        // Only the address block is filled; the role combo keeps its choice.
        into.nazwa->setText(party->nazwa);
        into.adres->setText(party->adres);
        into.kod->setText(party->kod);
        into.miasto->setText(party->miasto);
        into.nip->setText(party->nip);
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
}
