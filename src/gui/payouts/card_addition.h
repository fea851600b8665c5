#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;
class TdaneDB;

// "Dodaj do paczki BGK" of the student card. The first addition of a run to
// a batch that already holds rows asks whether those were sent already (once
// per run, whatever the answer); each addition proposes the title of the
// previous one.
namespace CardAddition {
// Returns whether a row was added.
bool add(QWidget* parent, TdaneDB& data, const QString& odbiorca, const QString& rachunek,
         const std::function<int(QDialog&)>& runDialog);
// Forgets what this run remembered (tests start each case as a new run).
void reset();
}
