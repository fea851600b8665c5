/*
 * Stores a statement line that is not a student's payment as an unassigned row among the account's
 * other credits, dated by the statement rather than the transfer; the third title stays empty.
 */
#include "core/statements/other_transactions.h"

#include "core/data/database.h"
#include "core/statements/statement_line.h"

void addOtherTransaction(Database& db, const QDate& statementDate, const TADane& line)
{
    db.exec(QStringLiteral("insert into WyplatyZKonta (datawyciagu,kwota,tytul1,tytul2,tytul3,przypisane,ma) values (:d,:k,:t1,:t2,:t3,0,1)"),
            {{QStringLiteral("d"), statementDate},
             {QStringLiteral("k"), line.kwota},
             {QStringLiteral("t1"), line.wiersz1},
             {QStringLiteral("t2"), line.wiersz2},
             {QStringLiteral("t3"), QString()}});
}
