#include "gui/register/register_pages.h"

#include "core/data/data_module.h"
#include "core/security/new_security.h"
#include "gui/main/page_registry.h"
#include "gui/main/window_registry.h"
#include "gui/register/find_student_dialog.h"
#include "gui/register/payers_page.h"
#include "gui/register/search_page.h"

#include <QStackedWidget>
#include <QWidget>

namespace {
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
    if (!from)
        return;
    if (auto* stack = from->window()->findChild<QStackedWidget*>(QStringLiteral("strony")))
        stack->setCurrentIndex(0);
}

void RegisterHooks::setHasRight(std::function<bool(const QString&)> check)
{
    rightHook() = std::move(check);
}

bool RegisterHooks::hasRight(const QString& right)
{
    return rightHook() && rightHook()(right);
}

void registerRegisterPages()
{
    registerMainPage(1, QStringLiteral("str_find"), [](PageContext& c) -> QWidget* {
        // The pages ask the logged-in user's rights of the data module's security object.
        TNewSecurity& security = c.data.security();
        RegisterHooks::setHasRight([&security](const QString& right) { return security.Permit(right); });
        return new StudentSearchPage(c.data);
    });
    registerMainPage(7, QStringLiteral("str_platnicy"), [](PageContext& c) -> QWidget* { return new PayersPage(c.data); });
    registerLongLivedWindow(QStringLiteral("Twyszukaj"), [](PageContext& c) -> QWidget* { return new Twyszukaj(c.data); });
}
