/*
 * Tests the student card in two parts. First, plain functions turn row values into display text:
 * names, long Polish dates, status and archive lines, yes-no switches and a mailto link. Then
 * StudentCardTest fixes the clock and an account prefix, inserts students directly, and drives
 * StudentCard, cardLines, the month-row functions and the history writers against the database.
 * Those tests cover completing a row once, keeping one month row per paid month, toggling the
 * financial archive with its history, and cutting history texts to their columns.
 */
#include "core/data/currency.h"
#include "core/register/history.h"
#include "core/register/student_card.h"
#include "core/register/student_months.h"
#include "core/register/study_names.h"
#include "core/util/clock.h"
#include "support/test_database.h"

#include <QSqlRecord>

namespace {
TEST(StudentCardRules, NameLine)
{
    const struct {
        const char* imie;
        QVariant drugie;
        const char* nazwisko;
        const char* line;
    } cases[] = {
        {"Jan", QStringLiteral("Maria"), "Rokita", "Jan Maria Rokita"},
        {"Jan", QString(), "Rokita", "Jan Rokita"},
        {"Jan", QVariant(), "Rokita", "Jan Rokita"},
        {"Jan", QStringLiteral("  "), "Rokita", "Jan Rokita"},
        {"Anna ", QStringLiteral("Ewa"), "Nowak", "Anna Ewa Nowak"},
        {"", QVariant(), "Nowak", " Nowak"},
        {"A", QStringLiteral("B"), "   C", "A B   C"}, // one pass: five spaces become three
    };
    // Blank, empty and null middle names drop out, and a trailing space on the first name does not
    // double. An empty first name keeps the leading space, and spaces inside a part are only
    // partly collapsed, as the last row shows.
    for (const auto& c : cases)
        EXPECT_EQ(cardNameLine(QString::fromUtf8(c.imie), c.drugie, QString::fromUtf8(c.nazwisko)), QString::fromUtf8(c.line)) << c.line;
}

TEST(StudentCardRules, LongDates)
{
    const struct {
        QDateTime moment;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(1999, 12, 31), QTime(23, 0)), ""},
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), ""},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), ""},
        {QDateTime(QDate(2000, 1, 1), QTime(1, 1, 1, 1)), "01 styczeń 2000"},
        {QDateTime(QDate(2000, 1, 1), QTime(2, 0)), "01 styczeń 2000"},
        {QDateTime(QDate(2025, 3, 5), QTime(0, 0)), "05 marzec 2025"},
        {QDateTime(QDate(2026, 12, 24), QTime(0, 0)), "24 grudzień 2026"},
        {QDateTime(), ""},
    };
    // Every moment up to and including midnight at the start of 2000-01-01 gives an empty text;
    // any later time that day, 01:01 or 02:00 here, prints. Later dates read as a two-digit day,
    // the Polish month name in the nominative and the year, and an invalid moment gives an empty
    // text.
    for (const auto& c : cases)
        EXPECT_EQ(cardLongDate(c.moment), QString::fromUtf8(c.text)) << c.text;
}

TEST(StudentCardRules, StatusAndArchiveLines)
{
    const struct {
        QVariant status;
        const char* text;
    } cases[] = {
        {0, ""}, {1, "Archiwum"}, {2, "Urlop dziekański"}, {3, "Absolwent"}, {4, "eRekrutacja"},
        {5, "Absolwent bez dyplomu"}, {6, "Zawieszony w prawach"}, {7, "Rezygnacja"}, {8, "Skreślenie"},
        {9, ""}, {-1, ""}, {QVariant(), ""}, {QStringLiteral("3"), "Absolwent"}, {QStringLiteral("x"), ""},
    };
    // Codes 1 to 8 each have a text. 0, 9, -1, null and non-numeric values give an empty text,
    // while the string "3" is read as the number 3.
    for (const auto& c : cases)
        EXPECT_EQ(cardStatusText(c.status), QString::fromUtf8(c.text)) << c.text;
    const QDateTime until(QDate(2027, 1, 14), QTime(10, 0));
    // The flag may be a number or the text True. A null date, flag 0 or a null flag give no line
    // at all, rather than an empty one.
    EXPECT_EQ(financialArchiveText(1, until), QStringLiteral("Archiwum finansowe do 14 styczeń 2027"));
    EXPECT_EQ(financialArchiveText(QStringLiteral("True"), until), QStringLiteral("Archiwum finansowe do 14 styczeń 2027"));
    EXPECT_FALSE(financialArchiveText(1, QDateTime()).has_value());
    EXPECT_FALSE(financialArchiveText(0, until).has_value());
    EXPECT_FALSE(financialArchiveText(QVariant(), until).has_value());
}

TEST(StudentCardRules, SwitchesAndSmallLines)
{
    // These four spellings count as yes, and the toggle answers with the opposite, the text False.
    for (const QVariant& yes : {QVariant(QStringLiteral("True")), QVariant(QStringLiteral("true")), QVariant(1), QVariant(QStringLiteral("1"))}) {
        EXPECT_EQ(invoiceWish(yes).caption, QStringLiteral("WYSŁAĆ fakturę"));
        EXPECT_TRUE(invoiceWish(yes).bold);
        EXPECT_EQ(toggledChceFakture(yes), QStringLiteral("False"));
    }
    // Anything else, including the Polish word for yes, counts as no and toggles to True.
    for (const QVariant& no : {QVariant(QStringLiteral("False")), QVariant(QString()), QVariant(), QVariant(0), QVariant(QStringLiteral("tak"))}) {
        EXPECT_EQ(invoiceWish(no).caption, QStringLiteral("NIE wysyłać faktury"));
        EXPECT_FALSE(invoiceWish(no).bold);
        EXPECT_EQ(toggledChceFakture(no), QStringLiteral("True"));
    }
    // The premium is waiting only when it is set and its acceptance is exactly 0; a null
    // acceptance is not waiting.
    EXPECT_TRUE(premiumWaiting(1, 0));
    EXPECT_FALSE(premiumWaiting(1, QVariant()));
    EXPECT_FALSE(premiumWaiting(1, 1));
    EXPECT_FALSE(premiumWaiting(0, 0));
    EXPECT_EQ(interestKindText(0), QStringLiteral("Odsetki umowne (karne)"));
    EXPECT_EQ(interestKindText(1), QStringLiteral("Odsetki ustawowe"));
    EXPECT_EQ(interestKindText(2), QString());
    EXPECT_EQ(interestKindText(QVariant()), QString());
    EXPECT_EQ(promotionLine(QStringLiteral("LATO24")), QStringLiteral("Kod promocyjny: LATO24"));
    EXPECT_EQ(promotionLine(QVariant()), QString());
    EXPECT_EQ(consentText(QStringLiteral("1")), QStringLiteral("Tak"));
    EXPECT_EQ(consentText(QStringLiteral("0")), QStringLiteral("Nie"));
    EXPECT_EQ(accountOrNone(QString()), QStringLiteral("<Brak>"));
    // The person shows only when the tick is set and a name exists; otherwise the text is a dash.
    EXPECT_EQ(servicesPersonText(true, QStringLiteral("Ola")), QStringLiteral("Ola"));
    EXPECT_EQ(servicesPersonText(false, QStringLiteral("Ola")), QStringLiteral("-"));
    EXPECT_EQ(servicesPersonText(true, QString()), QStringLiteral("-"));
}

TEST(StudentCardRules, MailLinkNeverCarriesMoreThanTheAddress)
{
    EXPECT_EQ(mailtoUrl(QStringLiteral("jan@example.pl")).toString(), QStringLiteral("mailto:jan@example.pl"));
    // A question mark in the address does not start a query: it stays part of the path and is
    // percent-encoded, so the encoded link has no query part.
    const QUrl odd = mailtoUrl(QStringLiteral("a@b.pl?attach=/etc/passwd&cc=x@y.pl"));
    EXPECT_TRUE(odd.query().isEmpty());
    EXPECT_EQ(odd.path(), QStringLiteral("a@b.pl?attach=/etc/passwd&cc=x@y.pl"));
    EXPECT_FALSE(odd.toEncoded().contains('?'));
}

class StudentCardTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Every card test runs at 9:30 on fixedToday, so values that depend on the clock are
        // fixed.
        Clock::setNow(QDateTime(fixedToday(), QTime(9, 30)));
        // Account prefix used for account kind 1.
        accounts.prefix[1] = QStringLiteral("109010140002");
    }
    void TearDown() override
    {
        Clock::useSystemClock();
        DatabaseTest::TearDown();
    }
    qint64 student(const QString& columns = {}, const QString& values = {})
    {
        // columns and values, when given, must each start with a comma, because they are appended
        // to the fixed surname, first name and album 12345 of this insert.
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into studenci (Nazwisko, Imie, NumerAlbumu%1) values ('Nowak', 'Jan', '12345'%2)").arg(columns, values), QStringLiteral("ID")));
        q.exec();
        return q.insertedKey();
    }
    QSqlRecord row(qint64 id)
    {
        Query q(db(), QStringLiteral("select * from studenci where ID=:id"));
        q.bind(QStringLiteral("id"), id).exec();
        q.next();
        // The whole row as a record, which is the input the card functions take.
        return q.raw().record();
    }
    void payment(qint64 id, const QDate& day, qint64 grosze = 10000, int lcid = 1045)
    {
        db().exec(QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, DataZaplaty, Kwota, lcid) values (:s, 'Czesne', :d, :d2, :k, :l)"),
                  {{QStringLiteral("s"), id}, {QStringLiteral("d"), day}, {QStringLiteral("d2"), day},
                   {QStringLiteral("k"), Money::fromGrosze(grosze)}, {QStringLiteral("l"), lcid}});
    }
    // Each call makes a new card acting for the same user name and account settings.
    StudentCard card() { return StudentCard(db(), QStringLiteral("Ola Kwestor"), accounts); }
    QVariant column(qint64 id, const QString& name)
    {
        return db().scalar(QStringLiteral("select %1 from studenci where ID=:id").arg(name), {{QStringLiteral("id"), id}});
    }

    AccountConfig accounts;
};

TEST_F(StudentCardTest, ShowingCompletesTheRowOnce)
{
    // Kind 0 with kadd 1: the first completion builds the account from the kind-1 prefix, moves
    // the kind to 1 and fills the empty invoice columns.
    const qint64 id = student(QStringLiteral(", rodzajKonta, kadd"), QStringLiteral(", 0, 1"));
    const StudentCard::Completed done = card().complete(id, row(id), false);
    EXPECT_TRUE(done.rowChanged);
    EXPECT_EQ(column(id, QStringLiteral("konto")).toString(), QStringLiteral("PL12 1090 1014 0002 0000 1001 2345"));
    EXPECT_EQ(column(id, QStringLiteral("rodzajKonta")).toInt(), 1);
    EXPECT_EQ(column(id, QStringLiteral("ChceFakture")).toString(), QStringLiteral("False"));
    EXPECT_EQ(column(id, QStringLiteral("StudentNeedInv")).toInt(), 0);
    // A complete row needs nothing more.
    EXPECT_FALSE(card().complete(id, row(id), false).rowChanged);
}

TEST_F(StudentCardTest, UnknownKindEndsWithoutAnAccount)
{
    const qint64 id = student(QStringLiteral(", rodzajKonta, ChceFakture, StudentNeedInv"), QStringLiteral(", 7, 'True', 1"));
    // Repeated completions of kind 7 build no account and leave the kind and the True invoice wish
    // as they were.
    for (int i = 0; i < 3; ++i)
        card().complete(id, row(id), false);
    EXPECT_EQ(column(id, QStringLiteral("konto")).toString(), QString());
    EXPECT_EQ(column(id, QStringLiteral("rodzajKonta")).toInt(), 7);
    EXPECT_EQ(column(id, QStringLiteral("ChceFakture")).toString(), QStringLiteral("True"));
    const CardLines lines = cardLines(db(), StudyNames(db()), row(id));
    EXPECT_EQ(lines.kontoWplaty, QStringLiteral("<Brak>"));
    EXPECT_EQ(lines.rodzajKonta, 7);
}

TEST_F(StudentCardTest, MonthRowsFollowThePayments)
{
    const qint64 id = student();
    const qint64 other = student();
    // Three March payments and one May payment give two months; the other student's April payment
    // belongs to no month of this card.
    for (int day : {3, 11, 28})
        payment(id, QDate(2024, 3, day));
    payment(id, QDate(2024, 5, 2));
    payment(other, QDate(2024, 4, 2));
    EXPECT_EQ(card().complete(id, row(id), true).monthsAdded, 0); // the unattended run adds none
    // Shown interactively, the card adds one open row for each month that has payments.
    EXPECT_EQ(card().complete(id, row(id), false).monthsAdded, 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from MiesiaceStudenci where ids=:s and zamkniety=0 and "
                                         "((miesiac=3 and rok=2024) or (miesiac=5 and rok=2024))"),
                          {{QStringLiteral("s"), id}})
                  .toInt(),
              2);
    // Shown again, or on another workstation: no twins.
    EXPECT_EQ(ensureStudentMonths(*openAnother(), id), 0);
    // Only June is new, so one row is added and the table holds three, none of them for the other
    // student.
    payment(id, QDate(2024, 6, 1));
    EXPECT_EQ(ensureStudentMonths(db(), id), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from MiesiaceStudenci")).toInt(), 3);
}

TEST_F(StudentCardTest, MonthIsClosedWhenAnyOfItsRowsIs)
{
    const qint64 id = student();
    // March has an open row and a closed row, April has only an open one, and May has none.
    db().exec(QStringLiteral("insert into MiesiaceStudenci (ids, miesiac, rok, zamkniety) values (:s, 3, 2024, 0), (:s2, 3, 2024, 1), (:s3, 4, 2024, 0)"),
              {{QStringLiteral("s"), id}, {QStringLiteral("s2"), id}, {QStringLiteral("s3"), id}});
    // One closed row closes the month despite the open one.
    EXPECT_TRUE(studentMonthClosed(db(), id, 3, 2024));
    EXPECT_FALSE(studentMonthClosed(db(), id, 4, 2024));
    EXPECT_FALSE(studentMonthClosed(db(), id, 5, 2024));
}

TEST_F(StudentCardTest, FinancialArchiveGoesAndComesBackWithItsHistory)
{
    const qint64 id = student();
    bool archived = false;
    // Archiving reports success with an empty string and sets archived.
    EXPECT_EQ(card().toggleFinancialArchive(id, &archived), QString());
    EXPECT_TRUE(archived);
    const CardLines in = cardLines(db(), StudyNames(db()), row(id));
    // The status line uses the long date format and a font size of 12.
    EXPECT_EQ(in.status, QStringLiteral("Archiwum finansowe do 14 styczeń 2027"));
    EXPECT_EQ(in.statusFontSize, 12);
    EXPECT_EQ(card().toggleFinancialArchive(id, &archived), QString());
    EXPECT_FALSE(archived);
    EXPECT_EQ(db().dialect().dateFromDb(column(id, QStringLiteral("DoKiedyZaleglosci"))), QDate(2027, 1, 14)); // kept
    // Events come newest first: the restore is at index 0 and the move to the archive at index 1,
    // both made by the card's user.
    const QList<HistoryEvent> events = studentEvents(db(), id);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1].zdarzenie, QStringLiteral("Student przeniesiony do archiwum finansowego"));
    EXPECT_EQ(events[0].zdarzenie, QStringLiteral("Student przywrócony z archiwum finansowego"));
    EXPECT_EQ(events[0].kto, QStringLiteral("Ola Kwestor"));
    // A missing student gives an error text; the archived output pointer can be left out of the
    // call.
    EXPECT_FALSE(card().toggleFinancialArchive(id + 100).isEmpty());
}

TEST_F(StudentCardTest, SwitchesOfTheCard)
{
    // ChceFakture is '1', and the premium is set but not accepted.
    const qint64 id = student(QStringLiteral(", ChceFakture, premiumset, premiumakcept"), QStringLiteral(", '1', 1, 0"));
    EXPECT_TRUE(cardLines(db(), StudyNames(db()), row(id)).premiumWaiting);
    EXPECT_EQ(card().acknowledgePremium(id), QString());
    EXPECT_FALSE(cardLines(db(), StudyNames(db()), row(id)).premiumWaiting);
    EXPECT_EQ(card().toggleChceFakture(id), QString());
    EXPECT_EQ(column(id, QStringLiteral("ChceFakture")).toString(), QStringLiteral("False"));
    // After one toggle, the card reports automatic invoice sending.
    EXPECT_EQ(card().toggleStudentNeedInv(id), QString());
    EXPECT_EQ(cardLines(db(), StudyNames(db()), row(id)).invoiceSending, QStringLiteral("Automatycznie wysyłaj faktury"));
    EXPECT_EQ(card().setSettled(id, true), QString());
    EXPECT_TRUE(cardLines(db(), StudyNames(db()), row(id)).rozliczone);
    // A 251-character second specialisation is refused with a message.
    EXPECT_FALSE(card().setSpecjalnosc2(id, QString(251, QLatin1Char('x'))).isEmpty());
    EXPECT_EQ(card().setSettled(id + 100, true), QStringLiteral("Nie znaleziono studenta. Mógł zostać usunięty."));
}

TEST_F(StudentCardTest, AdditionalServicesPersonAndItsHistory)
{
    const qint64 id = student(QStringLiteral(", isDodatkoweUwagi, ktoDodatkoweUwagi"), QStringLiteral(", 1, 'Ewa'"));
    // With an empty name no question is asked, even when the second argument is true; a name with
    // false gives the question.
    EXPECT_EQ(StudentCard::replacePersonQuestion(QString(), true), QString());
    EXPECT_EQ(StudentCard::replacePersonQuestion(QStringLiteral("Ewa"), false),
              QStringLiteral("Student ma  przypisaną osobę która wpisała dodatkowe informację o studencie (uwagi). Czy chcesz usunąc osobę ?"));
    // "Nie": the tick is stored, the person stays.
    EXPECT_EQ(card().setDodatkoweUwagi(id, false, false), QString());
    EXPECT_EQ(column(id, QStringLiteral("ktoDodatkoweUwagi")).toString(), QStringLiteral("Ewa"));
    EXPECT_TRUE(studentEvents(db(), id).isEmpty());
    // Ticking and replacing puts the card's user in place of the old person and writes one history
    // event that names both.
    EXPECT_EQ(card().setDodatkoweUwagi(id, true, true), QString());
    EXPECT_EQ(column(id, QStringLiteral("ktoDodatkoweUwagi")).toString(), QStringLiteral("Ola Kwestor"));
    ASSERT_EQ(studentEvents(db(), id).size(), 1);
    EXPECT_EQ(studentEvents(db(), id)[0].zdarzenie,
              QStringLiteral("Zmiana (Ewa) dodatkowe informację o studencie (\"WYKAZANE WSZYSTKIE DODATKOWE USŁUGI\")  na  (Ola Kwestor)"));
    EXPECT_EQ(cardLines(db(), StudyNames(db()), row(id)).servicesPerson, QStringLiteral("Ola Kwestor"));
}

TEST_F(StudentCardTest, FiguresAndTheirCurrencies)
{
    // The student's own lcid is 1045, while the only charge is in 1031.
    const qint64 id = student(QStringLiteral(", lcid"), QStringLiteral(", 1045"));
    db().exec(QStringLiteral("update studenci set Saldo= :s, odsetki= :o where ID= :id"),
              {{QStringLiteral("s"), Money::fromWhole(-1250)}, {QStringLiteral("o"), Money::fromGrosze(1250)}, {QStringLiteral("id"), id}});
    db().exec(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, lcid) values (:s, :k, 'Czesne', :d, 1031)"),
              {{QStringLiteral("s"), id}, {QStringLiteral("k"), Money::fromWhole(100)}, {QStringLiteral("d"), QDate(2024, 1, 10)}});
    // Payments of 123.45 and 0.55 add up to the 124.00 checked below.
    payment(id, QDate(2024, 1, 5), 12345, 1045);
    payment(id, QDate(2024, 2, 5), 55, 1045);
    const CardLines l = cardLines(db(), StudyNames(db()), row(id));
    EXPECT_EQ(*l.saldo, Money::fromWhole(-1250));
    EXPECT_EQ(l.saldoLcid, 1031); // the first charge's currency
    EXPECT_EQ(l.wplaty, Money::fromGrosze(12400));
    EXPECT_EQ(*l.odsetki, Money::fromGrosze(1250));
    EXPECT_EQ(l.lcid, 1045);
    EXPECT_EQ(l.name, QStringLiteral("Jan Nowak"));
    EXPECT_TRUE(l.showAverage);
}

TEST_F(StudentCardTest, HistoryTextsAreCutToTheirColumns)
{
    const qint64 id = student();
    // DodajHis takes the person and then the text; 60 and 300 characters are cut to 50 and 250.
    DodajHis(db(), QString(60, QLatin1Char('k')), QString(300, QLatin1Char('z')), id);
    // Historia takes the person, the student, what changed and the reason; 150 and 120 characters
    // are both cut to 100.
    Historia(db(), QStringLiteral("Ola"), id, QString(150, QLatin1Char('c')), QString(120, QLatin1Char('p')));
    const QList<HistoryEvent> events = studentEvents(db(), id);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].zdarzenie.size(), 250);
    EXPECT_EQ(events[0].kto.size(), 50);
    // Events keep the clock's time of day, 9:30, while changes are dated at midnight of the same
    // day.
    EXPECT_EQ(events[0].data, Clock::now());
    const QList<HistoryChange> changes = studentChanges(db(), id);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].co.size(), 100);
    EXPECT_EQ(changes[0].powod.size(), 100);
    EXPECT_EQ(changes[0].data, QDateTime(fixedToday(), QTime(0, 0)));

    // The event history never stops its caller; the change log reports.
    db().exec(QStringLiteral("drop table historia"));
    // With its table gone, DodajHis writes one errorLog row and returns normally.
    DodajHis(db(), QStringLiteral("Ola"), QStringLiteral("zdarzenie"), id);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from errorLog")).toInt(), 1);
    db().exec(QStringLiteral("drop table historiasolvarenta"));
    EXPECT_THROW(Historia(db(), QStringLiteral("Ola"), id, QStringLiteral("co")), DbError);
}
}
