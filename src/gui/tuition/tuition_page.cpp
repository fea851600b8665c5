/*
 * Runs the tuition page. The plan, mode, field and specialisation pickers each refill the next
 * one, and together with the promotion code they choose which serial schemes are loaded into three
 * non-standard and four standard SchemeGrids. The second tab holds incidental schemes and their
 * instalments. The bottom groups generate charges from a snapshot of the choices (TNaliczanie) and
 * add a no-interest period to a plan's students. walking_ locks the pickers during those long
 * runs, and clipboard_ holds what "Kopiuj" took for "Wklej".
 */
#include "gui/tuition/tuition_page.h"

#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/dictionaries/objects.h"
#include "core/dictionaries/specialisations.h"
#include "core/export/workbook_export.h"
#include "core/ledger/charge_catalog.h"
#include "core/ledger/charge_rules.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/no_interest_periods.h"
#include "core/ledger/recalculation_service.h"
#include "core/register/current_student.h"
#include "core/tuition/promotion_codes.h"
#include "core/tuition/tuition_page_data.h"
#include "core/util/clock.h"
#include "gui/invoicing/invoice_titles_panel.h"
#include "gui/tuition/charges_dialog.h"
#include "gui/tuition/copy_to_dialog.h"
#include "gui/tuition/promotion_codes_dialog.h"
#include "gui/tuition/scheme_grid.h"
#include "gui/tuition/scheme_name_dialogs.h"
#include "gui/tuition/student_tuition_dialog.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Signals are blocked so that refilling a picker does not start the cascade of handlers. Item 0,
// "Wybierz", carries id 0, which means nothing is chosen.
void fill(QComboBox* box, const QList<TuitionPageData::Choice>& choices)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(QStringLiteral("Wybierz"), 0);
    for (const auto& c : choices)
        box->addItem(c.name, c.id);
}

QTableWidget* table(const QStringList& headers)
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

// An id not in the list falls back to index 0, "Wybierz".
void select(QComboBox* box, qint64 id)
{
    const int at = box->findData(id);
    box->setCurrentIndex(at < 0 ? 0 : at);
}
}

TuitionPage::TuitionPage(TdaneDB& data, QWidget* parent) : QWidget(parent), data_(data)
{
    setObjectName(QStringLiteral("str_czesne"));
    // Replaceable so that tests can run child dialogs and answer the save-file question.
    runDialog = [](QDialog& d) { return d.exec(); };
    askSaveFile = [this] {
        return QFileDialog::getSaveFileName(this, WorkbookExport::dialogTitle, QString(), WorkbookExport::dialogFilter);
    };
    auto* layout = new QVBoxLayout(this);
    // The build functions create the widgets that the connections below use, so they must run
    // first.
    layout->addWidget(buildSpecialisation());
    auto* codeRow = new QHBoxLayout;
    kod = new QComboBox;
    zarzadzanieKodami = new QPushButton(QStringLiteral("Zarządzanie kodami"));
    zarzadzanieKodami->setFlat(true);
    codeRow->addWidget(new QLabel(QStringLiteral("Kod:")));
    codeRow->addWidget(kod);
    codeRow->addWidget(zarzadzanieKodami);
    codeRow->addStretch();
    layout->addLayout(codeRow);
    tabs = new QTabWidget;
    tabs->addTab(buildSerial(), QStringLiteral("Czesne seryjne"));
    tabs->addTab(buildIncidental(), QStringLiteral("Czesne incydentalne"));
    layout->addWidget(tabs, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildNaliczanie(), 1);
    bottom->addWidget(buildOdsetki(), 1);
    layout->addLayout(bottom);

    connect(plan, &QComboBox::currentIndexChanged, this, &TuitionPage::planChosen);
    connect(tryb, &QComboBox::currentIndexChanged, this, &TuitionPage::modeChosen);
    connect(kierunek, &QComboBox::currentIndexChanged, this, &TuitionPage::fieldChosen);
    connect(specjalnosc, &QComboBox::currentIndexChanged, this, &TuitionPage::specialisationChosen);
    connect(kod, &QComboBox::currentIndexChanged, this, &TuitionPage::reloadSchemes);
    connect(zarzadzanieKodami, &QPushButton::clicked, this, &TuitionPage::kodyClicked);
    connect(ustaw, &QPushButton::clicked, this, &TuitionPage::ustawClicked);
    for (QTabWidget* t : {seryjne, niestandardowe, standardowe})
        connect(t, &QTabWidget::currentChanged, this, &TuitionPage::refreshWhichScheme);
    // The invoice titles are read only when their tab is opened, not on each change of choice.
    connect(seryjne, &QTabWidget::currentChanged, this, &TuitionPage::reloadInvoiceTitles);

    // These fill() calls block signals, so at start-up the cascade handlers do not run; the code
    // list, the incidental schemes and the button states are loaded by the explicit calls that
    // follow.
    const auto plans = TuitionPageData::plans(data_.adoc());
    fill(plan, plans);
    fill(odsetkiPlan, plans);
    fill(tryb, {});
    fill(kierunek, {});
    fill(specjalnosc, {});
    reloadCodes();
    reloadIncidental();
    refreshState();
}

QWidget* TuitionPage::buildSpecialisation()
{
    auto* box = new QGroupBox(QStringLiteral("Specjalność"));
    auto* grid = new QGridLayout(box);
    plan = new QComboBox;
    tryb = new QComboBox;
    kierunek = new QComboBox;
    specjalnosc = new QComboBox;
    const std::pair<const char*, QComboBox*> choices[] = {{"Plan:", plan}, {"Tryb:", tryb}, {"Kierunek:", kierunek}, {"Specjalność:", specjalnosc}};
    int row = 0;
    for (const auto& [caption, combo] : choices) {
        combo->setMinimumWidth(220);
        grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        grid->addWidget(combo, row++, 1);
    }
    czesneR = new QLineEdit;
    czesneS = new QLineEdit;
    czesneM = new QLineEdit;
    czesneL = new QLineEdit;
    waluta = new QComboBox;
    // The currency list starts at 1045.
    fillCurrencies(waluta, 1045);
    ustaw = new QPushButton(QStringLiteral("Ustaw"));
    const std::pair<const char*, QWidget*> amounts[] = {{"Czesne roczne:", czesneR}, {"Czesne semestralne:", czesneS},
                                                        {"Czesne miesięczne:", czesneM}, {"Czesne łączne:", czesneL}, {"Waluta", waluta}};
    row = 0;
    for (const auto& [caption, field] : amounts) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 2);
        grid->addWidget(field, row++, 3);
    }
    grid->addWidget(ustaw, row, 3);
    return box;
}

QWidget* TuitionPage::buildSerial()
{
    seryjne = new QTabWidget;
    niestandardowe = new QTabWidget;
    // Kinds 0 to 2 have non-standard grids, and the standard tab below has kinds 0 to 3.
    for (int k = 0; k < 3; ++k) {
        auto* g = new SchemeGrid(false, k);
        nonStandardGrids << g;
        niestandardowe->addTab(g, TuitionRules::kindName(k));
        wireGrid(g);
    }
    wysokoscCzesnego = table({QStringLiteral("Semestr"), QStringLiteral("Cz. miesięczne"), QStringLiteral("Cz. semestralne"), QStringLiteral("Cz. roczne")});
    auto* amounts = new QWidget;
    auto* al = new QVBoxLayout(amounts);
    al->addWidget(wysokoscCzesnego, 1);
    auto* ab = new QHBoxLayout;
    auto* dodaj = new QPushButton(QStringLiteral("Dodaj"));
    auto* zmien = new QPushButton(QStringLiteral("Zmień"));
    auto* usun = new QPushButton(QStringLiteral("Usuń"));
    for (QPushButton* b : {dodaj, zmien, usun})
        ab->addWidget(b);
    ab->addStretch();
    al->addLayout(ab);
    niestandardowe->addTab(amounts, QStringLiteral("Wysokość czesnego"));
    // This edition keeps the semester amounts off the page.
    niestandardowe->setTabVisible(niestandardowe->count() - 1, false);
    // Opens the amount dialog for the chosen specialisation. For a change, the rows are read again
    // from the database and picked by the table's current row, so the table must show them in the
    // same order. The table is then refreshed through specialisationChosen().
    auto editAmounts = [this](bool existing) {
        const qint64 id = chosenSpecialisation();
        if (id <= 0)
            return;
        TuitionPageData::SemesterTuition row;
        row.semestr = QStringLiteral("I");
        if (existing) {
            const auto rows = TuitionPageData::specialisationTuition(data_.adoc(), id);
            const int at = wysokoscCzesnego->currentRow();
            if (at < 0 || at >= rows.size())
                return;
            row = rows[at];
        }
        TfrmWCzesnego d(row, this);
        if (run(d) != QDialog::Accepted)
            return;
        try {
            report(TuitionPageData::saveSpecialisationTuition(data_.adoc(), id, d.value(nullptr)));
        } catch (const DbError& e) {
            report(e.message());
        }
        specialisationChosen();
    };
    connect(dodaj, &QPushButton::clicked, this, [editAmounts] { editAmounts(false); });
    connect(zmien, &QPushButton::clicked, this, [editAmounts] { editAmounts(true); });
    // Reads the rows again, deletes the one at the current row only when that row is inside the
    // list, and then refreshes the table.
    connect(usun, &QPushButton::clicked, this, [this] {
        const auto rows = TuitionPageData::specialisationTuition(data_.adoc(), chosenSpecialisation());
        const int at = wysokoscCzesnego->currentRow();
        if (at < 0 || at >= rows.size())
            return;
        try {
            TuitionPageData::removeSpecialisationTuition(data_.adoc(), rows[at].id);
        } catch (const DbError& e) {
            report(e.message());
        }
        specialisationChosen();
    });
    standardowe = new QTabWidget;
    for (int k = 0; k < 4; ++k) {
        auto* g = new SchemeGrid(true, k);
        standardGrids << g;
        standardowe->addTab(g, TuitionRules::kindName(k));
        wireGrid(g);
    }
    auto* preview = new QWidget;
    auto* pl = new QVBoxLayout(preview);
    podglad = table({QStringLiteral("Nazwisko"), QStringLiteral("Imię"), QStringLiteral("Saldo"), QStringLiteral("Suma obciążeń")});
    podgladObciazenia = table({QStringLiteral("Termin"), QStringLiteral("Kwota"), QStringLiteral("Za co"), QStringLiteral("Zapłacone")});
    zapisz = new QPushButton(QStringLiteral("Zapisz"));
    pl->addWidget(podglad, 2);
    pl->addWidget(podgladObciazenia, 1);
    pl->addWidget(zapisz, 0, Qt::AlignLeft);
    connect(podglad, &QTableWidget::currentCellChanged, this, &TuitionPage::previewStudentChosen);
    // The student id stored in column 0 by reloadPreview() is passed to openAccount, if one is
    // set.
    connect(podglad, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (auto* item = podglad->item(row, 0); item && openAccount)
            openAccount(item->data(Qt::UserRole).toLongLong());
    });
    connect(zapisz, &QPushButton::clicked, this, &TuitionPage::zapiszClicked);

    tytulyFaktur = new InvoiceTitlesPanel(data_.adoc());

    seryjne->addTab(niestandardowe, QStringLiteral("Niestandardowe"));
    seryjne->addTab(standardowe, QStringLiteral("Standardowe"));
    seryjne->addTab(preview, QStringLiteral("Podgląd"));
    seryjne->addTab(tytulyFaktur, QStringLiteral("Tytuły faktur"));
    return seryjne;
}

QWidget* TuitionPage::buildIncidental()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* schemes = new QGroupBox(QStringLiteral("Lista schematów"));
    auto* sl = new QVBoxLayout(schemes);
    listaSchematow = table({QStringLiteral("Opis")});
    auto* buttons = new QHBoxLayout;
    auto* dodaj = new QPushButton(QStringLiteral("Dodaj"));
    auto* zmien = new QPushButton(QStringLiteral("Zmień"));
    auto* usun = new QPushButton(QStringLiteral("Usuń"));
    for (QPushButton* b : {dodaj, zmien, usun})
        buttons->addWidget(b);
    sl->addWidget(listaSchematow);
    sl->addLayout(buttons);
    auto* rates = new QGroupBox(QStringLiteral("Lista rat w schemacie"));
    auto* rl = new QVBoxLayout(rates);
    // Incidental instalments use a plain non-standard grid with kind 0; copy and paste are hidden
    // because this tab has no handler for them.
    listaRat = new SchemeGrid(false, 0);
    listaRat->kopiuj->hide();
    listaRat->wklej->hide();
    rl->addWidget(listaRat);
    layout->addWidget(schemes);
    layout->addWidget(rates, 1);

    TSchematy service(data_.adoc(), data_.who());
    // The selected incidental scheme's id, taken from column 0's user data, or 0 when no row is
    // current.
    auto scheme = [this] {
        auto* item = listaSchematow->item(listaSchematow->currentRow(), 0);
        return item ? item->data(Qt::UserRole).toLongLong() : 0;
    };
    connect(listaSchematow, &QTableWidget::currentCellChanged, this,
            [this, scheme] { listaRat->show(TSchematy(data_.adoc()).incidental(scheme())); refreshState(); });
    connect(dodaj, &QPushButton::clicked, this, [this] {
        TfrnNazwaSchematu d({}, this);
        if (run(d) == QDialog::Accepted) {
            report(TSchematy(data_.adoc(), data_.who()).addIncidentalScheme(d.opis->text()));
            reloadIncidental();
        }
    });
    connect(zmien, &QPushButton::clicked, this, [this, scheme] {
        auto* item = listaSchematow->currentItem();
        if (!item)
            return;
        TfrnNazwaSchematu d(item->text(), this);
        if (run(d) == QDialog::Accepted) {
            report(TSchematy(data_.adoc(), data_.who()).renameIncidentalScheme(scheme(), d.opis->text()));
            reloadIncidental();
        }
    });
    connect(usun, &QPushButton::clicked, this, [this, scheme] {
        if (const qint64 idi = scheme()) {
            report(TSchematy(data_.adoc(), data_.who()).removeIncidentalScheme(idi));
            reloadIncidental();
        }
    });
    connect(listaRat->dodaj, &QPushButton::clicked, this, [this, scheme] {
        const qint64 idi = scheme();
        if (!idi)
            return;
        // New incidental instalments use the same dialog as serial ones, offering the charge
        // titles in use and today's date.
        Tfrmob d(ChargeCatalog::usedTitles(data_.adoc()), Clock::today(), this);
        if (run(d) != QDialog::Accepted)
            return;
        report(TSchematy(data_.adoc(), data_.who()).addIncidental(idi, d.value(nullptr)));
        listaRat->show(TSchematy(data_.adoc()).incidental(idi));
    });
    connect(listaRat->zmien, &QPushButton::clicked, this, [this, scheme] {
        const Rata* r = listaRat->selected();
        if (!r)
            return;
        Tfrmczesne d(*r, this);
        if (run(d) != QDialog::Accepted)
            return;
        report(TSchematy(data_.adoc(), data_.who()).changeIncidental(d.value(nullptr)));
        listaRat->show(TSchematy(data_.adoc()).incidental(scheme()));
    });
    connect(listaRat->usun, &QPushButton::clicked, this, [this, scheme] {
        if (const Rata* r = listaRat->selected()) {
            report(TSchematy(data_.adoc(), data_.who()).removeIncidental(r->idraty));
            listaRat->show(TSchematy(data_.adoc()).incidental(scheme()));
        }
    });
    return page;
}

QWidget* TuitionPage::buildNaliczanie()
{
    auto* box = new QGroupBox(QStringLiteral("Naliczanie"));
    auto* l = new QHBoxLayout(box);
    nalicz = new QPushButton(QStringLiteral("Nalicz"));
    tylkoWybrana = new QCheckBox(QStringLiteral("Nalicz tylko wybraną ratę"));
    postep = new QProgressBar;
    l->addWidget(nalicz);
    l->addWidget(tylkoWybrana);
    l->addWidget(postep, 1);
    connect(nalicz, &QPushButton::clicked, this, &TuitionPage::naliczClicked);
    return box;
}

QWidget* TuitionPage::buildOdsetki()
{
    auto* box = new QGroupBox(QStringLiteral("Odsetki"));
    auto* g = new QGridLayout(box);
    odsetkiPlan = new QComboBox;
    odsetkiPlan->setObjectName(QStringLiteral("odsetkiPlan"));
    odsetkiPlan->setMinimumWidth(200);
    odsetkiOd = new DateEdit(Clock::today());
    odsetkiDo = new DateEdit(Clock::today());
    odsetkiUstaw = new QPushButton(QStringLiteral("Ustaw"));
    odsetkiPostep = new QProgressBar;
    g->addWidget(new QLabel(QStringLiteral("Plan:")), 0, 0);
    g->addWidget(odsetkiPlan, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Od:")), 1, 0);
    g->addWidget(odsetkiOd, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Do:")), 1, 2);
    g->addWidget(odsetkiDo, 1, 3);
    g->addWidget(odsetkiUstaw, 0, 4);
    g->addWidget(odsetkiPostep, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    connect(odsetkiUstaw, &QPushButton::clicked, this, &TuitionPage::odsetkiUstawClicked);
    // The "Ustaw" button for interest depends on a plan being chosen here.
    connect(odsetkiPlan, &QComboBox::currentIndexChanged, this, &TuitionPage::refreshState);
    return box;
}

void TuitionPage::wireGrid(SchemeGrid* g)
{
    connect(g->dodaj, &QPushButton::clicked, this, [this, g] { addClicked(g); });
    connect(g->zmien, &QPushButton::clicked, this, [this, g] { changeClicked(g); });
    connect(g->grid, &QTableWidget::cellDoubleClicked, this, [this, g] { changeClicked(g); });
    connect(g->usun, &QPushButton::clicked, this, [this, g] { removeClicked(g); });
    // Copying keeps only the source. A standard grid stores -1 with the current names, and a
    // non-standard grid stores the chosen specialisation's id. The grid's own rows are not stored;
    // the paste re-reads them from that source.
    connect(g->kopiuj, &QPushButton::clicked, this, [this, g] {
        if (g->isStandard())
            clipboard_ = {-1, chosenNames()};
        else
            clipboard_ = {chosenSpecialisation(), {}};
        refreshState();
    });
    connect(g->wklej, &QPushButton::clicked, this, [this, g] { pasteClicked(g); });
    if (g->kopiujDo)
        connect(g->kopiujDo, &QPushButton::clicked, this, [this, g] { copyToClicked(g); });
    // Selection changes enable or disable "Zmień" and "Usuń".
    connect(g->grid, &QTableWidget::currentCellChanged, this, &TuitionPage::refreshState);
}

qint64 TuitionPage::chosenSpecialisation() const
{
    // Returns 0 both for "Wybierz" and for an empty picker.
    return specjalnosc->currentData().toLongLong();
}

QString TuitionPage::chosenCode() const
{
    // Index 0 is "Bez promocji", which gives an empty code.
    return kod->currentIndex() > 0 ? kod->currentText() : QString();
}

StandardNames TuitionPage::chosenNames() const
{
    // With no specialisation, the names are empty, and reloadInvoiceTitles() then clears its
    // panel.
    if (chosenSpecialisation() <= 0)
        return {};
    return {specjalnosc->currentText(), kierunek->currentText(), tryb->currentText()};
}

int TuitionPage::run(QDialog& dialog)
{
    return runDialog(dialog);
}

void TuitionPage::report(const QString& refused)
{
    if (!refused.isEmpty())
        Messages::error(this, refused);
}

// Each select() goes through the connected handlers, so the plan fills the mode list before a mode
// is chosen, and so on down. The order of these calls is required.
void TuitionPage::choose(qint64 planId, qint64 mode, qint64 field, qint64 specialisationId)
{
    select(plan, planId);
    select(tryb, mode);
    select(kierunek, field);
    select(specjalnosc, specialisationId);
}

// Refreshes the plan lists after outside changes without losing the choices. It is skipped during
// a walk, when the pickers are locked.
void TuitionPage::preparePickers()
{
    if (walking_)
        return;
    const auto plans = TuitionPageData::plans(data_.adoc());
    // Refills a box with its signals blocked and chooses the previous id again. It returns false
    // when that id is no longer in the list, and the box then falls back to "Wybierz".
    const auto refill = [&](QComboBox* box) {
        const qint64 chosen = box->currentData().toLongLong();
        const QSignalBlocker block(box);
        fill(box, plans);
        select(box, chosen);
        return box->currentData().toLongLong() == chosen;
    };
    refill(odsetkiPlan);
    // A plan gone from the list takes its mode, field and specialisation with it.
    const qint64 chosen = plan->currentData().toLongLong();
    // When the plan is still there, the lower pickers keep their values and only codes and schemes
    // are read again. For example, if plan 7 was removed, refill returns false and planChosen()
    // empties mode, field and specialisation.
    if (!refill(plan) || !chosen) {
        planChosen();
    } else {
        reloadCodes();
        reloadSchemes();
    }
    reloadIncidental();
    refreshState();
}

void TuitionPage::planChosen()
{
    Database& db = data_.adoc();
    const qint64 id = plan->currentData().toLongLong();
    fill(tryb, id ? TuitionPageData::modes(db, id) : QList<TuitionPageData::Choice>());
    fill(kierunek, {});
    fill(specjalnosc, {});
    if (id) {
        try {
            // Brings the plan's charge totals up to date before specialisationChosen() shows them
            // in the preview. A database error is reported, and the cascade still goes on.
            TuitionPageData::updateSumaObciazen(db, id);
        } catch (const DbError& e) {
            report(e.message());
        }
    }
    // fill() blocked the lower pickers' signals, so this step is called directly.
    specialisationChosen();
}

void TuitionPage::modeChosen()
{
    const qint64 id = tryb->currentData().toLongLong();
    fill(kierunek, id ? TuitionPageData::fields(data_.adoc(), id) : QList<TuitionPageData::Choice>());
    fill(specjalnosc, {});
    specialisationChosen();
}

void TuitionPage::fieldChosen()
{
    const qint64 id = kierunek->currentData().toLongLong();
    fill(specjalnosc, id ? TuitionPageData::specialisations(data_.adoc(), id) : QList<TuitionPageData::Choice>());
    specialisationChosen();
}

void TuitionPage::specialisationChosen()
{
    const qint64 id = chosenSpecialisation();
    reloadSchemes();
    reloadPreview();
    wysokoscCzesnego->setRowCount(0);
    if (id > 0) {
        const auto rows = TuitionPageData::specialisationTuition(data_.adoc(), id);
        wysokoscCzesnego->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            wysokoscCzesnego->setItem(i, 0, new QTableWidgetItem(rows[i].semestr));
            wysokoscCzesnego->setItem(i, 1, new QTableWidgetItem(ChargeRules::amountText(rows[i].czesneM)));
            wysokoscCzesnego->setItem(i, 2, new QTableWidgetItem(ChargeRules::amountText(rows[i].czesneS)));
            wysokoscCzesnego->setItem(i, 3, new QTableWidgetItem(ChargeRules::amountText(rows[i].czesneR)));
        }
    }
    TObiekty* objects = TObiekty::of(data_);
    const TSpecjalnosc* specs = objects ? objects->Specjalnosci.get() : nullptr;
    // Fills an amount field through the given getter of TSpecjalnosc, or clears it when there is
    // no specialisation or no object set.
    auto show = [&](QLineEdit* field, Money (TSpecjalnosc::*get)(qint64) const) {
        field->setText(id > 0 && specs ? ChargeRules::amountText((specs->*get)(id)) : QString());
    };
    show(czesneR, &TSpecjalnosc::GetCzesneRoczne);
    show(czesneS, &TSpecjalnosc::GetCzesneSemestralne);
    show(czesneM, &TSpecjalnosc::GetCzesneMiesieczne);
    show(czesneL, &TSpecjalnosc::GetCzesneLaczne);
    // With nothing chosen, the currency picker keeps its last value.
    if (id > 0 && specs)
        select(waluta, specs->GetCzesneLCID(id));
    refreshState();
}

void TuitionPage::reloadSchemes()
{
    TSchematy service(data_.adoc());
    const qint64 id = chosenSpecialisation();
    const StandardNames names = chosenNames();
    reloadInvoiceTitles();
    for (SchemeGrid* g : nonStandardGrids)
        g->show(id > 0 ? service.nonStandard(id, g->kind()) : Schemat());
    for (SchemeGrid* g : standardGrids)
        g->show(id > 0 ? service.standard(names, g->kind(), chosenCode()) : Schemat());
    refreshWhichScheme();
}

void TuitionPage::reloadInvoiceTitles()
{
    // Read only while shown: opening a pair adds its missing rows.
    if (seryjne->currentWidget() != tytulyFaktur)
        return;
    const StandardNames names = chosenNames();
    // Only called once the panel's tab is shown (see the check above).
    if (names.isEmpty())
        tytulyFaktur->clear();
    else
        tytulyFaktur->showPair(names.specjalnosc, names.kierunek);
}

void TuitionPage::refreshWhichScheme()
{
    const bool chosen = chosenSpecialisation() > 0;
    auto line = [&](bool onStandard, int kind) {
        // Kind 3 exists only among the standard grids, so its non-standard count is 0. For
        // example, a specialisation with 0 non-standard and 2 standard instalments of kind 1 gives
        // whichSchemeText(true, onStandard, 0, 2) on both kind-1 grids.
        const int ns = kind < 3 ? int(nonStandardGrids[kind]->rows().size()) : 0;
        return TuitionRules::whichSchemeText(chosen, onStandard, ns, int(standardGrids[kind]->rows().size()));
    };
    for (SchemeGrid* g : nonStandardGrids)
        g->whichScheme->setText(line(false, g->kind()));
    for (SchemeGrid* g : standardGrids)
        g->whichScheme->setText(line(true, g->kind()));
}

void TuitionPage::reloadCodes()
{
    const QString keep = chosenCode();
    // Blocked so that the refill does not call reloadSchemes(); callers reload the schemes
    // themselves.
    const QSignalBlocker block(kod);
    kod->clear();
    kod->addItem(QStringLiteral("Bez promocji"));
    for (const PromKod& k : TPromKody(data_.adoc()).list())
        kod->addItem(k.kod);
    // A kept code that no longer exists gives -1 from findText, and the picker falls back to "Bez
    // promocji".
    const int at = keep.isEmpty() ? 0 : kod->findText(keep);
    kod->setCurrentIndex(at < 0 ? 0 : at);
}

void TuitionPage::reloadIncidental()
{
    const auto list = TSchematy(data_.adoc()).incidentalSchemes();
    listaSchematow->setRowCount(int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        auto* item = new QTableWidgetItem(list[i].opis);
        item->setData(Qt::UserRole, list[i].idi);
        listaSchematow->setItem(i, 0, item);
    }
    // Selecting the first row fires currentCellChanged, which shows its instalments. With no
    // schemes there is nothing to fire it, so the grid is cleared here.
    listaSchematow->setCurrentCell(list.isEmpty() ? -1 : 0, 0);
    if (list.isEmpty())
        listaRat->show({});
}

void TuitionPage::reloadPreview()
{
    const auto list = TuitionPageData::students(data_.adoc(), plan->currentData().toLongLong(), tryb->currentData().toLongLong(),
                                                chosenSpecialisation());
    podglad->setRowCount(int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        auto* name = new QTableWidgetItem(list[i].nazwisko);
        name->setData(Qt::UserRole, list[i].id);
        podglad->setItem(i, 0, name);
        podglad->setItem(i, 1, new QTableWidgetItem(list[i].imie));
        // The balance and the sum of charges are always shown in 1045.
        podglad->setItem(i, 2, new QTableWidgetItem(CurrFormatFromLCID(1045, list[i].saldo)));
        podglad->setItem(i, 3, new QTableWidgetItem(CurrFormatFromLCID(1045, list[i].sumaObciazen)));
    }
    // The charges belonged to the student selected before the refill, so they are cleared.
    podgladObciazenia->setRowCount(0);
}

void TuitionPage::previewStudentChosen()
{
    auto* item = podglad->item(podglad->currentRow(), 0);
    // With no student row the list is empty, which clears the table.
    const auto list = item ? TuitionPageData::charges(data_.adoc(), item->data(Qt::UserRole).toLongLong()) : QList<ChargeRow>();
    podgladObciazenia->setRowCount(int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        podgladObciazenia->setItem(i, 0, new QTableWidgetItem(list[i].dataWymagalnosci.toString(QStringLiteral("dd.MM.yyyy"))));
        podgladObciazenia->setItem(i, 1, new QTableWidgetItem(CurrFormatFromLCID(list[i].lcid, list[i].kwota)));
        podgladObciazenia->setItem(i, 2, new QTableWidgetItem(list[i].zaCo));
        podgladObciazenia->setItem(i, 3, new QTableWidgetItem(list[i].zaplacone ? QStringLiteral("Tak") : QStringLiteral("Nie")));
    }
}

void TuitionPage::ustawClicked()
{
    const qint64 id = chosenSpecialisation();
    TObiekty* objects = TObiekty::of(data_);
    if (id <= 0 || !objects || !objects->Specjalnosci)
        return;
    Money amounts[4];
    QLineEdit* fields[4] = {czesneR, czesneS, czesneM, czesneL};
    // Checks all four amounts before writing any of them. A blank field counts as 0, and the first
    // bad one stops the whole step. For example, with "100", "", "x" and "5", the message names
    // "x" and nothing is stored.
    for (int i = 0; i < 4; ++i) {
        const auto parsed = Money::parse(fields[i]->text().trimmed().isEmpty() ? QStringLiteral("0") : fields[i]->text());
        if (!parsed || *parsed < Money()) {
            report(QStringLiteral("Nieprawidłowa kwota czesnego: %1").arg(fields[i]->text()));
            return;
        }
        amounts[i] = *parsed;
    }
    const int lcid = waluta->currentData().toInt();
    TSpecjalnosc& specs = *objects->Specjalnosci;
    try {
        specs.SetCzesneRoczne(id, lcid, amounts[0]);
        specs.SetCzesneSemestralne(id, lcid, amounts[1]);
        specs.SetCzesneMiesieczne(id, lcid, amounts[2]);
        // The total is its own field, not the semester amount.
        specs.SetCzesneLaczne(id, lcid, amounts[3]);
    } catch (const DbError& e) {
        report(e.message());
    }
}

void TuitionPage::addClicked(SchemeGrid* g)
{
    if (chosenSpecialisation() <= 0)
        return;
    Tfrmob d(ChargeCatalog::usedTitles(data_.adoc()), Clock::today(), this);
    if (run(d) != QDialog::Accepted)
        return;
    TSchematy service(data_.adoc(), data_.who());
    const NewInstalments what = d.value(nullptr);
    // Standard instalments are filed under the names and the code, and non-standard ones under the
    // specialisation id.
    report(g->isStandard() ? service.addStandard(chosenNames(), chosenCode(), g->kind(), what)
                           : service.addNonStandard(chosenSpecialisation(), g->kind(), what));
    reloadSchemes();
}

void TuitionPage::changeClicked(SchemeGrid* g)
{
    const Rata* r = g->selected();
    if (!r)
        return;
    Tfrmczesne d(*r, this);
    if (run(d) != QDialog::Accepted)
        return;
    report(TSchematy(data_.adoc(), data_.who()).change(d.value(nullptr)));
    reloadSchemes();
}

void TuitionPage::removeClicked(SchemeGrid* g)
{
    if (const Rata* r = g->selected()) {
        report(TSchematy(data_.adoc(), data_.who()).remove(r->idraty));
        reloadSchemes();
    }
}

void TuitionPage::pasteClicked(SchemeGrid* g)
{
    TSchematy service(data_.adoc(), data_.who());
    // The clipboard holds only the source; the service reads its rows and writes them into the
    // current specialisation, or into the names with the code.
    report(g->isStandard() ? service.pasteStandard(clipboard_, chosenNames(), chosenCode())
                           : service.pasteNonStandard(clipboard_, chosenSpecialisation(), chosenCode()));
    reloadSchemes();
}

void TuitionPage::copyToClicked(SchemeGrid*)
{
    TfrmKopiowanie d(data_.adoc(), this);
    if (run(d) != QDialog::Accepted)
        return;
    int written = 0;
    // Copies the current standard choice to the field and mode names picked in TfrmKopiowanie, for
    // its ticked entries.
    report(TSchematy(data_.adoc(), data_.who()).copyTo(chosenNames(), chosenCode(), d.kierunekName(), d.trybName(), d.ticked(), &written));
}

void TuitionPage::zapiszClicked()
{
    const QString chosen = askSaveFile();
    if (chosen.isEmpty())
        return;
    WorkbookExport::Sheet sheet;
    sheet.name = QStringLiteral("Podgląd");
    sheet.columns = {{QStringLiteral("Nazwisko")}, {QStringLiteral("Imię")}, {QStringLiteral("Saldo")}, {QStringLiteral("Suma obciążeń")}};
    // Reads the students again with the current filters instead of reading the preview table.
    for (const auto& s : TuitionPageData::students(data_.adoc(), plan->currentData().toLongLong(), tryb->currentData().toLongLong(),
                                                   chosenSpecialisation()))
        sheet.rows.append({s.nazwisko, s.imie, s.saldo, s.sumaObciazen});
    report(WorkbookExport::write(WorkbookExport::normaliseFileName(chosen), sheet));
}

void TuitionPage::kodyClicked()
{
    {
        TfrmKody d(data_.adoc(), data_.who(), this);
        run(d);
    }
    reloadCodes();
    reloadSchemes();
}

void TuitionPage::naliczClicked()
{
    if (walking_ || chosenSpecialisation() <= 0)
        return;
    // What the page shows now: the choices are locked during the walk, and
    // the walk reads nothing from them after this point.
    NaliczSnapshot snap;
    snap.specialisation = chosenSpecialisation();
    snap.names = chosenNames();
    snap.code = chosenCode();
    // The open tab is recorded only when "Standardowe" is shown, as its kind index plus one; for
    // example, kind tab 2 gives OpenTab(3).
    if (seryjne->currentIndex() == 1)
        snap.tab = TuitionRules::OpenTab(standardowe->currentIndex() + 1);
    snap.onlySelected = tylkoWybrana->isChecked();
    // Records each grid's selected instalment under its standard flag and kind, for use when only
    // the selected instalment is generated.
    for (SchemeGrid* g : nonStandardGrids + standardGrids)
        if (const Rata* r = g->selected())
            snap.selected[NaliczSnapshot::gridKey(g->isStandard(), g->kind())] = r->idraty;

    walking_ = true;
    // processEvents() in the progress callback lets the user click during the walk, so the pickers
    // must be locked before it starts.
    refreshState();
    BalanceRecalculation recalc(data_.adoc(), data_.who(), holidayCalendar());
    const NaliczCounts counts = TNaliczanie(data_.adoc(), data_.who()).Nalicz(snap, &recalc, [this](int done, int total) {
        postep->setMaximum(total);
        postep->setValue(done);
        QApplication::processEvents();
        // Always returns true, so the walk is never stopped from here.
        return true;
    });
    walking_ = false;
    refreshState();
    reloadPreview();
    if (CurrentStudent* current = CurrentStudent::of(data_))
        current->refresh();
    QString text = QStringLiteral("Obciążenia naliczone\n\nNaliczono: %1, pominięto: %2, błędy: %3")
                       .arg(counts.generated)
                       .arg(counts.skipped)
                       .arg(counts.failed);
    // At most the first 20 messages are shown.
    if (!counts.messages.isEmpty())
        text += QStringLiteral("\n\n") + counts.messages.mid(0, 20).join(QLatin1Char('\n'));
    Messages::warning(this, text, QStringLiteral("Koniec"));
}

void TuitionPage::odsetkiUstawClicked()
{
    const qint64 planId = odsetkiPlan->currentData().toLongLong();
    // Nothing runs during another walk or without a chosen plan.
    if (walking_ || planId <= 0)
        return;
    walking_ = true;
    refreshState();
    BalanceRecalculation recalc(data_.adoc(), data_.who(), holidayCalendar());
    NoInterestPeriods::PlanResult result;
    const QString refused = NoInterestPeriods::addToPlan(data_.adoc(), planId, odsetkiOd->date(), odsetkiDo->date(), data_.who(),
                                                         &recalc, &result, [this](int done, int total) {
                                                             odsetkiPostep->setMaximum(total);
                                                             odsetkiPostep->setValue(done);
                                                             QApplication::processEvents();
                                                         });
    walking_ = false;
    refreshState();
    // On refusal the bar is reset and neither the preview nor the current student is refreshed.
    if (!refused.isEmpty()) {
        odsetkiPostep->setValue(0);
        Messages::error(this, refused);
        return;
    }
    reloadPreview();
    if (CurrentStudent* current = CurrentStudent::of(data_))
        current->refresh();
    QString text = QStringLiteral("Okres bez odsetek dodano studentom: %1, przeliczono: %2.").arg(result.added).arg(result.recalculated);
    if (!result.notRecalculated.isEmpty())
        text += QStringLiteral("\nNie przeliczono salda i odsetek %1 studentów; przyczyny są w dzienniku błędów.").arg(result.notRecalculated.size());
    Messages::information(this, text, QStringLiteral("Odsetki"));
}

void TuitionPage::refreshState()
{
    const bool chosen = chosenSpecialisation() > 0;
    // These choices feed the running walk, so they stay locked until it ends.
    for (QWidget* w : {static_cast<QWidget*>(plan), static_cast<QWidget*>(tryb), static_cast<QWidget*>(kierunek),
                       static_cast<QWidget*>(specjalnosc), static_cast<QWidget*>(kod), static_cast<QWidget*>(tabs),
                       static_cast<QWidget*>(zarzadzanieKodami)})
        w->setEnabled(!walking_);
    nalicz->setEnabled(!walking_ && chosen);
    odsetkiPlan->setEnabled(!walking_);
    odsetkiUstaw->setEnabled(!walking_ && odsetkiPlan->currentData().toLongLong() > 0);
    ustaw->setEnabled(chosen);
    for (SchemeGrid* g : nonStandardGrids + standardGrids) {
        g->dodaj->setEnabled(chosen);
        // Change and remove need a selected instalment, and copy-to needs the grid to have rows.
        g->zmien->setEnabled(g->selected());
        g->usun->setEnabled(g->selected());
        g->kopiuj->setEnabled(chosen);
        // Only what was copied, and never back onto itself.
        g->wklej->setEnabled(chosen && !clipboard_.isEmpty());
        if (g->kopiujDo)
            g->kopiujDo->setEnabled(chosen && !g->rows().isEmpty());
    }
    // Adding an incidental instalment needs a selected scheme.
    listaRat->dodaj->setEnabled(listaSchematow->currentRow() >= 0);
    listaRat->zmien->setEnabled(listaRat->selected());
    listaRat->usun->setEnabled(listaRat->selected());
}
