/*
 * Shared pages built from per-page registries: an optional heading and a list of parts kept sorted
 * by order. Parts without a caption become tools in a row above the tab control, the others become
 * tabs, in the same sorted order.
 */
#include "gui/main/tabbed_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <map>

namespace {
struct Part {
    int order;
    QString caption; // empty for a tool
    PageFactory factory;
};

std::map<int, QString>& headings()
{
    static std::map<int, QString> registry;
    return registry;
}

std::map<int, QList<Part>>& parts()
{
    static std::map<int, QList<Part>> registry;
    return registry;
}

void add(int page, Part part)
{
    QList<Part>& list = parts()[page];
    list.append(std::move(part));
    // Sorting after each append keeps the list ordered at all times; stable_sort keeps equal
    // orders in registration order, so orders 20, 10, 10 give the first 10, the second 10, then
    // 20.
    std::stable_sort(list.begin(), list.end(), [](const Part& a, const Part& b) { return a.order < b.order; });
}
}

void registerPageTab(int page, int order, const QString& caption, PageFactory factory)
{
    add(page, {order, caption, std::move(factory)});
}

void registerPageHeading(int page, const QString& heading)
{
    // Registering a page's heading again replaces it.
    headings()[page] = heading;
}

void registerPageTool(int page, int order, PageFactory factory)
{
    add(page, {order, QString(), std::move(factory)});
}

QLabel* pageHeadingLabel(const QString& text)
{
    auto* heading = new QLabel(text);
    heading->setObjectName(QStringLiteral("heading"));
    QFont f = heading->font();
    f.setPointSize(16);
    f.setBold(true);
    heading->setFont(f);
    return heading;
}

QWidget* createTabbedPage(int index, PageContext& context)
{
    const auto it = parts().find(index);
    // A heading alone does not make a page; without parts there is nothing to build.
    if (it == parts().end())
        return nullptr;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    if (const auto h = headings().find(index); h != headings().end()) {
        layout->addWidget(pageHeadingLabel(h->second));
    }
    auto* tools = new QHBoxLayout;
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("PageControl"));
    for (const Part& p : it->second) {
        QWidget* w = p.factory(context);
        // A factory returning nullptr is skipped; if all do, the page still appears with an empty
        // tab control.
        if (!w)
            continue;
        // A tab registered with an empty caption also lands among the tools.
        if (p.caption.isEmpty())
            tools->addWidget(w);
        else
            tabs->addTab(w, p.caption);
    }
    // The stretch pushes the tools to the left.
    tools->addStretch();
    layout->addLayout(tools);
    // Stretch factor 1 gives the tabs all remaining height under the heading and tools.
    layout->addWidget(tabs, 1);
    return page;
}
