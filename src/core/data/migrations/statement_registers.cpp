#include "core/data/migrations/migrations.h"

// The statement registers, one per bank account of the university, and the
// external id that marks a student record standing for another system's
// student. A loaded statement is found again by its date; a statement's
// payers are looked up by account, external id and both names.
Migration migrationStatementRegisters()
{
    QStringList statements = {
        "alter table studenci add column id_zew $INT",
        "create index studenci_id_zew on studenci (id_zew)",
        "create index studenci_konto on studenci (konto)",
        "create index studenci_nazwisko_imie on studenci (Nazwisko, Imie)",
    };
    for (const char* table : {"Wyciagi", "WyciagUnia", "WyciagStypendia", "WyciagiPO", "WyciagWolontariat", "WyciagGimnazjum",
                              "WyciagUnia2", "WyciagGNPrzedszkole", "WyciagGNSP", "WyciagPKPrzedszkole", "WyciagLiceum"}) {
        const QString name = QString::fromLatin1(table);
        statements << QStringLiteral("create table %1 (id $ID, data $DATE, wyciag $TEXT, csv $TEXT, numer $TEXT, wartosc $MONEY, "
                                     "uwagi $TEXT, spr $BOOL, byl $BOOL, new $BOOL)")
                          .arg(name)
                   << QStringLiteral("create index %1_data on %1 (data)").arg(name.toLower());
    }
    return {13, "rejestry wyciągów", statements};
}
