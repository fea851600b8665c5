/*
 * Holds the usage text of the decision command and registers it under the name "decision" while
 * static objects are initialised. The help handling in main can then print this text instead of
 * the lines it would otherwise cut from the general usage.
 */
#include "cli/decision_usage.h"

#include "cli/cli_context.h"

const char* const decisionUsage =
    "Użycie:\n"
    "  decision add --student ID --kind 0..6 --aid 0..3 [--date D] [--from D --to D] [--amount A] [--reasons 1,3,14] [--other T]\n"
    "               [--earlier-number N --earlier-date D] [--premise-date D] [--appeal-date D] [--description T]\n"
    "               [--refused] [--claims T] [--no-publish] [--pdf PLIK] [--html PLIK]\n"
    "      rodzaje: 0 Nie przyznano, 1 Przyznano, 2 Wygaśnięcie, 3 Uchylenie, 4 Zmiana, 5 OKS uchylające, 6 OKS utrzymująca\n"
    "      pomoc: 0 stypendium socjalne, 1 specjalne, 2 Rektora, 3 zapomoga; status 1, gdy decyzji nie umieszczono na portalu\n"
    "  decision summons --student ID --aid 0..3 [--documents 1,7,31] [--other T]   wezwanie e-mailem i na portal\n"
    "  decision list --student ID [--json]\n"
    "  decision show IDD (--pdf PLIK | --html PLIK)   zapisana treść, bez sieci\n"
    "  decision publish IDD                   ponownie umieszcza decyzję na portalu (ten sam numer)\n"
    "  decision delete IDD\n"
    "  decision report [--csv KATALOG]        przyznane i nieprzyznane (raport \"Decyzje\")\n";

namespace {
// Initialising this constant performs the registration. Its result is kept so that
// decisionUsageRegistered can return it, which gives callers a reference into this translation
// unit.
const bool registered = registerCommandUsage("decision", decisionUsage);
}

bool decisionUsageRegistered()
{
    return registered;
}
