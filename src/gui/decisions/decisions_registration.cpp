/*
 * Registers the student card's "Decyzje" tab, which is refreshed with the card's current student,
 * and the "Decyzje" tab of page 6.
 */
#include "gui/decisions/decisions_registration.h"

#include "gui/decisions/decision_report_tab.h"
#include "gui/decisions/decisions_tab.h"
#include "gui/main/tabbed_page.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"
#include "core/register/current_student.h"

#include <QTabWidget>

void registerDecisionPages()
{
    // The refresh callback looks the tab up at this same index, so both must agree.
    constexpr int decisionsTab = 11;
    CardExtensions::registerTab(
        decisionsTab, [](StudentCardPage& card) -> QWidget* { return new DecisionsTab(card); },
        [](StudentCardPage& card) {
            // qobject_cast gives null when another widget sits at that index, and the refresh is
            // then skipped.
            if (auto* tab = qobject_cast<DecisionsTab*>(card.Rzpagecontrol1->widget(decisionsTab)))
                tab->setStudent(card.student().id());
        });
    registerPageTab(6, 60, QStringLiteral("Decyzje"), [](PageContext& c) -> QWidget* { return new DecisionReportTab(c.data); });
}
