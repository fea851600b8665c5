#include "app/subsystems.h"

#include "core/register/register_subsystem.h"
#include "gui/register/register_pages.h"

void registerSubsystems()
{
    registerRegister();
    registerRegisterPages();
}
