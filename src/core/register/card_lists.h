#pragma once

#include <QString>

class TdaneDB;

// The lists that follow the card's student (the change log, the event
// history, the applications, and those later subsystems add: decisions,
// no-interest periods, pro-forma invoices, months, demands, payments). Each
// is a shared list of the data module with the parameter `ids`; the card's
// refresh reopens them, in the order added, for each student it shows.
void addCardList(const QString& datasetName);
// Reopens every added list that the module holds for the student; a list
// that fails is written to errorLog and the others still open.
void reopenCardLists(TdaneDB& data, qint64 studentId);

// The card's own lists: `ds_his` (change log), `ds_historia` (event history)
// and `ds_pisma` (applications), made at start-up. Called by registerRegister.
void registerCardLists();

inline constexpr const char* applicationsSql =
    "select id, DataZlozenia, Decyzja, Rozpatrzony, UwagiDecyzja, Wniosek, idstudenta from wnioski where idstudenta= :ids "
    "order by DataZlozenia, id";
