/*
 * Registers the register's pages and windows with the main window, and keeps two replaceable
 * hooks, one to show the student card and one to test a user right, in function-local statics.
 * With no hook set, showCard falls back to switching the window's page stack and hasRight answers
 * false. goToStudent and goToAlbum move the current student first and show the card only when that
 * succeeds.
 */
#include "gui/register/register_pages.h"

#include "core/data/data_module.h"
#include "core/security/new_security.h"
#include "gui/main/page_registry.h"
#include "gui/main/window_registry.h"
#include "gui/main/tabbed_page.h"
#include "gui/register/find_student_dialog.h"
#include "gui/register/mass_change_tab.h"
#include "gui/register/payers_page.h"
#include "gui/register/search_page.h"
#include "gui/register/student_card_page.h"
#include "core/register/current_student.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace {
// Function-local statics are built on first call, so the hooks exist before any page registers,
// whatever order static initialisation takes.
std::function<void(QWidget*, int)>& showCardHook()
{
    static std::function<void(QWidget*, int)> hook;
    return hook;
}

std::function<bool(const QString&)>& rightHook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}
}

void RegisterHooks::setShowCard(std::function<void(QWidget*, int)> show)
{
    showCardHook() = std::move(show);
}

void RegisterHooks::showCard(QWidget* from, int tab)
{
    if (showCardHook()) {
        showCardHook()(from, tab);
        return;
    }
    // The fallback needs a widget to find its window, so a null from does nothing.
    if (!from)
        return;
    QWidget* window = from->window();
    // The fallback relies on object names: a stack "strony" whose widget 0 is the card, and a tab
    // widget "Rzpagecontrol1" inside the card. Without the stack nothing changes; without the tab
    // widget the page changes but the tab does not.
    if (auto* stack = window->findChild<QStackedWidget*>(QStringLiteral("strony"))) {
        // The tab first, so that showing the page builds the list of that tab.
        if (QWidget* card = stack->widget(0); card && tab >= 0)
            if (auto* tabs = card->findChild<QTabWidget*>(QStringLiteral("Rzpagecontrol1")))
                tabs->setCurrentIndex(tab);
        stack->setCurrentIndex(0);
    }
}

bool RegisterHooks::goToStudent(QWidget* from, TdaneDB& data, qint64 id, int tab)
{
    CurrentStudent* current = CurrentStudent::of(data);
    if (!current)
        return false;
    // The locate reads the register itself, so a student added since the start is found too.
    if (!current->locate(id))
        return false;
    showCard(from, tab);
    return true;
}

bool RegisterHooks::goToAlbum(QWidget* from, TdaneDB& data, const QString& numerAlbumu, int tab)
{
    CurrentStudent* current = CurrentStudent::of(data);
    if (!current || !current->locateAlbum(numerAlbumu))
        return false;
    showCard(from, tab);
    return true;
}

void RegisterHooks::setHasRight(std::function<bool(const QString&)> check)
{
    rightHook() = std::move(check);
}

bool RegisterHooks::hasRight(const QString& right)
{
    // An unset hook means no right, so without it nobody is in the scholarship-only view.
    return rightHook() && rightHook()(right);
}

void registerRegisterPages()
{
    registerMainPage(1, QStringLiteral("str_find"), [](PageContext& c) -> QWidget* {
        // The pages ask the logged-in user's rights of the data module's security object.
        TNewSecurity& security = c.data.security();
        // The lambda keeps a reference to the data module's security object, so the hook is valid
        // only while that data module lives. The hook is set each time this page is built.
        RegisterHooks::setHasRight([&security](const QString& right) { return security.Permit(right); });
        return new StudentSearchPage(c.data);
    });
    registerStudentCardPage();
    registerPageTab(6, 10, QStringLiteral("Masowe zmiany"), [](PageContext& c) -> QWidget* { return new MassChangeTab(c.data); });
    registerMainPage(7, QStringLiteral("str_platnicy"), [](PageContext& c) -> QWidget* { return new PayersPage(c.data); });
    registerLongLivedWindow(QStringLiteral("Twyszukaj"), [](PageContext& c) -> QWidget* { return new Twyszukaj(c.data); });
}
