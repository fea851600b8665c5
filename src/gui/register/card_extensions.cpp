/*
 * Holds process-wide registries that other subsystems fill at startup and the student card reads.
 * Each registry is a function-local static created on first use, so registering does not depend on
 * the order in which globals are initialised. Tabs are keyed by index and menu entries are kept
 * per menu in order. Refresh steps keep their registration order. The schemes link, the
 * selected-payment query and the payment-kind handler are single functions, each replaced by its
 * setter.
 */
#include "gui/register/card_extensions.h"

#include <QList>
#include <map>

namespace {
struct Tab {
    CardExtensions::TabContent content;
    CardExtensions::ListBuilder builder;
};
std::map<int, Tab>& tabs()
{
    static std::map<int, Tab> registry;
    return registry;
}

std::map<CardExtensions::Menu, QList<CardExtensions::MenuEntry>>& menus()
{
    static std::map<CardExtensions::Menu, QList<CardExtensions::MenuEntry>> registry;
    return registry;
}

QList<CardExtensions::RefreshStep>& steps()
{
    static QList<CardExtensions::RefreshStep> registry;
    return registry;
}

CardExtensions::MenuAction& schemesLink()
{
    static CardExtensions::MenuAction handler;
    return handler;
}

CardExtensions::SelectedPayment& selection()
{
    static CardExtensions::SelectedPayment selected;
    return selected;
}

CardExtensions::PaymentKindChange& kindChange()
{
    static CardExtensions::PaymentKindChange handler;
    return handler;
}
}

void CardExtensions::registerTab(int index, TabContent content, ListBuilder builder)
{
    // Registering an index again replaces both its content and its builder.
    tabs()[index] = {std::move(content), std::move(builder)};
}

CardExtensions::TabContent CardExtensions::tabContent(int index)
{
    const auto it = tabs().find(index);
    // An index that was never registered returns an empty function, which callers must check
    // before calling.
    return it == tabs().end() ? TabContent() : it->second.content;
}

CardExtensions::ListBuilder CardExtensions::listBuilder(int index)
{
    const auto it = tabs().find(index);
    return it == tabs().end() ? ListBuilder() : it->second.builder;
}

void CardExtensions::registerMenuAction(Menu menu, int order, const QString& caption, MenuAction run)
{
    registerMenuEntry(menu, {order, caption, std::move(run)});
}

void CardExtensions::registerMenuEntry(Menu menu, MenuEntry entry)
{
    QList<MenuEntry>& list = menus()[menu];
    // A caption already present is overwritten, so each caption appears at most once per menu.
    for (MenuEntry& e : list)
        if (e.caption == entry.caption) {
            e = std::move(entry);
            return;
        }
    list.append(std::move(entry));
    // The sort is stable, so entries with equal order stay in registration order. Two entries at
    // order 60 appear in the order they were registered.
    std::stable_sort(list.begin(), list.end(), [](const MenuEntry& a, const MenuEntry& b) { return a.order < b.order; });
}

QList<CardExtensions::MenuEntry> CardExtensions::menuActions(Menu menu)
{
    // operator[] creates an empty list for a menu nobody used. The list is returned by value.
    return menus()[menu];
}

void CardExtensions::registerRefreshStep(RefreshStep step)
{
    // Steps are appended and never replaced, so registering the same step twice keeps both.
    steps().append(std::move(step));
}

const QList<CardExtensions::RefreshStep>& CardExtensions::refreshSteps()
{
    return steps();
}

void CardExtensions::setPaymentKindChange(PaymentKindChange change)
{
    kindChange() = std::move(change);
}

const CardExtensions::PaymentKindChange& CardExtensions::paymentKindChange()
{
    return kindChange();
}

void CardExtensions::setShowSchemes(MenuAction show)
{
    schemesLink() = std::move(show);
}

const CardExtensions::MenuAction& CardExtensions::showSchemes()
{
    return schemesLink();
}

void CardExtensions::setSelectedPayment(SelectedPayment selected)
{
    selection() = std::move(selected);
}

qint64 CardExtensions::selectedPayment(StudentCardPage& card)
{
    // With no handler set the result is 0, the value meaning no payment is selected.
    return selection() ? selection()(card) : 0;
}
