#include "core/data/migrations/migrations.h"

// Promotion codes under which standard schemes are stored, and the two
// student flags that add extra charges to a serial generation.
Migration migrationPromotionCodes()
{
    return {11, "kody promocyjne", {
        "create table PromKody (idk $ID, kod $TEXT, active $BOOL, numerowany $BOOL, nod $INT, ndo $INT)",
        "create index promkody_kod on PromKody (kod)",
        "alter table studenci add column swiaeng $BOOL",
        "create index studenci_kodprom on studenci (kodprom)",
        "create index raty_kod on raty (kod)",
    }};
}
