#include "gui/statements/statement_registration.h"

#include "gui/main/main_window.h"
#include "gui/main/page_registry.h"
#include "gui/statements/statement_window.h"
#include "gui/statements/waiting_room_page.h"

void registerStatementWindows()
{
    Tmain::setStatementWindow([](Tmain& main) { showStatementWindow(main.data(), &main); });
    registerMainPage(9, QStringLiteral("TabSheet5"), [](PageContext& c) -> QWidget* { return new WaitingRoomPage(c.data); });
}
