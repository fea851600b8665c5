/*
 * Checks how analysed statement lines (TADane) are posted into the database: as payments in
 * wplaty, documents in faktury (invoices with empty status, notes with status 'N'), waiting-room
 * rows in poczekalnia, and charges in obciazenia marked paid. The fixture builds lines in three
 * states: matched to a student and charges, unmatched, and sent to the waiting room. The tests
 * cover the numbering order, refusing a whole run versus refusing single lines, rolling back one
 * line after a forced write failure, and rerunning after an interruption. A final test has two CLI
 * processes posting at once. Posting writes ids and flags back into the caller's lines, and later
 * calls read them.
 */
#include "statement_fixture.h"

#include "core/data/transaction.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/months.h"
#include "core/ledger/recalculation_service.h"
#include "core/statements/statement_posting.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {
// Converts UTF-8 literals so that Polish names and messages compare equal to what the posting code
// produces.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Every line is dated 5 March 2026, and this is also the default statement date. Closing March
// 2026 therefore affects all lines.
const QDate day(2026, 3, 5);

// Adds line builders and database probes over the shared statement fixture.
class StatementPostingTest : public StatementTest {
protected:
    // A line as the review leaves it: matched to `student` with `charges`.
    TADane matched(qint64 student, const QList<qint64>& charges, int zl, const QString& name = u("Anna Nowak"))
    {
        // The line settles exactly `charges` for `zl` whole złoty. Both the ISO text date and the
        // QDate are filled so that either form can be read.
        TADane l;
        l.wiersz1 = sender + u(" ") + name;
        l.wiersz2 = u("Czesne");
        l.kwota = Money::fromWhole(zl);
        l.ido = charges;
        l.idstudenta = student;
        l.dokogo = name;
        l.zaco = u("Czesne");
        l.Data = day.toString(Qt::ISODate);
        l.data = day;
        return l;
    }
    TADane unmatched(int zl)
    {
        // Without idstudenta or ido the line is neither matched nor waiting. The first test
        // expects such a line in notRecorded.
        TADane l;
        l.wiersz1 = sender + u(" JAN NIKT");
        l.wiersz2 = u("Darowizna");
        l.kwota = Money::fromWhole(zl);
        l.Data = day.toString(Qt::ISODate);
        l.data = day;
        return l;
    }
    TADane waiting(int zl)
    {
        TADane l = unmatched(zl);
        // An idstudenta of -1 sends the line to the waiting room. In the first test it receives a
        // poczekalnia row and a number from the same sequence as invoices.
        l.idstudenta = -1;
        return l;
    }
    PostingResult post(QList<TADane>& lines, const QDate& statementDate = day)
    {
        // The list is taken by reference because posting writes idw, idwNoty, idPoczekalni, numer
        // and wprowadzona back into it. A rerun on the same list relies on those values.
        return StatementPosting(db(), u("test")).post(lines, statementDate);
    }
    // Everything the posting writes, so a refused line can be shown to have left nothing.
    qint64 rowsWritten()
    {
        // Charges are counted by Zaplacone<>0, so charges paid by hand before posting are
        // included. Tests therefore compare against a baseline rather than zero.
        return count(u("select count(*) from wplaty")) + count(u("select count(*) from faktury")) + count(u("select count(*) from poczekalnia"))
            + count(u("select count(*) from obciazenia where Zaplacone<>0"));
    }
    QString document(qint64 idw, const QString& column)
    {
        // The column is spliced into the SQL text, so an expression such as coalesce(status,'')
        // can be passed.
        return db().scalar(u("select ") + column + u(" from faktury where IDWplaty= :w"), {{u("w"), idw}}).toString();
    }
    qint64 settledBy(qint64 charge)
    {
        // Gives the IDW of the payment that settled the charge, looked up only among charges
        // marked paid.
        return db().scalar(u("select IDW from obciazenia where IDObciazenia= :c and Zaplacone<>0"), {{u("c"), charge}}).toLongLong();
    }
};

TEST_F(StatementPostingTest, LinesBecomePaymentsNotesAndReservationsInNumberOrder)
{
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("4471"));
    const qint64 czesne = addCharge(anna, 1000, u("Czesne marzec"));
    const qint64 odsetki = addCharge(anna, 50, u("Odsetki"));
    const qint64 kwiecien = addCharge(anna, 300, u("Czesne kwiecień"));
    const qint64 piotr = addStudent(u("Piotr"), u("Wiśniewski"), u("4472"));
    const qint64 odsetkiPiotra = addCharge(piotr, 30, u("Odsetki za zwłokę"));
    const qint64 ewa = addStudent(u("Ewa"), u("Zięba"), u("4473"));

    QList<TADane> lines = {matched(anna, {czesne, odsetki}, 1050), waiting(200), matched(anna, {kwiecien}, 300),
                           matched(piotr, {odsetkiPiotra}, 30, u("Piotr Wiśniewski")), unmatched(70), matched(ewa, {}, 80, u("Ewa Zięba"))};
    // Both titles are given, but the payment keeps only the tuition title and the note gets
    // "Odsetki".
    lines[0].zaco = u("Czesne marzec; Odsetki");
    // With this title and no charges, Ewa's 80 zł line is left unrecorded and writes no payment.
    lines[5].zaco = nieprzypisano;
    const PostingResult r = post(lines);
    // complete() holds even though two lines were not recorded, so unrecorded lines do not count
    // as a failure.
    EXPECT_TRUE(r.complete()) << r.summary().toStdString();
    EXPECT_EQ(r.posted, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(r.notRecorded, (QList<int>{4, 5}));
    EXPECT_EQ(r.summary(), u("Wprowadzono do bazy 4 wpłat; nie wprowadzono 0."));

    // 1050 = 1000 of tuition on an invoice, titled without the interest, and a note of 50.
    const TADane& a = lines[0];
    ASSERT_GT(a.idw, 0);
    ASSERT_GT(a.idwNoty, 0);
    EXPECT_EQ(scalarMoney(u("select Kwota from wplaty where IDW= :w"), {{u("w"), a.idw}}), Money::fromWhole(1000));
    EXPECT_EQ(db().scalar(u("select ZaCo from wplaty where IDW= :w"), {{u("w"), a.idw}}).toString(), u("Czesne marzec"));
    EXPECT_EQ(document(a.idw, u("Numer")), u("1"));
    // The invoice has a null or empty status, which sets it apart from the note's 'N'.
    EXPECT_EQ(document(a.idw, u("coalesce(status,'')")), QString());
    EXPECT_EQ(scalarMoney(u("select Kwota from wplaty where IDW= :w"), {{u("w"), a.idwNoty}}), Money::fromWhole(50));
    EXPECT_EQ(db().scalar(u("select ZaCo from wplaty where IDW= :w"), {{u("w"), a.idwNoty}}).toString(), u("Odsetki"));
    EXPECT_EQ(document(a.idwNoty, u("status")), u("N"));
    EXPECT_EQ(document(a.idwNoty, u("Numer")), u("1"));
    EXPECT_EQ(settledBy(czesne), a.idw);
    EXPECT_EQ(settledBy(odsetki), a.idwNoty);

    // The waiting room holds number 2; the student's next line gets 3.
    ASSERT_GT(lines[1].idPoczekalni, 0);
    EXPECT_EQ(lines[1].numer, 2);
    // The count helper returns a scalar, so here it reads the waiting row's numer rather than a
    // count.
    EXPECT_EQ(count(u("select numer from poczekalnia")), 2);
    EXPECT_EQ(scalarMoney(u("select kwota from poczekalnia")), Money::fromWhole(200));
    EXPECT_EQ(document(lines[2].idw, u("Numer")), u("3"));
    EXPECT_EQ(settledBy(kwiecien), lines[2].idw);

    // Interest alone: a note and no invoice.
    EXPECT_EQ(lines[3].idw, 0);
    EXPECT_EQ(document(lines[3].idwNoty, u("status")), u("N"));
    EXPECT_EQ(document(lines[3].idwNoty, u("Numer")), u("2"));
    EXPECT_EQ(count(u("select count(*) from wplaty")), 4);
    EXPECT_EQ(count(u("select count(*) from wplaty where IDStudenta=%1").arg(ewa)), 0);

    // The touched students were recalculated.
    EXPECT_EQ(count(u("select count(*) from studenci where DataSalda is not null and ID in (%1, %2)").arg(anna).arg(piotr)), 2);

    // Posting the list again writes nothing.
    const qint64 before = rowsWritten();
    // The lines still carry their ids, so all four are reported as earlier and nothing is added.
    const PostingResult again = post(lines);
    EXPECT_EQ(again.earlier, (QList<int>{0, 1, 2, 3}));
    EXPECT_TRUE(again.posted.isEmpty());
    EXPECT_EQ(rowsWritten(), before);
}

TEST_F(StatementPostingTest, ChargeOfTwoLinesRefusesTheRunNamingTheFirstHolder)
{
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("4471"));
    const qint64 c1 = addCharge(anna, 100);
    const qint64 c2 = addCharge(anna, 200);
    const qint64 piotr = addStudent(u("Piotr"), u("Wiśniewski"), u("4472"));
    QList<TADane> lines = {matched(piotr, {addCharge(piotr, 10)}, 10, u("Piotr Wiśniewski")), matched(anna, {c1, c2}, 300),
                           matched(anna, {c2}, 200, u("Anna Druga"))};
    EXPECT_EQ(StatementPosting::duplicateCharge(lines), 1);
    const PostingResult r = post(lines);
    EXPECT_EQ(r.runRefused, u("Błąd wpłat dla studenta Anna Nowak"));
    EXPECT_TRUE(r.posted.isEmpty());
    EXPECT_EQ(rowsWritten(), 0);

    lines[2].ido = {c1};
    // The same charge repeated inside one line also counts as a duplicate of that line.
    lines[1].ido = {c1, c1};
    EXPECT_EQ(StatementPosting::duplicateCharge(lines), 1);
    lines[1].ido = {c2};
    lines[2].idstudenta = -1; // a line sent to the waiting room settles nothing
    lines[2].ido = {c2};
    EXPECT_EQ(StatementPosting::duplicateCharge(lines), std::nullopt);
}

TEST_F(StatementPostingTest, RefusedLinesAreNamedAndLeaveNothingWhileTheOthersArePosted)
{
    const qint64 ok = addStudent(u("Adam"), u("Dobry"), u("1"));
    const qint64 okCharge = addCharge(ok, 100);
    const qint64 paid = addStudent(u("Beata"), u("Zapłacona"), u("2"));
    const qint64 paidCharge = addCharge(paid, 100);
    const qint64 gone = addStudent(u("Cezary"), u("Usunięty"), u("3"));
    const qint64 goneCharge = addCharge(gone, 100);
    const qint64 closed = addStudent(u("Dorota"), u("Zamknięta"), u("4"));
    const qint64 closedCharge = addCharge(closed, 100);
    const qint64 wrong = addStudent(u("Edward"), u("Zmieniony"), u("5"));
    const qint64 wrongCharge = addCharge(wrong, 100);
    const qint64 settled = addStudent(u("Felicja"), u("Rozliczona"), u("6"));
    const qint64 settledCharge = addCharge(settled, 100);
    const qint64 other = addStudent(u("Grzegorz"), u("Obcy"), u("7"));
    const qint64 othersCharge = addCharge(other, 100);
    const qint64 last = addStudent(u("Halina"), u("Ostatnia"), u("8"));
    const qint64 lastCharge = addCharge(last, 100);
    QList<TADane> lines = {matched(ok, {okCharge}, 100, u("Adam Dobry")),
                           matched(paid, {paidCharge}, 100, u("Beata Zapłacona")),
                           matched(gone, {goneCharge}, 100, u("Cezary Usunięty")),
                           matched(closed, {closedCharge}, 100, u("Dorota Zamknięta")),
                           matched(wrong, {wrongCharge}, 100, u("Edward Zmieniony")),
                           matched(settled, {settledCharge}, 100, u("Felicja Rozliczona")),
                           matched(ok, {othersCharge}, 100, u("Adam Dobry")),
                           matched(last, {lastCharge}, 100, u("Halina Ostatnia"))};
    // What other workstations did after the analysis.
    db().exec(u("update obciazenia set Zaplacone=1 where IDObciazenia= :c"), {{u("c"), paidCharge}});
    db().exec(u("delete from studenci where ID= :s"), {{u("s"), gone}});
    db().exec(u("insert into MiesiaceStudenci (ids, miesiac, rok, zamkniety) values (:s, 3, 2026, 1)"), {{u("s"), closed}});
    db().exec(u("update obciazenia set Kwota= :k where IDObciazenia= :c"), {{u("k"), Money::fromWhole(90)}, {u("c"), wrongCharge}});
    db().exec(u("update studenci set rozliczone=1 where ID= :s"), {{u("s"), settled}});
    // This includes the charge marked paid by hand above, so only the two posted lines should add
    // to it.
    const qint64 settledBefore = count(u("select count(*) from obciazenia where Zaplacone<>0"));

    const PostingResult r = post(lines);
    EXPECT_EQ(r.posted, (QList<int>{0, 7}));
    EXPECT_FALSE(r.stopped);
    ASSERT_EQ(r.refused.size(), 6);
    const QStringList expected = {u("Wiersz 2 (Beata Zapłacona, 100,00 zł): obciążenie \"Czesne\" jest już opłacone."),
                                  u("Wiersz 3 (Cezary Usunięty, 100,00 zł): student został usunięty."),
                                  u("Wiersz 4 (Dorota Zamknięta, 100,00 zł): Miesiąc zamknięty"),
                                  u("Wiersz 5 (Edward Zmieniony, 100,00 zł): suma obciążeń (90,00 zł) nie jest równa kwocie wpłaty."),
                                  u("Wiersz 6 (Felicja Rozliczona, 100,00 zł): Konto rozliczone"),
                                  u("Wiersz 7 (Adam Dobry, 100,00 zł): obciążenie %1 nie istnieje (mogło zostać usunięte na innym stanowisku).").arg(othersCharge)};
    for (int i = 0; i < expected.size(); ++i) {
        // refused[].line is the zero-based index, while the message shows it one-based: index 1 is
        // "Wiersz 2".
        EXPECT_EQ(r.refused[i].line, i + 1);
        EXPECT_EQ(r.refused[i].message, expected[i]);
    }
    EXPECT_EQ(r.summary().section(QLatin1Char('\n'), 0, 0), u("Wprowadzono do bazy 2 wpłat; nie wprowadzono 6."));
    EXPECT_EQ(count(u("select count(*) from wplaty")), 2);
    EXPECT_EQ(count(u("select count(*) from faktury")), 2);
    EXPECT_EQ(count(u("select count(*) from obciazenia where Zaplacone<>0")), settledBefore + 2);
    // The refused lines used no numbers, so the two invoices are numbered 1 and 2 with no gap.
    EXPECT_EQ(count(u("select max(Numer) from faktury")), 2);
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(lines[i].wprowadzona) << i;
}

TEST_F(StatementPostingTest, ClosedStatementMonthRefusesTheRun)
{
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("4471"));
    QList<TADane> lines = {matched(anna, {addCharge(anna, 100)}, 100), waiting(50)};
    // The office month of the statement date is closed, so the whole run is refused. Even the
    // waiting-room line writes nothing.
    setOfficeMonthClosed(db(), 2026, 3, true);
    const PostingResult r = post(lines);
    EXPECT_EQ(r.runRefused, closedMonthMessage);
    EXPECT_FALSE(r.complete());
    EXPECT_EQ(rowsWritten(), 0);
}

// A failure forced in the middle of line k (its payment stored, its
// document refused) leaves the lines before it whole and line k nothing;
// posting the same list again completes the rest without a repeat.
TEST_F(StatementPostingTest, FailureInTheMiddleOfALineRollsBackThatLineAlone)
{
    // Each line is 100+i tuition plus 5 interest, so line i makes invoice i+1 and note i+1. The
    // trigger fails note number 12, which belongs to index 11 after its payment and invoice were
    // already stored.
    constexpr int n = 20, k = 12;
    QList<TADane> lines;
    {
        Transaction tx(db());
        for (int i = 0; i < n; ++i) {
            const qint64 s = addStudent(u("Student"), u("Nr%1").arg(i), QString::number(5000 + i));
            lines << matched(s, {addCharge(s, 100 + i, u("Czesne")), addCharge(s, 5, u("Odsetki"))}, 105 + i, u("Student Nr%1").arg(i));
        }
        tx.commit();
    }
    // Only the note insert with Numer 12 fails, with the driver's disk-full text. The summary must
    // translate this into Polish.
    failWrites(u("faktury"), u("insert"), u("new.Numer = %1 and new.status = 'N'").arg(k), u("database or disk is full"));
    const PostingResult r = post(lines);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.posted.size(), k - 1);
    EXPECT_TRUE(r.refused.isEmpty());
    ASSERT_EQ(r.untried.size(), n - k + 1);
    EXPECT_EQ(r.untried.first(), k - 1);
    // The cause once, in Polish, and the lines not posted; the driver's text only in errorLog.
    EXPECT_EQ(r.summary(), u("Wprowadzono do bazy %1 wpłat; nie wprowadzono %2.\nWprowadzanie przerwano: Brak miejsca na dysku bazy danych."
                             "\nNie wprowadzono wierszy (%2): %3-%4.")
                               .arg(k - 1)
                               .arg(n - k + 1)
                               .arg(k)
                               .arg(n));
    // The driver's text is logged once, together with the failed line's student name.
    EXPECT_EQ(count(u("select count(*) from errorLog where eMessage like '%Student Nr%1%'").arg(k - 1)), 1);
    EXPECT_EQ(count(u("select count(*) from wplaty")), 2 * (k - 1));
    EXPECT_EQ(count(u("select count(*) from faktury")), 2 * (k - 1));
    EXPECT_EQ(count(u("select count(*) from obciazenia where Zaplacone<>0")), 2 * (k - 1));
    // Line index 11 left no payment behind, although its payment insert had succeeded before the
    // failure.
    EXPECT_EQ(count(u("select count(*) from wplaty where IDStudenta= %1").arg(lines[k - 1].idstudenta)), 0);

    // Removes the forced failure. The rerun must skip the 11 posted lines and number the rest
    // 12–20 without gaps or repeats.
    healWrites();
    const PostingResult rest = post(lines);
    EXPECT_TRUE(rest.complete()) << rest.summary().toStdString();
    EXPECT_EQ(rest.earlier.size(), k - 1);
    EXPECT_EQ(rest.posted.size(), n - k + 1);
    EXPECT_EQ(count(u("select count(*) from wplaty")), 2 * n);
    EXPECT_EQ(count(u("select count(distinct Numer) from faktury where status is null or status=''")), n);
    EXPECT_EQ(count(u("select count(distinct Numer) from faktury where status='N'")), n);
    EXPECT_EQ(count(u("select max(Numer) from faktury")), n);
    EXPECT_EQ(count(u("select count(*) from obciazenia where Zaplacone=0 or IDW=0")), 0);
}

// An interruption after some lines committed (a kill, a stopped server):
// the file analysed and posted again ends as one uninterrupted run, also for
// one student's equal transfers of one day, with and without the bank's
// references. A transfer entered by hand before holds one line back in
// both alike. The stored balance never lags a posted line.
TEST_F(StatementPostingTest, RerunAfterAnInterruptionEndsAsACleanRun)
{
    // Thrown from the progress callback to simulate a kill after some lines have committed.
    struct Interrupted {};
    int album = 6000;
    // One student owing four equal instalments, one of them paid by hand with
    // a transfer of the statement's day; the file holds four equal transfers.
    auto postFile = [&](bool references, int interruptAfter) {
        // A new album number each call gives every run a fresh student, so runs cannot see each
        // other's payments.
        const qint64 s = addStudent(u("Ewa"), u("Równa"), QString::number(++album));
        for (int month = 1; month <= 4; ++month)
            addCharge(s, 500, u("Czesne"), QDate(2026, month, 10));
        // A hand payment of 500 on the statement day, matching each of the four transfers.
        addPayment(s, day, 500);
        BalanceRecalculation(db(), u("test"), holidayCalendar()).recalculate(s);
        QStringList text = {u("Data operacji,Data waluty,Opis,Waluta,Kwota") + (references ? u(",Numer referencyjny") : QString())};
        for (int k = 0; k < 4; ++k)
            text << line(day.toString(Qt::ISODate), sender + u(" EWA RÓWNA"), u("ID=%1 czesne").arg(album), u("500.00"))
                        + (references ? u(",REF%1-%2").arg(album).arg(k) : QString());
        auto analyse = [&] { return StatementAnalysis(db(), u("test")).analyse(text.join(QLatin1Char('\n')), {false}); };
        StatementLoad load = analyse();
        if (interruptAfter > 0) {
            try {
                // The callback gets the number of lines done. Throwing when it reaches
                // interruptAfter stops the run after that many lines.
                StatementPosting(db(), u("test")).post(load.lines, load.dataWyciagu, [&](int done, int) {
                    if (done == interruptAfter)
                        throw Interrupted{};
                });
            } catch (const Interrupted&) {
            }
            // What was committed carries its student's figures.
            const auto fresh = BalanceRecalculation(db(), u("test"), holidayCalendar()).compute(s);
            // The balance stored after the interrupted run must equal a fresh computation, so
            // committed lines are never left with stale figures.
            EXPECT_EQ(scalarMoney(u("select Saldo from studenci where ID= :s"), {{u("s"), s}}), fresh->saldo);
            // Analyses the file again so that the lines reflect what was committed before the
            // final post.
            load = analyse();
        }
        StatementPosting(db(), u("test")).post(load.lines, load.dataWyciagu);
        // Per line whether it holds a payment, and which instalments are paid.
        QStringList outcome;
        for (const TADane& l : load.lines)
            outcome << (l.wprowadzona ? u("wpłata") : l.juzWprowadzona ? u("już?") : u("nic"));
        Query q(db(), u("select DataWymagalnosci from obciazenia where IDStudenta= :s and Zaplacone<>0 order by DataWymagalnosci"));
        q.bind(u("s"), s).exec();
        while (q.next())
            outcome << q.date(u("DataWymagalnosci")).toString(Qt::ISODate);
        outcome << QString::number(count(u("select count(*) from wplaty where IDStudenta=%1").arg(s)));
        return outcome;
    };
    for (bool references : {true, false}) {
        const QStringList clean = postFile(references, 0);
        // The clean outcome: the hand payment holds back the first line, three lines are posted,
        // the January to March instalments are paid, and the student has four payments.
        EXPECT_EQ(clean, (QStringList{u("już?"), u("wpłata"), u("wpłata"), u("wpłata"), u("2026-01-10"), u("2026-02-10"), u("2026-03-10"), u("4")}))
            << references;
        for (int after = 1; after <= 3; ++after)
            EXPECT_EQ(postFile(references, after), clean) << references << " " << after;
    }
}

// A payment the clerk deleted after the posting (to post its line anew)
// leaves the line unposted: analysed again it is proposed and posted again.
TEST_F(StatementPostingTest, LineWhosePaymentWasDeletedIsPostedAgain)
{
    const qint64 s = addStudent(u("Ewa"), u("Równa"), u("7001"));
    addCharge(s, 500);
    const QString text = header() + u("\n") + line(day.toString(Qt::ISODate), sender + u(" EWA RÓWNA"), u("ID=7001 czesne"), u("500.00"));
    StatementLoad load = StatementAnalysis(db(), u("test")).analyse(text, {false});
    ASSERT_TRUE(StatementPosting(db(), u("test")).post(load.lines, load.dataWyciagu).complete());
    const qint64 idw = load.lines[0].idw;
    ASSERT_GT(idw, 0);
    EXPECT_TRUE(StatementAnalysis(db(), u("test")).analyse(text, {false}).lines[0].wprowadzona);

    // Deletion goes through documents, then the payment, then resets the charges it had settled,
    // as a clerk would.
    db().exec(u("delete from faktury where IDWplaty= :w"), {{u("w"), idw}});
    db().exec(u("delete from wplaty where IDW= :w"), {{u("w"), idw}});
    db().exec(u("update obciazenia set Zaplacone=0, IDW=0 where IDW= :w"), {{u("w"), idw}});
    load = StatementAnalysis(db(), u("test")).analyse(text, {false});
    ASSERT_FALSE(load.lines[0].wprowadzona);
    ASSERT_EQ(load.lines[0].ido.size(), 1);
    const PostingResult again = StatementPosting(db(), u("test")).post(load.lines, load.dataWyciagu);
    EXPECT_EQ(again.posted, QList<int>{0}) << again.summary().toStdString();
    EXPECT_EQ(count(u("select count(*) from wplaty where IDStudenta=%1").arg(s)), 1);
    // Posting the line again adds no second WyciagiWprowadzone row for the same statement.
    EXPECT_EQ(count(u("select count(*) from WyciagiWprowadzone")), 1);
}

// Two programs post two statements of different students to one database
// at once: every line once, no number twice.
TEST_F(StatementPostingTest, TwoProgramsPostingAtOnceNeverRepeatANumber)
{
    // Forty lines per file. Album numbers 10000+i and 11000+i never overlap, so the two processes
    // post for different students.
    constexpr int perFile = 40;
    QStringList files;
    QTemporaryDir dir;
    {
        Transaction tx(db());
        for (int f = 0; f < 2; ++f) {
            QStringList text = {header()};
            for (int i = 0; i < perFile; ++i) {
                const QString album = QString::number(10000 + f * 1000 + i);
                const qint64 s = addStudent(u("Jan"), u("Plik%1x%2").arg(f).arg(i), album);
                addCharge(s, 100 + i);
                // Every line has the same sender name, so the student is matched through the ID=
                // album in the description.
                text << line(day.toString(Qt::ISODate), sender + u(" JAN KOWALSKI"), u("ID=") + album + u(" czesne"),
                             QString::number(100 + i) + u(".00"));
            }
            // The QFile is destroyed at the end of each iteration, so both files are written and
            // closed before the processes start.
            QFile file(dir.path() + u("/w%1.csv").arg(f));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text.join(QLatin1Char('\n')).toUtf8());
            files << file.fileName();
        }
        tx.commit();
    }
    std::vector<std::unique_ptr<QProcess>> programs;
    for (const QString& f : files) {
        programs.push_back(std::make_unique<QProcess>());
        // Each process runs the CLI against the same home and so the same database, with a fixed
        // today date and the old column layout.
        programs.back()->start(QStringLiteral(SOLVARENTA_CLI), {u("--home"), home(), u("--today"), u("2026-12-14"), u("statement"), u("post"), f,
                                                                u("--old-layout")});
    }
    for (auto& p : programs) {
        // Waits up to 120 seconds per process. A non-zero exit prints the process's stderr.
        ASSERT_TRUE(p->waitForFinished(120'000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(count(u("select count(*) from wplaty")), 2 * perFile);
    // Eighty distinct numbers with a maximum of 80 means neither process repeated or skipped a
    // number.
    EXPECT_EQ(count(u("select count(distinct Numer) from faktury")), 2 * perFile);
    EXPECT_EQ(count(u("select max(Numer) from faktury")), 2 * perFile);
    EXPECT_EQ(count(u("select count(*) from obciazenia where Zaplacone=0")), 0);
}
}
