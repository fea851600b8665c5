#include "core/data/migrations/migrations.h"

// The card's page "Premium" keeps four discounts a student was granted.
Migration migrationPremiumDiscounts()
{
    return {16, "bonifikaty premium",
            {"alter table studenci add column premiumkier $BOOL", "alter table studenci add column premiumspec $BOOL",
             "alter table studenci add column premiumpod $BOOL", "alter table studenci add column premiummba $BOOL"}};
}
