#pragma once

#include <QString>
#include <functional>

class QWidget;
class StudentCardPage;

// How later subsystems fill the student card without editing it. Each
// registers, in its register...Pages() function:
// - the content of its tab of Rzpagecontrol1 (the card owns the 13 tabs and
//   their captions, so indices hold) and, for the account lists, the builder
//   the tab change runs;
// - its entries of the card's "Wpłaty" and "Płatności" menus;
// - steps that run after every card refresh (lines of their own);
// - the handler of "Rodzaj płatności" (the picker stays read-only without one).
namespace CardExtensions {
using TabContent = std::function<QWidget*(StudentCardPage& card)>;
using ListBuilder = std::function<void(StudentCardPage& card)>;
void registerTab(int index, TabContent content, ListBuilder builder = {});
TabContent tabContent(int index);
ListBuilder listBuilder(int index);

enum class Menu { Wplaty, Platnosci };
using MenuAction = std::function<void(StudentCardPage& card)>;
// Entries appear in the order of `order`; the card puts its own
// "Zaawansowane..." into "Płatności" at order 100.
void registerMenuAction(Menu menu, int order, const QString& caption, MenuAction run);
struct MenuEntry {
    int order;
    QString caption;
    MenuAction run;
    // Asked each time the menu opens: whether the entry is enabled, and for a
    // check item whether it is ticked (no function: enabled, not a check item).
    std::function<bool(StudentCardPage& card)> enabled = {};
    std::function<bool()> checked = {};
};
void registerMenuEntry(Menu menu, MenuEntry entry);
QList<MenuEntry> menuActions(Menu menu);

using RefreshStep = std::function<void(StudentCardPage& card)>;
void registerRefreshStep(RefreshStep step);
const QList<RefreshStep>& refreshSteps();

// "Pokaż schematy czesnego": the card's link to the tuition schemes of the
// student's specialisation (the card hides the link while none is set).
void setShowSchemes(MenuAction show);
const MenuAction& showSchemes();

// The payment selected on the card's "Wpłaty" tab (0: none), for the
// entries of other subsystems that act on it (printing); the payments
// register it with their tab.
using SelectedPayment = std::function<qint64(StudentCardPage& card)>;
void setSelectedPayment(SelectedPayment selected);
qint64 selectedPayment(StudentCardPage& card);

// Returns true when the new kind was taken (false puts the old one back).
using PaymentKindChange = std::function<bool(StudentCardPage& card, int oldKind, int newKind)>;
void setPaymentKindChange(PaymentKindChange change);
const PaymentKindChange& paymentKindChange();
}
