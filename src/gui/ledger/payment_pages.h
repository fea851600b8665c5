#pragma once

class QWidget;
class TdaneDB;

// Plugs the office months (page 10, sheet "Bilans miesięczny", with the
// statement registers beside it) and the number tools (page 12,
// diagnostics) into the main window.
void registerPaymentPages();

// The card's tabs "Wpłaty" and "Miesiące", following the current student;
// the card places them on its tabs. Adding or deleting a payment
// recalculates the student and reads the card's row again.
QWidget* createCardPaymentsTab(TdaneDB& data, QWidget* parent);
QWidget* createCardMonthsTab(TdaneDB& data, QWidget* parent);
