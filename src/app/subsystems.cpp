#include "app/subsystems.h"

void registerSubsystems()
{
}
