#include "app/update_check.h"

void runUpdateCheck(const QString& productId, bool all, bool onlySave, bool debug, const QString& channel)
{
    Q_UNUSED(productId);
    Q_UNUSED(all);
    Q_UNUSED(onlySave);
    Q_UNUSED(debug);
    Q_UNUSED(channel);
}
