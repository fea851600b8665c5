#pragma once

#include "gui/main/main_window.h"
#include "gui/register/student_card_page.h"

#include <QCoreApplication>
#include <QStackedWidget>

// The card as the client shows it: `page` in place of the window's page 0,
// the window shown on it.
inline void showOnCardPage(Tmain& window, StudentCardPage& page)
{
    QWidget* placeholder = window.strony->widget(0);
    window.strony->removeWidget(placeholder);
    delete placeholder;
    window.strony->insertWidget(0, &page);
    window.show();
    window.selectPage(0);
    QCoreApplication::processEvents();
}
