#pragma once

#include <QString>
#include <QStringList>

// The fixed texts of scholarship decisions: kinds, aid kinds, refusal reasons
// and the documents a summons may ask for, in the order the dialog lists them.
namespace DecisionTexts {

enum Kind { Odmowa = 0, Przyznanie = 1, Wygasniecie = 2, Uchylenie = 3, Zmiana = 4, OksUchylajace = 5, OksUtrzymujaca = 6, Wezwanie = 7 };
constexpr int KindCount = 8;
constexpr int AidCount = 4;
constexpr int OneOffAid = 3;

// "Nie przyznano", "Przyznano", ..., "Wezwanie"
const QStringList& kindNames();
// "stypendium socjalne", ..., "zapomoge" (the list "Rodzaj:")
const QStringList& aidNames();
// "stypendium socjalnego", ... (refusals)
const QStringList& aidGenitives();
// "§ 10 - § 12", ... (appeal and change texts)
const QStringList& aidParagraphs();
// The 14 refusal reasons, the last one "inne" (the free text).
const QStringList& refusalReasons();
// The 31 documents a summons may ask for.
const QStringList& summonsDocuments();

}
