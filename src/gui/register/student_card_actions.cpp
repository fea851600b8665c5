// The account-status actions of the student card.
#include "gui/register/student_card_page.h"

#include "core/accounts/student_account.h"
#include "core/data/data_module.h"
#include "core/data/student_hooks.h"
#include "core/ledger/interest_options.h"
#include "core/ledger/ledger_registration.h"
#include "core/register/current_student.h"
#include "gui/ledger/interest_options_dialog.h"
#include "gui/main/operator_code_dialog.h"
#include "gui/register/card_own_tabs.h"
#include "gui/register/db_error_report.h"
#include "gui/register/payout_account_dialog.h"
#include "gui/register/specialisation_name_dialog.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

void StudentCardPage::kontoRozliczoneClicked()
{
    // Like most actions below, this goes through act. act does nothing on an empty student, shows
    // a returned message or a DbError, and then rereads the student, so the card redraws from the
    // stored state.
    act([this] { return card().setSettled(student_.id(), true); });
}

void StudentCardPage::odblokujClicked()
{
    act([this] { return card().setSettled(student_.id(), false); });
}

void StudentCardPage::settledMarkDoubleClicked()
{
    // The code for page 0 must be accepted before the Odblokuj button is toggled. The toggle lives
    // only in this page, and refreshState applies it to the button's visibility.
    Tfrmkod dialog(Tfrmkod::codeForPage(0), this);
    if (run(dialog) != QDialog::Accepted)
        return;
    odblokujVisible_ = !odblokujVisible_;
    refreshState();
}

void StudentCardPage::zaleglosciClicked()
{
    act([this] { return card().toggleFinancialArchive(student_.id()); });
}

void StudentCardPage::generujNoweClicked()
{
    // A fresh StudentAccounts is built for each call, so the current settings and the current
    // operator are used.
    act([this] { return StudentAccounts(data_.adoc(), AccountConfig::fromSettings(), data_.who()).generateNewKadd(student_.id()); });
}

void StudentCardPage::rodzajKontaChosen(int kind)
{
    przelicz->setFocus();
    act([this, kind] { return StudentAccounts(data_.adoc(), AccountConfig::fromSettings(), data_.who()).changeKind(student_.id(), kind); });
}

void StudentCardPage::zmienKontoClicked()
{
    if (student_.isEmpty())
        return;
    // The dialog starts from the stored KontoBankowe value. Nothing is written unless it is
    // accepted.
    TfrmNumerKonta dialog(student_.value(QStringLiteral("KontoBankowe")).toString(), this);
    if (run(dialog) != QDialog::Accepted)
        return;
    const QString text = dialog.text();
    act([this, text] { return StudentAccounts(data_.adoc(), AccountConfig::fromSettings(), data_.who()).setPayoutAccount(student_.id(), text); });
}

void StudentCardPage::specjalnoscClicked()
{
    // Needs the Modyfikacja right. The dialog starts from the current invoice name, which may be
    // empty.
    if (!modify_ || student_.isEmpty())
        return;
    Tfrmspec dialog(lines_.specjalnosc2, this);
    if (run(dialog) != QDialog::Accepted)
        return;
    const QString text = dialog.nazwa->text();
    act([this, text] { return card().setSpecjalnosc2(student_.id(), text); });
}

void StudentCardPage::ustawioneClicked()
{
    act([this] { return card().acknowledgePremium(student_.id()); });
}

void StudentCardPage::wysylanieClicked()
{
    if (!modify_)
        return;
    act([this] { return card().toggleStudentNeedInv(student_.id()); });
}

void StudentCardPage::fakturaClicked()
{
    act([this] { return card().toggleChceFakture(student_.id()); });
}

void StudentCardPage::emailClicked()
{
    // Nothing happens for a blank address or when no openUrl hook is set.
    if (!lines_.email.trimmed().isEmpty() && openUrl)
        openUrl(mailtoUrl(lines_.email));
}

void StudentCardPage::przeliczClicked()
{
    if (student_.isEmpty())
        return;
    // The button recalculates even when automatic recalculation is off.
    const bool automatic = automaticRecalculation();
    // The previous setting is saved, forced on for the call, and then restored. The catch absorbs
    // a DbError, so the restore and the reread still run. The check box follows both changes.
    setAutomaticRecalculation(true);
    automatycznie->setChecked(true);
    try {
        recalculateStudent(data_, student_.id());
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
    setAutomaticRecalculation(automatic);
    automatycznie->setChecked(automatic);
    rereadStudent();
    // The open list shows the new figures.
    tabChanged(Rzpagecontrol1->currentIndex());
}

void StudentCardPage::zaawansowaneClicked()
{
    if (!modify_ || student_.isEmpty())
        return;
    std::optional<InterestOptions> options;
    try {
        options = loadInterestOptions(data_.adoc(), student_.id());
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
        return;
    }
    // With no options loaded, the dialog is skipped and the card only rereads the student.
    if (!options) {
        rereadStudent();
        return;
    }
    Tfrmodsetki dialog(*options, data_.who(), this);
    if (run(dialog) != QDialog::Accepted)
        return;
    const InterestOptions chosen = dialog.options();
    act([this, chosen] { return saveInterestOptions(data_.adoc(), student_.id(), chosen, data_.who()); });
    // New options take effect at once: the student is recalculated after saving, even when saving
    // reported an error.
    przeliczClicked();
}

void StudentCardPage::servicesTicked(bool ticked)
{
    if (!modify_ || student_.isEmpty())
        return;
    // An empty question means no confirmation is needed, and the recording person is replaced.
    // Otherwise the user's answer decides whether it changes. The tick itself is saved either way.
    const QString question = StudentCard::replacePersonQuestion(lines_.ktoDodatkoweUwagi, ticked);
    const bool changePerson = question.isEmpty() || Messages::confirm(this, question);
    act([this, ticked, changePerson] { return card().setDodatkoweUwagi(student_.id(), ticked, changePerson); });
}
