/*
 * Checks the dictionary objects that turn plan, mode, field, specialisation and student keys into
 * shown names and back, and read and write tuition amounts. The fixture fills the tables through
 * db(), then registers the register subsystem and opens a second connection in TdaneDB.
 * TObiekty::of gives the Plany, Tryby, Kierunki, Specjalnosci and Studenci objects on that
 * connection. Tests that write after setup call Query() or build a fresh TObiekty before reading
 * back.
 */
#include "core/data/data_module.h"
#include "core/dictionaries/objects.h"
#include "core/register/register_subsystem.h"
#include "support/test_database.h"

namespace {

// Two branches, one with its letter stored in lower case; plans in the stored
// form with and without the edition mark; a hidden plan; a specialisation
// that is no longer offered.
class DictionariesTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Database& d = db();
        // Warszawa's letter is stored in lower case and 'Bez litery' has none, to test how a
        // plan's letter is matched to its branch.
        d.exec(QStringLiteral("insert into miasta (id, miasto, litera) values (1, 'Kraków', 'K'), (2, 'Warszawa', 'w'), (3, 'Bez litery', '')"));
        d.exec(QStringLiteral("insert into PoziomStudiow (idps, NazwaPoziomuStudiow) values (1, 'Studia II stopnia'), (2, 'Studia I stopnia')"));
        // A stored plan name is an optional 'E|' mark, the years, a branch letter, '-' and a
        // title. Plan 11 has trailing blanks, plan 12 is hidden and points to level 7, which
        // PoziomStudiow lacks, and plan 13 has no code at all.
        d.exec(QStringLiteral("insert into plany (IDPlanu, NazwaPlanu, ukryj, idMiasta, PoziomStudiow) values "
                              "(10, '2025/2026W-Studia podyplomowe', 0, 2, 1), "
                              "(11, 'E|2025/2026K-Zarządzanie  ', null, 1, 2), "
                              "(12, '2023/2024W-Stary plan', 1, 2, 7), "
                              "(13, 'Ąkademia bez kodu', 0, 1, 1)"));
        d.exec(QStringLiteral("insert into tryby (IDTrybu, NazwaTrybu, Plan) values (20, 'Stacjonarne', 10), "
                              "(21, 'Niestacjonarne ', 10), (22, 'Stacjonarne', 11)"));
        d.exec(QStringLiteral("insert into kierunki (IDKierunku, NazwaKierunku, Tryb) values (30, 'Logistyka', 21), "
                              "(31, 'Finanse', 21), (32, 'Logistyka', 20)"));
        // LCID 999 and null are there to test the fallback currency code. Only specialisation 40
        // has amounts.
        d.exec(QStringLiteral("insert into specjalnosci (IDSpecjalnosci, NazwaSpecjalnosci, Kierunek, NiePokazuj, CzesneM, CzesneR, LCID) values "
                              "(40, 'Transport', 30, 0, :m, :r, 1031), (41, 'Magazyny', 30, 1, null, null, 999), "
                              "(42, 'Łańcuch dostaw', 30, null, null, null, null), (43, 'Transport', 32, 0, null, null, 1045)"),
               {{QStringLiteral("m"), Money::parse(u"123.45").value()}, {QStringLiteral("r"), Money::parse(u"9876.5").value()}});
        registerRegister();
        // The objects are built after the rows exist, on a connection separate from db().
        data = std::make_unique<TdaneDB>(openAnother());
        o = TObiekty::of(*data);
        ASSERT_NE(o, nullptr);
    }
    void TearDown() override
    {
        // data is released before the base TearDown runs, while the database is still open.
        data.reset();
        DatabaseTest::TearDown();
    }
    std::unique_ptr<TdaneDB> data;
    TObiekty* o = nullptr;
};

TEST_F(DictionariesTest, ShownPlanNamesUseTheBranchAndLeadBackToTheKey)
{
    const struct {
        qint64 id;
        QString shown;
    } cases[] = {
        {10, QStringLiteral("2025/2026Warszawa-Studia podyplomowe")}, // lower-case letter in miasta
        {11, QStringLiteral("E|2025/2026Kraków-Zarządzanie")},          // edition mark, trailing blanks
        {12, QStringLiteral("2023/2024Warszawa-Stary plan")},           // hidden plans still have names
        {13, QStringLiteral("Ąkademia bez kodu")},                      // no code: shown as stored
    };
    // Each case goes both ways: GetNazwa swaps the letter for the branch name and trims blanks,
    // and GetID finds the key again from that shown text.
    for (const auto& c : cases) {
        EXPECT_EQ(o->Plany->GetNazwa(c.id), c.shown);
        EXPECT_EQ(o->Plany->GetID(c.shown), c.id) << c.shown.toStdString();
    }
    // An unknown key gives an empty name, and a branch that does not exist gives -1.
    EXPECT_EQ(o->Plany->GetNazwa(99), QString());
    EXPECT_EQ(o->Plany->GetID(QStringLiteral("2025/2026Gdańsk-Studia podyplomowe")), -1);
}

TEST_F(DictionariesTest, PlanListLeavesOutHiddenPlansInPolishOrder)
{
    // 'stare' is gone afterwards, so the list is replaced rather than appended to. Hidden plan 12
    // is left out.
    QStringList list{QStringLiteral("stare")};
    o->Plany->GetListaPlanow(list);
    // Polish order puts 'Ą' right after 'A', before 'E', and digits come first.
    EXPECT_EQ(list, (QStringList{QStringLiteral("2025/2026Warszawa-Studia podyplomowe"), QStringLiteral("Ąkademia bez kodu"),
                                 QStringLiteral("E|2025/2026Kraków-Zarządzanie")}));
}

TEST_F(DictionariesTest, BranchesAndStudyLevels)
{
    EXPECT_EQ(o->Plany->GetidMiasta(11), 1);
    EXPECT_EQ(o->Plany->GetNazwaMiasta(10), QStringLiteral("Warszawa"));
    EXPECT_EQ(o->Plany->GetPoziomStudiow(11), 2);
    EXPECT_EQ(o->Plany->GetNazwaPoziomuStudiow(10, false), QStringLiteral("Studia II stopnia"));
    // With true the level is written in words: 'II' becomes 'drugiego' and 'I' becomes
    // 'pierwszego'.
    EXPECT_EQ(o->Plany->GetNazwaPoziomuStudiow(10, true), QStringLiteral("Studia drugiego stopnia"));
    EXPECT_EQ(o->Plany->GetNazwaPoziomuStudiow(11, true), QStringLiteral("Studia pierwszego stopnia"));
    EXPECT_EQ(o->Plany->GetNazwaPoziomuStudiow(12, false), QString()); // level 7 does not exist
    QStringList branches;
    o->Plany->GetMiasta(branches);
    // Branches come in id order, not by name, and include the one without a letter.
    EXPECT_EQ(branches, (QStringList{QStringLiteral("Kraków"), QStringLiteral("Warszawa"), QStringLiteral("Bez litery")}));
}

TEST_F(DictionariesTest, ListsUnderAParentAndKeysFromNames)
{
    const QString plan = QStringLiteral("2025/2026Warszawa-Studia podyplomowe");
    QStringList list;
    // The modes of plan 10 are trimmed ('Niestacjonarne ') and sorted.
    o->Tryby->GetListaTrybow(plan, list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("Niestacjonarne"), QStringLiteral("Stacjonarne")}));
    // Fields of plan 10 under 'Niestacjonarne', which is mode 21.
    o->Kierunki->GetListaKierunkow(QStringLiteral("Niestacjonarne"), 10, list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("Finanse"), QStringLiteral("Logistyka")}));
    // Specialisations of Logistyka in mode 21, which is field 30. Magazyny is hidden.
    o->Specjalnosci->GetListaSpecjalnosci(QStringLiteral("Logistyka"), 21, list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("Łańcuch dostaw"), QStringLiteral("Transport")})); // Magazyny: NiePokazuj

    EXPECT_EQ(o->Tryby->GetID(QStringLiteral("Niestacjonarne"), plan), 21);
    // The mode must belong to the named plan. Plan 11 has only 'Stacjonarne', so the lookup gives
    // -1.
    EXPECT_EQ(o->Tryby->GetID(QStringLiteral("Niestacjonarne"), QStringLiteral("E|2025/2026Kraków-Zarządzanie")), -1);
    // 'Stacjonarne' of plan 10 is mode 20, so Logistyka there is 32, not 30.
    EXPECT_EQ(o->Kierunki->GetID(QStringLiteral("Logistyka"), QStringLiteral("Stacjonarne"), plan), 32);
    EXPECT_EQ(o->Specjalnosci->GetID(QStringLiteral("Transport"), QStringLiteral("Logistyka"), plan, QStringLiteral("Niestacjonarne")), 40);
    // Given mode key 20, Transport under Logistyka is 43, not 40.
    EXPECT_EQ(o->Specjalnosci->GetID(QStringLiteral("Transport"), QStringLiteral("Logistyka"), 20), 43);
    EXPECT_EQ(o->Specjalnosci->GetID(QStringLiteral("Magazyny"), 30), 41); // hidden from lists, not from lookups
    // Lookups by name are case-sensitive.
    EXPECT_EQ(o->Specjalnosci->GetID(QStringLiteral("transport"), 30), -1);
}

TEST_F(DictionariesTest, ModeInflection)
{
    db().exec(QStringLiteral("insert into tryby (IDTrybu, NazwaTrybu, Plan) values (23, 'Niestacjonarny', 10), (24, 'Stacjonarny', 10), "
                             "(25, 'niestacjonarne wieczorowe', 10)"));
    // Query() reloads the modes so the rows just inserted through db() are seen.
    o->Tryby->Query();
    // 'Niestacjonarny' (23) and 'Niestacjonarne ' (21) both become 'Niestacjonarne', and
    // 'Stacjonarny' becomes 'Stacjonarne'.
    EXPECT_EQ(o->Tryby->GetNazwaOdmiana(23), QStringLiteral("Niestacjonarne"));
    EXPECT_EQ(o->Tryby->GetNazwaOdmiana(21), QStringLiteral("Niestacjonarne"));
    EXPECT_EQ(o->Tryby->GetNazwaOdmiana(24), QStringLiteral("Stacjonarne"));
    EXPECT_EQ(o->Tryby->GetNazwaOdmiana(25), QStringLiteral("Stacjonarne")); // letter case counts
}

TEST_F(DictionariesTest, TuitionAmountsAndCurrency)
{
    EXPECT_EQ(o->Specjalnosci->GetCzesneMiesieczne(40), Money::parse(u"123.45").value());
    EXPECT_EQ(o->Specjalnosci->GetCzesneRoczne(40), Money::parse(u"9876.5").value());
    // An unset amount and a missing row both give a zero Money.
    EXPECT_EQ(o->Specjalnosci->GetCzesneSemestralne(40), Money());
    EXPECT_EQ(o->Specjalnosci->GetCzesneLaczne(99), Money());
    EXPECT_EQ(o->Specjalnosci->GetCzesneLCID(40), 1031);
    EXPECT_EQ(o->Specjalnosci->GetCzesneLCID(41), 1045); // 999
    EXPECT_EQ(o->Specjalnosci->GetCzesneLCID(42), 1045); // empty
    EXPECT_EQ(o->Specjalnosci->GetCzesneLCID(99), 1045); // no such row

    // 2500.0050 is kept to four decimals and equals 2500.005. The setter also stores the currency
    // code 1033.
    o->Specjalnosci->SetCzesneSemestralne(42, 1033, Money::parse(u"2500.0050").value());
    // There is no row 99, so nothing is written and exactly one row has LCID 1033.
    o->Specjalnosci->SetCzesneRoczne(99, 1033, Money::fromWhole(1)); // nothing to write
    TObiekty fresh(*data);
    EXPECT_EQ(fresh.Specjalnosci->GetCzesneSemestralne(42), Money::parse(u"2500.005").value());
    EXPECT_EQ(fresh.Specjalnosci->GetCzesneLCID(42), 1033);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from specjalnosci where LCID=1033")).toInt(), 1);
}

TEST_F(DictionariesTest, StudentAccessorChecksColumnNames)
{
    db().exec(QStringLiteral("insert into studenci (ID, Nazwisko, NumerAlbumu, Kierunek) values (5, 'Nowak', '123', 30), (6, 'Kot', '123', 31)"));
    TStudenci& s = *o->Studenci;
    // Album '123' belongs to both students. GetID and NaJakimKierunku return ID 5 and its field
    // 30.
    EXPECT_EQ(s.GetID(QStringLiteral("123")), 5);
    EXPECT_FALSE(s.Istnieje(QStringLiteral("999")));
    EXPECT_EQ(s.NaJakimKierunku(QStringLiteral("123")), 30);
    // Column names are matched regardless of case ('nazwisko').
    EXPECT_EQ(s.Pole(6, QStringLiteral("nazwisko")), QStringLiteral("Kot"));
    s.SetPole(6, QStringLiteral("Saldo"), Money::fromWhole(-12));
    EXPECT_EQ(scalarMoney(QStringLiteral("select Saldo from studenci where ID=6")), Money::fromWhole(-12));
    // A name that is not a real column throws DbError. The final count of 2 shows no row was
    // deleted.
    EXPECT_THROW(s.SetPole(6, QStringLiteral("Saldo=0; delete from studenci; --"), 1), DbError);
    EXPECT_THROW(s.Pole(6, QStringLiteral("nie_ma")), DbError);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from studenci")).toInt(), 2);
}

} // namespace
