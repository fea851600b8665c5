#pragma once

#include "gui/main/page_registry.h"

// The long-lived windows of the subsystems (statement window, invoice
// printer, ...): made once after the main window, in registration order, and
// kept until the program ends. A subsystem registers its factory in its
// register...() function.
using WindowFactory = std::function<QWidget*(PageContext& context)>;
void registerLongLivedWindow(const QString& objectName, WindowFactory factory);

// Makes every registered window; the caller owns them.
std::vector<std::unique_ptr<QWidget>> createLongLivedWindows(PageContext& context);
