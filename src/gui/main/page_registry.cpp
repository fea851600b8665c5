/*
 * One map from page index to object name and factory; creation prefers a registered factory and
 * otherwise falls back to the shared tabbed page.
 */
#include "gui/main/page_registry.h"

#include "gui/main/tabbed_page.h"

#include <map>

namespace {
struct Entry {
    QString objectName;
    PageFactory factory;
};

std::map<int, Entry>& pages()
{
    // Built on first use, so registrations made from any point before pages are built find it
    // ready.
    static std::map<int, Entry> registry;
    return registry;
}
}

void registerMainPage(int index, const QString& objectName, PageFactory factory)
{
    // Registering an index again replaces the earlier factory.
    pages()[index] = {objectName, std::move(factory)};
}

QWidget* createMainPage(int index, PageContext& context)
{
    const auto it = pages().find(index);
    if (it == pages().end())
        return createTabbedPage(index, context);
    QWidget* page = it->second.factory(context);
    // A factory may return nullptr; the name is set only on a real page.
    if (page)
        page->setObjectName(it->second.objectName);
    return page;
}
