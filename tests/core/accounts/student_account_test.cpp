/*
 * Exercises StudentAccounts against a test database. The fixture holds three virtual-account
 * prefixes, fixed accounts A and D, a retired bank group and the branches tied to the fixed
 * accounts. SetUp creates three branches, each a city row plus a plan whose key is remembered by
 * name. student() inserts a row in a chosen plan, and small helpers read back konto, rodzajKonta
 * and the error-log count. accounts() builds a fresh StudentAccounts on each call, so a test can
 * change config between calls and the next call sees the change.
 */
#include "core/accounts/student_account.h"
#include "core/accounts/account_numbers.h"
#include "core/data/settings.h"
#include "core/util/program_folder.h"
#include "support/test_database.h"

namespace {
class StudentAccountTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Index 0 is the kind-0 prefix. It lies in the retired group "1090 1015" set below, which
        // MaintenanceClearsRetiredAccountsOnlyWhenConfigured relies on.
        config.prefix[0] = QStringLiteral("109010150001"); // in the retired group
        config.prefix[1] = QStringLiteral("109010140002");
        config.prefix[2] = QStringLiteral("109010140003");
        // The fixed accounts are kept with or without a country code. The tests show KontoStudenta
        // returning them without one, while the column keeps the form stored here.
        config.accountA = QStringLiteral("CZ65 0800 0000 1920 0014 5399");
        config.accountD = QStringLiteral("61 1090 1014 0000 0712 1981 2874");
        config.retiredGroup = QStringLiteral("1090 1015");
        config.branchA = QStringLiteral("Praga");
        config.branchD = QStringLiteral("Nowy Jork");
        // Warszawa is tied to no fixed account, so its students get virtual accounts. Praga and
        // Nowy Jork match branchA and branchD.
        branch(QStringLiteral("Warszawa"));
        branch(QStringLiteral("Praga"));
        branch(QStringLiteral("Nowy Jork"));
    }
    void branch(const QString& name)
    {
        // returningKey adapts the insert to the dialect so that insertedKey can read back the
        // generated key.
        Query m(db(), db().dialect().returningKey(QStringLiteral("insert into miasta (miasto) values (:m)"), QStringLiteral("id")));
        m.bind(QStringLiteral("m"), name).exec();
        const qint64 city = m.insertedKey();
        Query p(db(), db().dialect().returningKey(QStringLiteral("insert into plany (NazwaPlanu, idMiasta) values (:n, :m)"), QStringLiteral("IDPlanu")));
        p.bind({{QStringLiteral("n"), name}, {QStringLiteral("m"), city}}).exec();
        plans[name] = p.insertedKey();
    }
    // An invalid QVariant for kind or kadd binds SQL NULL. An unknown plan name binds 0, since
    // QHash::value returns a default.
    qint64 student(const QString& album, const QVariant& kind = {}, const QVariant& kadd = {}, const QString& plan = QStringLiteral("Warszawa"),
                   const QString& konto = {})
    {
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into studenci (Nazwisko, NumerAlbumu, rodzajKonta, kadd, Plan, konto) values ('Nowak', :a, :r, :k, :p, :konto)"), QStringLiteral("ID")));
        q.bind({{QStringLiteral("a"), album},
                {QStringLiteral("r"), kind.isValid() ? SqlValue(kind.toInt()) : SqlValue()},
                {QStringLiteral("k"), kadd.isValid() ? SqlValue(kadd.toInt()) : SqlValue()},
                {QStringLiteral("p"), plans.value(plan)},
                {QStringLiteral("konto"), konto}})
            .exec();
        return q.insertedKey();
    }
    QString konto(qint64 id) { return db().scalar(QStringLiteral("select konto from studenci where ID=:id"), {{QStringLiteral("id"), id}}).toString(); }
    QVariant kind(qint64 id) { return db().scalar(QStringLiteral("select rodzajKonta from studenci where ID=:id"), {{QStringLiteral("id"), id}}); }
    int errors() { return db().scalar(QStringLiteral("select count(*) from errorLog")).toInt(); }
    // "Ola" is passed to the constructor as given.
    StudentAccounts accounts() { return StudentAccounts(db(), config, QStringLiteral("Ola")); }

    AccountConfig config;
    QHash<QString, qint64> plans;
};

TEST_F(StudentAccountTest, NewStudentGetsTheAccountOfItsBranch)
{
    // With no kind and kadd 1 in Warszawa, the student gets kind 1 and prefix[1], with the number
    // part 000010012345.
    const qint64 ordinary = student(QStringLiteral("12345"), {}, 1);
    EXPECT_EQ(accounts().KontoStudenta(ordinary), QStringLiteral("12 1090 1014 0002 0000 1001 2345"));
    // The column stores "PL" plus the grouped number, while KontoStudenta returns it without the
    // "PL".
    EXPECT_EQ(konto(ordinary), QStringLiteral("PL12 1090 1014 0002 0000 1001 2345"));
    EXPECT_EQ(kind(ordinary).toInt(), 1);
    EXPECT_TRUE(SprawdzRachunek(konto(ordinary)));

    const qint64 foreign = student(QStringLiteral("777"), {}, {}, QStringLiteral("Praga"));
    EXPECT_EQ(accounts().KontoStudenta(foreign), QStringLiteral("65 0800 0000 1920 0014 5399"));
    EXPECT_EQ(konto(foreign), QStringLiteral("CZ65 0800 0000 1920 0014 5399"));
    EXPECT_EQ(kind(foreign).toInt(), 3);

    // Nowy Jork gives kind 6 and account D, returned exactly as configured.
    const qint64 usd = student(QStringLiteral("778"), {}, {}, QStringLiteral("Nowy Jork"));
    EXPECT_EQ(accounts().KontoStudenta(usd), config.accountD);
    EXPECT_EQ(kind(usd).toInt(), 6);

    // A stored account is the answer; nothing is rebuilt.
    EXPECT_EQ(accounts().KontoStudenta(foreign), QStringLiteral("CZ65 0800 0000 1920 0014 5399"));
}

TEST_F(StudentAccountTest, NoAlbumNumberNoAccountAndNothingWritten)
{
    const qint64 id = student(QString());
    EXPECT_EQ(accounts().KontoStudenta(id), QString());
    EXPECT_TRUE(kind(id).isNull());
    EXPECT_EQ(konto(id), QString());
}

TEST_F(StudentAccountTest, WhatCannotBeBuiltStaysEmptyAndIsLoggedOnce)
{
    // Three students fail for different reasons: kind 7 is unknown, the album has a letter, and
    // kind 4 needs account B, which is not set.
    const qint64 unknownKind = student(QStringLiteral("12345"), 7);
    const qint64 letters = student(QStringLiteral("12a45"));
    const qint64 noFixed = student(QStringLiteral("999"), 4); // account B not configured
    // The second pass must not log again. With three failing students, the log holds exactly three
    // rows.
    for (int pass = 0; pass < 2; ++pass)
        for (qint64 id : {unknownKind, letters, noFixed})
            EXPECT_EQ(accounts().KontoStudenta(id), QString());
    EXPECT_EQ(konto(unknownKind), QString());
    // The kind is still filled in as 1 even though no account could be built.
    EXPECT_EQ(kind(letters).toInt(), 1);
    EXPECT_EQ(konto(letters), QString());
    EXPECT_EQ(errors(), 3);

    config.prefix[1] = QStringLiteral("10901014"); // a short prefix gives nothing rather than a short account
    EXPECT_EQ(accounts().KontoStudenta(student(QStringLiteral("55"))), QString());
}

TEST_F(StudentAccountTest, KindChangeBuildsTheNewAccountOrKeepsTheOld)
{
    const qint64 id = student(QStringLiteral("12345"), {}, 1);
    accounts().KontoStudenta(id);
    const QString kind1 = konto(id);

    // An empty string means success. Kind 2 reuses the same number part under prefix[2].
    EXPECT_EQ(accounts().changeKind(id, 2), QString());
    EXPECT_EQ(konto(id), QStringLiteral("PL") + GrupujRachunek(NumerWirtualny(QStringLiteral("000010012345"), config.prefix[2])));
    // "Studia dyplomowe": kind 0 is retired, so the student ends with kind 1.
    EXPECT_EQ(accounts().changeKind(id, 0), QString());
    EXPECT_EQ(kind(id).toInt(), 1);
    EXPECT_EQ(konto(id), kind1);
    // Account B is not configured: the change is refused and the old number stays.
    EXPECT_FALSE(accounts().changeKind(id, 4).isEmpty());
    EXPECT_EQ(kind(id).toInt(), 1);
    EXPECT_EQ(konto(id), kind1);
    // Kind 7 is refused. Kind 3 then succeeds and stores account A in its configured form, with
    // "CZ".
    EXPECT_FALSE(accounts().changeKind(id, 7).isEmpty());
    EXPECT_EQ(accounts().changeKind(id, 3), QString());
    EXPECT_EQ(konto(id), config.accountA);
}

TEST_F(StudentAccountTest, MaintenanceClearsRetiredAccountsOnlyWhenConfigured)
{
    // The retired student holds a kind-2 account inside group 1090 1015. The kind-0 student holds
    // an ordinary account. The kept student has fixed account A.
    const qint64 retired = student(QStringLiteral("1"), 2, {}, QStringLiteral("Warszawa"), QStringLiteral("PL27 1090 1015 0001 0000 0000 0001"));
    const qint64 kind0 = student(QStringLiteral("2"), 0, {}, QStringLiteral("Warszawa"), QStringLiteral("PL11 1090 1014 0002 0000 0000 0002"));
    const qint64 kept = student(QStringLiteral("3"), 3, {}, QStringLiteral("Praga"), config.accountA);
    config.retiredGroup.clear();
    // maintainAll returns how many students it changed. With no retired group set, only the kind-0
    // account is cleared.
    EXPECT_EQ(accounts().maintainAll(), 1); // the kind-0 student only
    EXPECT_FALSE(konto(retired).isEmpty());
    EXPECT_EQ(konto(kind0), QString());
    config.retiredGroup = QStringLiteral("1090 1015");
    // Once the group is set, only the retired account is cleared and its kind becomes 1. The
    // kind-0 student was already handled and is not counted again.
    EXPECT_EQ(accounts().maintainAll(), 1);
    EXPECT_EQ(konto(retired), QString());
    EXPECT_EQ(kind(retired).toInt(), 1);
    EXPECT_EQ(konto(kept), config.accountA);
}

TEST_F(StudentAccountTest, NewExtraDigitAvoidsTheRecordsOfTheSameNumber)
{
    // Two records of album 12345 already hold extra digits 1 and 2, so the third must get 3,
    // giving the number part 000030012345.
    student(QStringLiteral("12345"), 1, 1);
    student(QStringLiteral("12345"), 1, 2);
    const qint64 id = student(QStringLiteral("12345"), 1);
    int chosen = 0;
    EXPECT_EQ(accounts().generateNewKadd(id, &chosen), QString());
    EXPECT_EQ(chosen, 3);
    EXPECT_TRUE(konto(id).endsWith(QStringLiteral("0000 3001 2345")));
    // Without an album number no extra digit is chosen, and the call returns an error message.
    EXPECT_FALSE(accounts().generateNewKadd(student(QString()), &chosen).isEmpty());
}

TEST_F(StudentAccountTest, PayoutAccountIsRegroupedAndStoredEvenWhenInvalid)
{
    const qint64 id = student(QStringLiteral("1"));
    // Spaces are regrouped into "61 1090 ...". The next call stores a number whose last digit
    // fails the check, and it still succeeds. Sixty digits, or an id with no row, return a
    // message.
    EXPECT_EQ(accounts().setPayoutAccount(id, QStringLiteral("6110 9010 14000007121981 2874")), QString());
    EXPECT_EQ(db().scalar(QStringLiteral("select KontoBankowe from studenci where ID=:id"), {{QStringLiteral("id"), id}}).toString(),
              QStringLiteral("61 1090 1014 0000 0712 1981 2874"));
    EXPECT_EQ(accounts().setPayoutAccount(id, QStringLiteral("61109010140000071219812875")), QString());
    EXPECT_FALSE(accounts().setPayoutAccount(id, QString(60, QLatin1Char('1'))).isEmpty());
    EXPECT_FALSE(accounts().setPayoutAccount(id + 100, QStringLiteral("1")).isEmpty());
}

TEST_F(StudentAccountTest, ConfigurationIsReadAndCheckedFromTheIniFile)
{
    // prefiks1 with spaces is reduced to its 12 digits. prefiks2 ("1090") and kontoA ("CZ65 0800")
    // are too short, and the two problems expected come from them. nazwa3 overrides caption 3,
    // while caption 0 keeps "Studia dyplomowe".
    Settings::setText(QStringLiteral("konta/prefiks1"), QStringLiteral("1090 1014 0002"));
    Settings::setText(QStringLiteral("konta/prefiks2"), QStringLiteral("1090"));
    Settings::setText(QStringLiteral("konta/kontoA"), QStringLiteral("CZ65 0800"));
    Settings::setText(QStringLiteral("konta/nazwa3"), QStringLiteral("Praga EUR"));
    const AccountConfig c = AccountConfig::fromSettings();
    EXPECT_EQ(c.prefixOf(1), QStringLiteral("109010140002"));
    EXPECT_EQ(c.prefixOf(2), QString());
    EXPECT_EQ(c.fixedAccount(3), QString());
    EXPECT_EQ(c.captions().at(3), QStringLiteral("Praga EUR"));
    EXPECT_EQ(c.captions().at(0), QStringLiteral("Studia dyplomowe"));
    EXPECT_EQ(c.problems().size(), 2);
}
}
