/*
 * A registration list kept in order; each call to createLongLivedWindows runs every factory once,
 * names the windows and hands them to the caller.
 */
#include "gui/main/window_registry.h"

#include <vector>

namespace {
struct Entry {
    QString objectName;
    WindowFactory factory;
};

std::vector<Entry>& windows()
{
    static std::vector<Entry> list;
    return list;
}
}

void registerLongLivedWindow(const QString& objectName, WindowFactory factory)
{
    // Duplicates are kept: the same name registered twice makes two windows.
    windows().push_back({objectName, std::move(factory)});
}

std::vector<std::unique_ptr<QWidget>> createLongLivedWindows(PageContext& context)
{
    std::vector<std::unique_ptr<QWidget>> made;
    for (const Entry& e : windows()) {
        // A factory returning nullptr is skipped and leaves no entry.
        if (QWidget* w = e.factory(context)) {
            w->setObjectName(e.objectName);
            made.emplace_back(w);
        }
    }
    return made;
}
