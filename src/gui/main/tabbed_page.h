#pragma once

#include "gui/main/page_registry.h"

// A page of the main window that several subsystems share (the reports page
// "Raporty"): each registers its tab, or a tool shown above the tabs, and the
// page is built from whatever is registered, tabs in the order given. A page
// with its own factory (registerMainPage) takes precedence.
void registerPageTab(int page, int order, const QString& caption, PageFactory factory);
void registerPageTool(int page, int order, PageFactory factory);
// A heading shown above the page's tools and tabs (object name "heading").
void registerPageHeading(int page, const QString& heading);

// A page's heading: large bold text, object name "heading".
class QLabel;
QLabel* pageHeadingLabel(const QString& text);

// The shared page for `index` with its tab control "PageControl", or nullptr
// when nothing was registered for it.
QWidget* createTabbedPage(int index, PageContext& context);
