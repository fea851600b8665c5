/*
 * Registers the tuition page in the main window and the tuition actions on the student card. The
 * page factory builds a TuitionPage, lets its preview open a student's account, and reloads its
 * pickers each time the bar opens tag 4. The card's serial, incidental and kind-change actions
 * share one path: inProgressWindow runs a TNaliczanie inside a modal progress window, then the
 * result is reported and the card rereads its student. "Pokaż schematy czesnego" switches to the
 * tuition page and selects the student's plan, mode, field and specialisation there.
 */
#include "gui/tuition/tuition_registration.h"

#include "core/data/data_module.h"
#include "core/data/student_hooks.h"
#include "core/register/current_student.h"
#include "core/register/history.h"
#include "core/security/new_security.h"
#include "core/tuition/generation.h"
#include "gui/main/main_window.h"
#include "gui/main/page_registry.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"
#include "gui/tuition/scheme_name_dialogs.h"
#include "gui/tuition/student_tuition_dialog.h"
#include "gui/tuition/premium_tab.h"
#include "gui/tuition/tuition_page.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/progress_window.h"

#include <QComboBox>
#include <QStackedWidget>

namespace {
// Each question the generation asks becomes a yes/no confirmation shown over the given widget.
TNaliczanie::Ask askOn(QWidget* parent)
{
    return [parent](const QString& question) { return Messages::confirm(parent, question, QStringLiteral("Naliczenie obciążeń")); };
}

void afterGeneration(StudentCardPage& card, const GenerationResult& r)
{
    // An error takes precedence; otherwise a notice appears only when some settled charges were
    // kept. The card rereads its student in every case, even after a failure.
    if (!r.ok())
        Messages::error(&card, r.message);
    else if (r.keptSettled > 0)
        Messages::information(&card, QStringLiteral("Zapłacone obciążenia (%1) pozostały na koncie studenta.").arg(r.keptSettled),
                              QStringLiteral("Naliczenie obciążeń"));
    card.rereadStudent();
}

// One student's generation in the modal "Obciążenia" window, its bar counting
// the instalments written; the questions it asks stand over the window.
GenerationResult inProgressWindow(StudentCardPage& card, const QString& text,
                                  const std::function<GenerationResult(TNaliczanie&, const TNaliczanie::Ask&)>& generate)
{
    ProgressWindow window(QStringLiteral("Obciążenia"), text, &card);
    window.setObjectName(QStringLiteral("w_obciazenia"));
    // The window is started before the generation is built, and it lives only for this call. The
    // instalment callback then moves its bar by done of total.
    window.start();
    TNaliczanie generation(card.data().adoc(), card.data().who());
    generation.setInstalmentProgress([&window](int done, int total) { window.step(done, total); });
    // Questions are parented to the progress window, not the card, so they show above that modal
    // window.
    return generate(generation, askOn(&window));
}

void serial(StudentCardPage& card)
{
    const qint64 id = card.student().id();
    // A negative id means no student is loaded, and nothing is asked. Declining the confirmation
    // also ends here.
    if (id < 0 || !Messages::confirm(&card, QStringLiteral("Czy chcesz naliczyć nowe obciążenia dla tego studenta?"),
                                     QStringLiteral("Naliczenie obciążeń")))
        return;
    const GenerationResult r = inProgressWindow(card, QStringLiteral("System nalicza obciążenia..."),
                                               [id](TNaliczanie& g, const TNaliczanie::Ask& ask) { return g.Seryjne(id, ask); });
    afterGeneration(card, r);
}

// "Pokaż schematy czesnego": the tuition page at the student's plan, mode,
// field and specialisation.
void showSchemes(StudentCardPage& card)
{
    Tmain* window = card.main();
    // Without a main window or the "Czesne" permission, the link does nothing.
    if (!window || !card.data().security().Permit(QStringLiteral("Czesne")))
        return;
    window->selectPage(4);
    QWidget* shown = window->strony->widget(4);
    // The widget at index 4 may be the TuitionPage itself or a container holding it, so the cast
    // comes first and the child search second.
    auto* page = qobject_cast<TuitionPage*>(shown);
    if (!page && shown)
        page = shown->findChild<TuitionPage*>();
    if (!page)
        return;
    CurrentStudent& s = card.student();
    const auto key = [&s](const char* column) { return s.value(QString::fromLatin1(column)).toLongLong(); };
    // The pickers are read anew first, so that choose can find a plan added from another
    // workstation.
    page->preparePickers();
    page->choose(key("Plan"), key("Tryb"), key("Kierunek"), key("Specjalnosc"));
}

void incidental(StudentCardPage& card)
{
    const qint64 id = card.student().id();
    if (id < 0)
        return;
    TSchematy schemes(card.data().adoc());
    const auto list = schemes.incidentalSchemes();
    QStringList names;
    // names keeps the order of list, so the index chosen in the dialog maps straight back to the
    // scheme's idi.
    for (const auto& s : list)
        names << s.opis;
    TfrmWybSchemat d(names, &card);
    // Cancelling, or accepting with no scheme selected, ends without generating anything.
    if (card.runDialog(d) != QDialog::Accepted || d.schemat->currentIndex() < 0)
        return;
    const qint64 idi = list[d.schemat->currentIndex()].idi;
    afterGeneration(card, inProgressWindow(card, QStringLiteral("System nalicza obciążenia incydentalne..."),
                                           [id, idi](TNaliczanie& g, const TNaliczanie::Ask& ask) { return g.Incydentalne(id, idi, ask); }));
}
}

void registerTuitionPages()
{
    // The bar's "Czesne" (tag 4) opens the schemes; page 2 (the fee amounts)
    // has no way in in this edition.
    registerMainPage(4, QStringLiteral("str_czesne"), [](PageContext& c) -> QWidget* {
        auto* page = new TuitionPage(c.data);
        TdaneDB* data = &c.data;
        QMainWindow* main = &c.main;
        // The view switches to page 0 only if the student can be located.
        page->openAccount = [data, main](qint64 student) {
            if (CurrentStudent* current = CurrentStudent::of(*data); current && current->locate(student))
                if (auto* window = qobject_cast<Tmain*>(main))
                    window->selectPage(0);
        };
        if (auto* window = qobject_cast<Tmain*>(main))
            QObject::connect(window, &Tmain::barPageOpened, page, [page](int tag) {
                if (tag == 4)
                    page->preparePickers();
            });
        return page;
    });
    CardExtensions::setShowSchemes(showSchemes);
    registerPremiumCardTab();
    CardExtensions::registerMenuAction(CardExtensions::Menu::Platnosci, 40, QStringLiteral("Nalicz obciążenia seryjne..."), serial);
    CardExtensions::registerMenuAction(CardExtensions::Menu::Platnosci, 41, QStringLiteral("Nalicz obciążenia incydentalne..."), incidental);
    CardExtensions::registerMenuAction(CardExtensions::Menu::Platnosci, 30, QStringLiteral("Czesne..."), [](StudentCardPage& card) {
        if (card.student().id() < 0)
            return;
        TfrmStuCze d(card.data().adoc(), card.student().id(), &card);
        // The card's dialog runner is handed on, so dialogs opened from this one run through the
        // same hook.
        d.runDialog = card.runDialog;
        card.runDialog(d);
    });
    CardExtensions::setPaymentKindChange([](StudentCardPage& card, int, int newKind) {
        // Returning false turns the kind change down. Once the user confirms, the change counts as
        // made even if generation fails; the student is recalculated and the warning to check the
        // charges always appears.
        if (!Messages::confirm(&card, QStringLiteral("Czy na pewno chcesz zmienić schemat czesnego?"), QStringLiteral("Zmiana schematu czesnego")))
            return false;
        const qint64 id = card.student().id();
        const GenerationResult r = inProgressWindow(card, QStringLiteral("System nalicza obciążenia..."), [id, newKind](TNaliczanie& g, const TNaliczanie::Ask& ask) {
            return g.ZmienRodzaj(id, newKind, ask);
        });
        recalculateStudent(card.data(), id);
        if (!r.ok())
            Messages::error(&card, r.message);
        card.rereadStudent();
        Messages::error(&card, QStringLiteral("KONIECZNIE sprawdź poprawność naliczenia obciążeń!"), QStringLiteral("Naliczenie obciążeń"));
        return true;
    });
}
