#include "gui/register/register_pages.h"

#include "gui/main/page_registry.h"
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
    if (auto* stack = from->window()->findChild<QStackedWidget*>())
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
    registerMainPage(1, QStringLiteral("str_find"), [](PageContext& c) -> QWidget* { return new StudentSearchPage(c.data); });
    registerMainPage(7, QStringLiteral("str_platnicy"), [](PageContext& c) -> QWidget* { return new PayersPage(c.data); });
}
