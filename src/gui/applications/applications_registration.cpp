/*
 * Adds the applications and average tabs to the page registry, each built on demand from the page
 * context's data, and the student card's average refresh step.
 */
#include "gui/applications/applications_registration.h"

#include "gui/applications/applications_tab.h"
#include "gui/applications/average_tab.h"
#include "gui/main/tabbed_page.h"

void registerApplicationsPages()
{
    registerPageTab(8, 40, QStringLiteral("Wnioski"), [](PageContext& c) -> QWidget* { return new ApplicationsTab(c.data); });
    registerPageTab(8, 50, QStringLiteral("Średnia ocen"), [](PageContext& c) -> QWidget* { return new AverageTab(c.data); });
    registerAverageCardSteps();
}
