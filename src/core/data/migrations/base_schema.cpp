/*
 * Defines migration 1, the statements that create the ledger, document, dictionary and history
 * tables and their indexes, with the shared system's column spelling. Column types are written as
 * $-tokens ($ID, $TEXT, $MONEY, $DATE, $BOOL, $INT, $FLOAT) rather than any one engine's types.
 * Most indexes lead with the student's key (IDStudenta, idstudenta, ids, id), and some add a date
 * after it, so one student's rows are found in date order through the index. The lcid table is
 * both created and filled in this list.
 */
#include "core/data/migrations/migrations.h"

// The shared tables of the ledger, documents, dictionaries and history, with
// the columns the client uses. Columns keep the shared system's spelling.
Migration migrationBaseSchema()
{
    // Each create index comes after its table in the list, and lcid gets its four rows (PLN 1045,
    // EUR 1031, USD 1033, GBP 2057) right after it is created; 1045 is also the default lcid of
    // obciazenia and wplaty. statusy takes $INT PRIMARY KEY, not $ID, so its ids are given
    // explicitly. nieodsetki and procenty have a column named do, a word PostgreSQL reserves,
    // which Dialect::nativeSql quotes when it rewrites a statement. "E-mail" is double-quoted
    // because a hyphen is no name character.
    return {1, "tabele wspólne", {
        R"(create table studenci (
            ID $ID,
            Nazwisko $TEXT, Imie $TEXT, DrugieImie $TEXT, poprzednien $TEXT,
            NumerAlbumu $TEXT, NumerUmowy $TEXT, DataUmowy $DATE, DataE $DATE,
            Plan $INT, Tryb $INT, Kierunek $INT, Specjalnosc $INT, Semestr $TEXT,
            status $INT DEFAULT 0,
            AdresZameldowania $TEXT, KodZameldowania $TEXT, MiastoZameldowania $TEXT,
            AdresKor $TEXT, KodKor $TEXT, MiastoKor $TEXT,
            "E-mail" $TEXT, PESEL $TEXT, Telefon $TEXT,
            Saldo $MONEY, odsetki $MONEY, DataSalda $DATE, jakieodsetki $INT,
            od $BOOL, zmiana $BOOL, ileu $MONEY, jakiesaldo $MONEY, powodzmiany $TEXT, ktozmienil $TEXT,
            lcid $INT, rozliczone $BOOL, konto $TEXT, KontoBankowe $TEXT, rodzajKonta $INT, RodzajPlatnosci $INT,
            idplatnika $INT, ChceFakture $TEXT, StudentNeedInv $BOOL, Zaleglosci $BOOL, DoKiedyZaleglosci $DATE,
            kodprom $TEXT, kadd $INT, premiumset $BOOL, premiumakcept $BOOL, UwagiSolvarenta $TEXT,
            dodatkoweUwagi $TEXT, isDodatkoweUwagi $BOOL, ktoDodatkoweUwagi $TEXT, niedrukuj $BOOL,
            specjalnosc2 $TEXT, consent $TEXT, SumaObciazen $MONEY))",
        "create index studenci_nazwisko on studenci (Nazwisko)",
        "create index studenci_album on studenci (NumerAlbumu)",
        "create index studenci_status on studenci (status)",
        "create index studenci_plan on studenci (Plan)",

        R"(create table obciazenia (
            IDObciazenia $ID, IDStudenta $INT, Kwota $MONEY, ZaCo $TEXT, DataWymagalnosci $DATE,
            Dodano $BOOL, Zaplacone $BOOL DEFAULT 0, IDW $INT, idtranszy $INT, idwez $INT, lcid $INT DEFAULT 1045,
            TytulFaktura $TEXT, IloscKor $INT, KwotaKor $MONEY))",
        "create index obciazenia_student on obciazenia (IDStudenta, DataWymagalnosci)",
        "create index obciazenia_idw on obciazenia (IDW)",

        R"(create table wplaty (
            IDW $ID, IDStudenta $INT, ZaCo $TEXT, Data $DATE, Kwota $MONEY, Sposob $TEXT, DataZaplaty $DATE,
            idplatnika $INT, idodbiorcy $INT, tytulPlatnik $INT, tytulOdbiorca $INT, idtranszy $INT,
            lcid $INT DEFAULT 1045, zterminem $BOOL, termin $INT, DataWystawieniaFaktury $DATE,
            NeedInv $BOOL DEFAULT 0, InvSend $BOOL DEFAULT 0))",
        "create index wplaty_student on wplaty (IDStudenta, Data)",
        "create index wplaty_datazaplaty on wplaty (DataZaplaty)",

        R"(create table faktury (
            IDFaktury $ID, IDWplaty $INT, Tytulem $TEXT, Numer $INT, status $TEXT, data $DATE,
            podstawa $TEXT, uwagik $TEXT, spos $TEXT, datawyplaty $DATE, KtoWys $TEXT, KontoDruk $TEXT,
            KwotaKor $MONEY, Student $TEXT, Platnik $TEXT, Odbiorca $TEXT))",
        "create index faktury_wplata on faktury (IDWplaty)",
        "create index faktury_numer on faktury (status, Numer)",

        "create table platnicy (idplatnika $ID, nazwa $TEXT, adres $TEXT, kod $TEXT, miasto $TEXT, nip $TEXT)",

        R"(create table stypendia (idstyp $ID, idstudenta $INT, stypendium $TEXT, kwota $MONEY, polon $BOOL,
            kompensata $BOOL, idTranszyStyp $INT, DataOd $DATE, DataDo $DATE))",
        "create index stypendia_student on stypendia (idstudenta)",
        "create table transze (idtranszy $ID, nazwa $TEXT, uwagi $TEXT, aktywna $BOOL, kod $TEXT)",

        R"(create table miesiace (idm $ID, miesiac $INT, rok $INT, zamkniety $BOOL,
            sumag $MONEY, sumap $MONEY, sumak $MONEY))",
        "create table MiesiaceStudenci (idms $ID, ids $INT, miesiac $INT, rok $INT, zamkniety $BOOL)",
        "create index miesiacestudenci_student on MiesiaceStudenci (ids)",

        "create table poczekalnia (id $ID, kwota $MONEY, data $DATE, txt1 $TEXT, txt2 $TEXT, numer $INT)",

        R"(create table historia (idhis $ID, idstudenta $INT, zdarzenie $TEXT, data $DATE, kto $TEXT,
            NoImport $BOOL, RuleTmp $TEXT))",
        "create index historia_student on historia (idstudenta)",
        "create table historiasolvarenta (id $ID, ids $INT, data $DATE, kto $TEXT, co $TEXT, powod $TEXT)",
        "create index historiasolvarenta_student on historiasolvarenta (ids)",

        "create table nieodsetki (ido $ID, id $INT, od $DATE, do $DATE)",
        "create index nieodsetki_student on nieodsetki (id)",
        "create table procenty (idp $ID, od $DATE, do $DATE, procent $FLOAT)",
        "create table wezwania (idwez $ID, data $DATE, idstudenta $INT, NaKwote $MONEY)",
        "create index wezwania_student on wezwania (idstudenta)",

        R"(create table raty (idraty $ID, idspecjalnosci $INT, czesne $MONEY, data $DATE, tytul $TEXT,
            lcid $INT, rodzaj $INT, NazwaSpec $TEXT, NazwaKier $TEXT, NazwaTryb $TEXT, TytulFaktury $TEXT,
            kod $TEXT DEFAULT ''))",
        "create index raty_spec on raty (idspecjalnosci)",
        R"(create table CzesneSpecjalnosc (idsc $ID, idspec $INT, semestr $TEXT,
            CzesneM $MONEY, CzesneS $MONEY, CzesneR $MONEY))",
        R"(create table CzesneStudent (idstc $ID, idstudent $INT, semestr $TEXT,
            CzesneM $MONEY, CzesneS $MONEY, CzesneR $MONEY))",

        R"(create table FakturaPro (idfp $ID, Nazwa $TEXT, Adres $TEXT, Kod $TEXT, Miasto $TEXT, NIP $TEXT,
            Wartosc $MONEY, Data $DATE, Termin $INT, Sposob $TEXT, Kto $TEXT, Zaplacona $BOOL, DataZaplaty $DATE,
            idstudenta $INT, numer $INT, numerFull $TEXT, lcid $INT, rachunek $TEXT, tytul1 $TEXT, tytul2 $TEXT,
            oNazwa $TEXT, oAdres $TEXT, oKod $TEXT, oMiasto $TEXT, oNIP $TEXT,
            Student $TEXT, Platnik $TEXT, Odbiorca $TEXT))",
        R"(create table FakturaProPoz (idfpoz $ID, idfp $INT, opis $TEXT, ilosc $INT, kwota $MONEY,
            wartosc $MONEY))",

        "create table lcid (name $TEXT, code $INT)",
        "insert into lcid (name, code) values ('PLN - złoty', 1045), ('EUR - euro', 1031), ('USD - dolar amerykański', 1033), ('GBP - funt brytyjski', 2057)",
        "create table miasta (id $ID, miasto $TEXT, litera $TEXT, kraj $TEXT)",
        "create table statusy (idstatusu $INT PRIMARY KEY, opis $TEXT)",
        "create table PoziomStudiow (idps $ID, NazwaPoziomuStudiow $TEXT)",
        R"(create table plany (IDPlanu $ID, NazwaPlanu $TEXT, ukryj $BOOL, idMiasta $INT,
            PoziomStudiow $INT))",
        "create table tryby (IDTrybu $ID, NazwaTrybu $TEXT, Plan $INT)",
        "create index tryby_plan on tryby (Plan)",
        "create table kierunki (IDKierunku $ID, NazwaKierunku $TEXT, Tryb $INT)",
        "create index kierunki_tryb on kierunki (Tryb)",
        R"(create table specjalnosci (IDSpecjalnosci $ID, NazwaSpecjalnosci $TEXT, Kierunek $INT,
            NiePokazuj $BOOL, CzesneM $MONEY, CzesneS $MONEY, CzesneR $MONEY, CzesneL $MONEY, LCID $INT))",
        "create index specjalnosci_kierunek on specjalnosci (Kierunek)",

        "create table errorLog (id $ID, eWho $TEXT, eMessage $TEXT, eData $DATE, eClass $TEXT)",
    }};
}
