/*
 * Shows one student's scholarship awards on the student card and lets the user add, edit and
 * delete them through ScholarshipAwards. ScholarshipCardTab keeps ids_ in step with the rows of
 * its markup list model, so selected() can map the current row back to an award id. rebuild()
 * refills both together and runs after each change. Every dialog goes through runDialog, so the
 * card can supply its own runner in place of exec(). registerScholarshipPages adds the tranche
 * operations page, this card tab and a menu action to the host's registries.
 */
#include "gui/scholarship/scholarship_card_tab.h"

#include "core/data/data_module.h"
#include "core/ledger/charge_rules.h"
#include "core/register/current_student.h"
#include "core/scholarship/awards.h"
#include "core/scholarship/tranches.h"
#include "core/security/new_security.h"
#include "gui/main/tabbed_page.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"
#include "gui/scholarship/group_award_dialog.h"
#include "gui/scholarship/tranche_operations_page.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/markup_list.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Escapes &, < and > so an award description can sit inside the rich-text entry without being read
// as markup. & must be replaced first, or the & of the later &lt; and &gt; would be escaped a
// second time. Example: "A<B" becomes "A&lt;B".
QString escaped(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

// Uses the card's runDialog hook when one is set and exec() otherwise; callers compare the result
// with QDialog::Accepted.
int runDialog(StudentCardPage& card, QDialog& dialog)
{
    return card.runDialog ? card.runDialog(dialog) : dialog.exec();
}

// "Stypendium" for an existing award; OK saves, anything else cancels.
bool editAward(Database& db, QWidget* parent, Award& a, const std::function<int(QDialog&)>& run)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Stypendium"));
    auto* form = new QFormLayout(&dialog);
    auto* transza = new QComboBox(&dialog);
    for (const Tranche& t : TrancheRegister(db).list(true))
        transza->addItem(t.nazwa, t.id);
    // When the award's tranche is not in the list, findData returns -1 and max picks index 0, so
    // accepting would store the first listed tranche's id.
    transza->setCurrentIndex(std::max(0, transza->findData(a.trancheId)));
    form->addRow(QStringLiteral("Transza:"), transza);
    auto* opis = new QLineEdit(a.stypendium, &dialog);
    form->addRow(QStringLiteral("Opis"), opis);
    auto* od = new DateEdit(a.dataOd, &dialog);
    form->addRow(QStringLiteral("Data od:"), od);
    auto* doDnia = new DateEdit(a.dataDo, &dialog);
    form->addRow(QStringLiteral("Data do:"), doDnia);
    // The amount is shown in the same text form that parseAmount reads back below.
    auto* kwota = new QLineEdit(ChargeRules::amountText(a.kwota), &dialog);
    form->addRow(QStringLiteral("Kwota:"), kwota);
    auto* polon = new QCheckBox(QStringLiteral("Uwzględnij w POL-onie"), &dialog);
    polon->setChecked(a.polon);
    form->addRow(polon);
    auto* kompensata = new QCheckBox(QStringLiteral("Uwzględnij w obciążeniach"), &dialog);
    kompensata->setChecked(a.kompensata);
    form->addRow(kompensata);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Any result other than Accepted, including closing the window, returns false with the award
    // untouched.
    if (run(dialog) != QDialog::Accepted)
        return false;
    Money typed;
    // The amount is parsed only after the dialog has closed, so a refused amount shows the reason
    // and returns false, and everything typed is lost.
    if (QString refused = ChargeRules::parseAmount(kwota->text(), typed); !refused.isEmpty()) {
        Messages::error(parent, refused, QStringLiteral("Stypendium"));
        return false;
    }
    // Fields are copied into `a` only after the amount has passed, so `a` is either fully updated
    // or left as it was.
    a.trancheId = transza->currentData().toLongLong();
    a.stypendium = opis->text();
    a.dataOd = od->date();
    a.dataDo = doDnia->date();
    a.kwota = typed;
    a.polon = polon->isChecked();
    a.kompensata = kompensata->isChecked();
    return true;
}
}

// Lays out the list above a row of three buttons. The list draws its rich-text entries through
// MarkupDelegate and stays empty until rebuild() is called.
ScholarshipCardTab::ScholarshipCardTab(StudentCardPage& card, QWidget* parent) : QWidget(parent), card_(card)
{
    auto* layout = new QVBoxLayout(this);
    lista = new QListView(this);
    model_ = new MarkupListModel(this);
    lista->setModel(model_);
    lista->setItemDelegate(new MarkupDelegate(lista));
    useLightSelection(lista);
    layout->addWidget(lista, 1);
    auto* buttons = new QHBoxLayout;
    dodaj = new QPushButton(QStringLiteral("Dodaj..."), this);
    zmien = new QPushButton(QStringLiteral("Zmień"), this);
    usun = new QPushButton(QStringLiteral("Usuń"), this);
    for (QPushButton* b : {dodaj, zmien, usun})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(dodaj, &QPushButton::clicked, this, &ScholarshipCardTab::addAward);
    connect(zmien, &QPushButton::clicked, this, &ScholarshipCardTab::changeAward);
    connect(usun, &QPushButton::clicked, this, &ScholarshipCardTab::deleteAward);
}

qint64 ScholarshipCardTab::selected() const
{
    // An empty selection gives row -1, and a row beyond ids_ also returns 0, which callers treat
    // as "no award". Example: with three awards and row 1 current, the result is ids_[1].
    const int row = lista->currentIndex().row();
    return row >= 0 && row < ids_.size() ? ids_[row] : 0;
}

void ScholarshipCardTab::rebuild()
{
    // ids_ and entries are filled in the same loop, so model row i is always award ids_[i].
    ids_.clear();
    QStringList entries;
    TdaneDB& data = card_.data();
    // With a blank student, or when the "Tylko stypendia" permission is granted, the list is left
    // empty, but the model is still reset below.
    if (!card_.student().isEmpty() && !data.security().Permit(QStringLiteral("Tylko stypendia"))) {
        try {
            for (const Award& a : ScholarshipAwards(data.adoc(), data.who()).list(card_.student().id())) {
                ids_ << a.idstyp;
                // The description is escaped because it goes inside markup; the amount text comes
                // from ChargeRules.
                entries << QStringLiteral("<FONT COLOR=\"clBlack\" BGCOLOR=\"clWhite\"><b>%1</b> <FONT COLOR=\"clBlue\"> %2 zł")
                               .arg(escaped(a.stypendium), ChargeRules::amountText(a.kwota));
            }
        } catch (const DbError& e) {
            // The error is logged, and the entries read before it are still shown, because ids_
            // and entries are still in step.
            data.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        }
    }
    model_->setEntries(entries);
}

void ScholarshipCardTab::addAward()
{
    if (card_.student().isEmpty())
        return;
    TdaneDB& data = card_.data();
    TstypendiumDialog dialog(data.adoc(), this);
    if (runDialog(card_, dialog) != QDialog::Accepted)
        return;
    // award() returns a refusal text, and an empty one means success. On a refusal the student is
    // not reread and the list is not rebuilt.
    if (QString refused = ScholarshipAwards(data.adoc(), data.who()).award(card_.student().id(), dialog.chosen); !refused.isEmpty()) {
        Messages::error(this, refused, QStringLiteral("Stypendium"));
        return;
    }
    card_.rereadStudent();
    rebuild();
}

void ScholarshipCardTab::changeAward()
{
    const qint64 id = selected();
    if (!id)
        return;
    TdaneDB& data = card_.data();
    ScholarshipAwards awards(data.adoc(), data.who());
    auto a = awards.find(id);
    // A missing award or a cancelled edit ends here without any database call; the lambda sends
    // the edit dialog through the card's runner as well.
    if (!a || !editAward(data.adoc(), this, *a, [this](QDialog& d) { return runDialog(card_, d); }))
        return;
    // A refusal is shown, but the student is still reread and the list rebuilt, whereas addAward
    // returns early.
    if (QString refused = awards.change(*a); !refused.isEmpty())
        Messages::error(this, refused, QStringLiteral("Stypendium"));
    card_.rereadStudent();
    rebuild();
}

void ScholarshipCardTab::deleteAward()
{
    const qint64 id = selected();
    // Nothing happens without a selected award and the user's confirmation.
    if (!id || !Messages::confirm(this, QStringLiteral("Czy na pewno chcesz usunąć to stypendium?"), QStringLiteral("Usunięcie stypendium")))
        return;
    TdaneDB& data = card_.data();
    if (QString refused = ScholarshipAwards(data.adoc(), data.who()).remove(id); !refused.isEmpty())
        Messages::error(this, refused, QStringLiteral("Stypendium"));
    // The list is rebuilt even after a refusal; the student is not reread here, unlike in add and
    // change.
    rebuild();
}

// Registering again replaces the same entries, so it may run more than once.
void registerScholarshipPages()
{
    registerPageHeading(8, QStringLiteral("Stypendia MENiS"));
    // The "Operacje" tab builds a new TrancheOperationsPage over the context's data each time it
    // is created.
    registerPageTab(8, 0, QStringLiteral("Operacje"), [](PageContext& context) -> QWidget* { return new TrancheOperationsPage(context.data); });
    CardExtensions::registerTab(
        3, [](StudentCardPage& card) -> QWidget* { return new ScholarshipCardTab(card); },
        [](StudentCardPage& card) {
            // The refresh lambda looks up index 3 of Rzpagecontrol1, the number passed to
            // registerTab, and does nothing when that page is missing or is not a
            // ScholarshipCardTab.
            if (auto* tab = card.Rzpagecontrol1 ? dynamic_cast<ScholarshipCardTab*>(card.Rzpagecontrol1->widget(3)) : nullptr)
                tab->rebuild();
        });
    // "Stypendia..." in the Wplaty menu runs the same add flow as the tab's Dodaj button, finding
    // the tab the same way, and does nothing when the tab cannot be found.
    CardExtensions::registerMenuAction(CardExtensions::Menu::Wplaty, 40, QStringLiteral("Stypendia..."), [](StudentCardPage& card) {
        if (auto* tab = card.Rzpagecontrol1 ? dynamic_cast<ScholarshipCardTab*>(card.Rzpagecontrol1->widget(3)) : nullptr)
            tab->addAward();
    });
}
