#pragma once

#include <QColor>
#include <QIcon>

// The pictures of the navigation bar and the desktop tiles: simple shapes
// drawn at whatever size is asked (a 32-pixel bar button, a 48-pixel tile),
// so they are sharp everywhere and do not depend on the platform's icon set.
enum class Pictogram {
    Students,
    Search,
    Invoices,
    Statements,
    Payers,
    Scholarships,
    WaitingRoom,
    Balance,
    Reports,
    Tuition,
    AdditionalData,
    Service,
};

// `ink` for the normal picture; the disabled one is drawn in silver.
QIcon pictogramIcon(Pictogram pictogram, const QColor& ink);
