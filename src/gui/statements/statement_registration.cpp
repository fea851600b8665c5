/*
 * Installs the statement window hook, the statement window's value editor, and two main-window
 * pages. editStatementWindowValue adapts editStatementValue to the value-dialog hook: it runs the
 * edit and then rereads the row, so it returns the value actually stored.
 */
#include "gui/statements/statement_registration.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/statements/statement_registers.h"
#include "gui/main/main_window.h"
#include "gui/ledger/months_pages.h"
#include "gui/main/page_registry.h"
#include "gui/statements/register_pages.h"
#include "gui/statements/statement_value_dialog.h"
#include "gui/statements/statement_window.h"
#include "gui/statements/waiting_room_page.h"

#include <QTabWidget>

std::optional<Money> editStatementWindowValue(QWidget* parent, Database& db, qint64 wyciag)
{
    if (!editStatementValue(parent, db, wyciag))
        return std::nullopt;
    try {
        if (const std::optional<StatementValue> stored = readStatementValue(db, wyciag))
            return stored->wartosc.value_or(Money());
    } catch (const DbError&) {
        // The value was stored; the window keeps showing the old one.
    }
    return std::nullopt;
}

void registerStatementWindows()
{
    Tmain::setStatementWindow([](Tmain& main) { showStatementWindow(main.data(), &main); });
    Twyciag::setValueDialog(editStatementWindowValue);
    registerMainPage(9, QStringLiteral("TabSheet5"), [](PageContext& c) -> QWidget* { return new WaitingRoomPage(c.data); });
    // The "bilans" page puts the office months sheet first, and addStatementRegisterTabs appends
    // the register tabs after it.
    registerMainPage(10, QStringLiteral("TabSheet8"), [](PageContext& c) -> QWidget* {
        auto* sheets = new QTabWidget;
        sheets->addTab(new OfficeMonthsPage(c.data.adoc()), QStringLiteral("Bilans miesięczny"));
        addStatementRegisterTabs(sheets, c.data.adoc());
        return sheets;
    });
}
