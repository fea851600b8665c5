#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class TdaneDB;
class QMainWindow;

// The main window's pages are owned by their subsystems. A subsystem
// registers a factory for its page index (0 = student card, 1 = search, 5 =
// additional data, 7 = payers, ...) in its register...Pages() function; the
// main window builds whatever is registered and shows a placeholder with the
// page's heading for the rest.
struct PageContext {
    TdaneDB& data;
    QMainWindow& main;
};
using PageFactory = std::function<QWidget*(PageContext& context)>;

void registerMainPage(int index, const QString& objectName, PageFactory factory);
// The page for `index`, or nullptr when no subsystem registered one.
QWidget* createMainPage(int index, PageContext& context);
