#pragma once

#include <QString>
#include <functional>

class QPrinter;
class QWidget;
class StudentCardPage;

// Debt collection in the client: the account page's statements ("Wpłaty"
// menu) and letters ("Płatności" menu), the card's tab "Windykacja" and the
// reports page's group "Windykacja".
void registerCollectionPages();

namespace CollectionActions {
void debts(StudentCardPage& card);
void upcoming(StudentCardPage& card);
void payments(StudentCardPage& card);
void slips(StudentCardPage& card);
void letter(StudentCardPage& card, int kind, bool annotation);

// The letter's save dialog (no filter); tests replace it.
std::function<QString(QWidget* parent)>& chooseLetterFile();
// Readies the printer the slips go to without a dialog (the default
// printer); tests point it at a file.
std::function<void(QPrinter& printer)>& slipPrinter();
}
