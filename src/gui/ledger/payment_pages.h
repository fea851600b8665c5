#pragma once

class QWidget;
class StudentCardPage;

// Plugs the number tools (page 12, diagnostics) into the main window, and
// the payments into the card: its tabs "Wpłaty" and "Miesiące" and the
// entries of its "Wpłaty" menu.
void registerPaymentPages();

// The card's tabs "Wpłaty" and "Miesiące": rebuilt after every refresh of
// the card (another student, a re-posting, an assignment, a posted
// statement), so they never show less than the card. Adding or deleting a
// payment recalculates the student and reads the card's row again.
QWidget* createCardPaymentsTab(StudentCardPage& card);
QWidget* createCardMonthsTab(StudentCardPage& card);
