/*
 * Drives StatementAnalysis through the StatementTest fixture on bank files built inside each test.
 * The tests check how every line is matched to a student (by virtual account, album reference or
 * names) and to that student's open charges. They cover when a charge is split to fit a payment,
 * what is written to the database or held back on a trial run, and how repeats, earlier postings,
 * bad dates and text encodings are reported. Several tests change rows from the progress callback
 * to stand for another workstation acting between the reading of a charge and the writing of its
 * split.
 */
#include "statement_fixture.h"

#include <QStringEncoder>
#include <algorithm>

namespace {
// Decodes each literal as UTF-8, so the Polish letters in names and messages compare equal to what
// the analysis produces.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The booking date of almost every generated line. It comes back as dataWyciagu, 2026-03-05.
const QString day = QStringLiteral("2026-03-05");

TEST_F(StatementTest, GeneratedStatementIsMatchedLineByLine)
{
    // Album 12345 twice: the extra digit tells them apart.
    const qint64 decoy = addStudent(u("Adam"), u("Zięba"), u("12345"), 0);
    // Anna has kadd 1 and the decoy has kadd 0. giveAccount builds the account from kadd and the
    // album, so only Anna's account carries her extra digit.
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("12345"), 1);
    const QString annaAccount = giveAccount(anna, u("12345"), 1);
    // Two open charges of 500 and 700. The 700 transfer takes only anna700 (not the earlier-due
    // 500), and the repeated transfer later gets the 500 that is left.
    const qint64 anna500 = addCharge(anna, 500, u("Czesne styczeń"), QDate(2026, 1, 10));
    const qint64 anna700 = addCharge(anna, 700, u("Czesne luty"), QDate(2026, 2, 10));
    // Album 12346 whose last group alone (2346) is another student's album.
    const qint64 piotr = addStudent(u("Piotr"), u("Wiśniewski"), u("12346"));
    addStudent(u("Paweł"), u("Obcy"), u("2346"));
    const QString piotrAccount = giveAccount(piotr, u("12346"), 0);
    // Three instalments of 500 against a transfer of 1200: two are taken whole and the third is
    // cut to 1200 − 500 − 500 = 200. A new charge of 300 keeps the title "Rata 3".
    const qint64 p1 = addCharge(piotr, 500, u("Rata 1"), QDate(2026, 1, 10));
    const qint64 p2 = addCharge(piotr, 500, u("Rata 2"), QDate(2026, 2, 10));
    const qint64 p3 = addCharge(piotr, 500, u("Rata 3"), QDate(2026, 3, 10));
    // Found by name alone; has paid before with an invoice issued on terms.
    const qint64 ewa = addStudent(u("Ewa"), u("Żółkiewska"), u("33333"));
    // The empty title is written back as "Czesne" in the database, and the proposal shows it too.
    const qint64 ewa300 = addCharge(ewa, 300, QString(), QDate(2026, 1, 10));
    // zterminem true on an earlier payment is what raises the warning about an invoice on terms
    // for Ewa's line.
    addPayment(ewa, QDate(2025, 10, 1), 10, true);
    // A nameless record must never be taken for a sender without names.
    addStudent(QString(), QString(), QString());

    // Seven lines: three matched transfers, an account that belongs to nobody, a blank sender,
    // Anna's transfer again and a date that does not exist.
    const QStringList lines = {
        line(day, sender + u(" ANNA NOWAK UL. DŁUGA 1 Na rachunek wirtualny: ") + annaAccount, u("Czesne"), u("700.00")),
        line(day, sender + u(" PIOTR WIŚNIEWSKI Rachunek wirtualny: ") + piotrAccount, u("Raty"), u("1200.00")),
        line(day, sender + u(" EWA ŻÓŁKIEWSKA UL. KRÓTKA 2"), u("Opłata"), u("1000.00")),
        line(day, sender + u(" JAN NIKT UL. X Na rachunek wirtualny: 12 1234 0006 0001 0000 0009 9999"), u("Czesne"), u("50.00")),
        line(day, sender + u("   "), u("Bez nadawcy"), u("20.00")),
        line(day, sender + u(" ANNA NOWAK UL. DŁUGA 1 Na rachunek wirtualny: ") + annaAccount, u("Czesne"), u("700.00")),
        line(u("2026-03-32"), sender + u(" ANNA NOWAK"), u("Zła data"), u("1.00")),
    };
    int progressCalls = 0;
    // The callback runs once per line, with done counting 1 to 7 and total fixed at 7.
    const StatementLoad load = analyse(lines, true, false, [&](int done, int total) {
        ++progressCalls;
        EXPECT_EQ(total, 7);
        EXPECT_EQ(done, progressCalls);
    });
    ASSERT_EQ(load.outcome, StatementLoad::Outcome::Loaded) << load.message.toStdString();
    ASSERT_EQ(load.lines.size(), 7);
    EXPECT_EQ(load.dataWyciagu, QDate(2026, 3, 5));

    const TADane& a = load.lines[0];
    EXPECT_EQ(a.idstudenta, anna);
    EXPECT_NE(a.idstudenta, decoy);
    EXPECT_EQ(a.kadd, 1);
    EXPECT_EQ(a.dokogo, u("Anna Nowak"));
    EXPECT_EQ(a.ido, QList<qint64>{anna700});
    EXPECT_EQ(a.zaco, u("Czesne luty"));
    EXPECT_TRUE(a.wpis.startsWith(prefixProposed + u("<FONT COLOR=\"clgreen\"")));
    // The amount in the entry uses a decimal comma and "zł", not the file's "700.00".
    EXPECT_TRUE(a.wpis.contains(u("700,00 zł")));

    const TADane& p = load.lines[1];
    EXPECT_EQ(p.idstudenta, piotr);
    EXPECT_EQ(p.ido, (QList<qint64>{p1, p2, p3}));
    EXPECT_EQ(p.zaco, u("Rata 1; Rata 2; Rata 3"));
    ASSERT_TRUE(p.split);
    EXPECT_EQ(chargeAmount(p3), Money::fromWhole(200));
    EXPECT_EQ(chargeAmount(p.split->newCharge), Money::fromWhole(300));
    // The new charge made by the split copies the title of the charge it came from.
    EXPECT_EQ(db().scalar(u("select ZaCo from obciazenia where IDObciazenia= :id"), {{u("id"), p.split->newCharge}}).toString(), u("Rata 3"));

    const TADane& e = load.lines[2];
    EXPECT_EQ(e.idstudenta, ewa);
    EXPECT_EQ(e.ido, QList<qint64>{ewa300});
    EXPECT_EQ(e.zaco, u("Czesne")); // its empty title was filled in
    EXPECT_EQ(db().scalar(u("select ZaCo from obciazenia where IDObciazenia= :id"), {{u("id"), ewa300}}).toString(), u("Czesne"));
    EXPECT_TRUE(load.warnings.contains(u("Na wyciagu jest wpłata studenta Ewa Żółkiewska, który miał wcześniej wystawioną fakturę z terminem płatności.")));

    for (int i : {3, 4}) {
        EXPECT_EQ(load.lines[i].idstudenta, 0) << i;
        EXPECT_EQ(load.lines[i].dokogo, nieprzypisano);
        EXPECT_EQ(load.lines[i].zaco, nieprzypisano);
        EXPECT_TRUE(load.lines[i].wpis.startsWith(u("<FONT COLOR=\"clred\""))) << i;
    }

    // The same transfer twice in one file (legitimate): the second line is
    // offered only what the first left, short of its amount.
    const TADane& again = load.lines[5];
    EXPECT_EQ(again.idstudenta, anna);
    EXPECT_EQ(again.ido, QList<qint64>{anna500});
    EXPECT_FALSE(again.split);
    // Marked before posting, which would refuse it, and given no number.
    EXPECT_TRUE(again.niezgodna);
    // The mismatch is written as the offered charges (500,00 zł) against the payment (700) at the
    // front of the entry.
    EXPECT_TRUE(again.wpis.startsWith(u("<FONT COLOR=\"clred\" BGCOLOR=\"clWhite\"><b>[OBCIĄŻENIA 500,00 zł ≠ WPŁATA]</b></font>")))
        << again.wpis.toStdString();
    EXPECT_EQ(again.numer, 0);
    EXPECT_FALSE(a.niezgodna);
    // Exactly one "nie sumują się" warning appears, for the repeated line only. The first 700 line
    // sums correctly.
    EXPECT_EQ(std::count_if(load.warnings.cbegin(), load.warnings.cend(), [](const QString& w) { return w.contains(u("nie sumują się")); }), 1);

    EXPECT_EQ(load.lines[6].idstudenta, 0);
    // March 32 is refused: the line keeps an error mentioning the invalid date, gets no student,
    // and its entry starts with "[BŁĄD:".
    EXPECT_TRUE(load.lines[6].blad.contains(u("nieprawidłowa data")));
    EXPECT_TRUE(load.lines[6].wpis.startsWith(u("[BŁĄD:")));

    // Register row: the date and the sum of the lines read whole.
    EXPECT_EQ(count(u("select count(*) from Wyciagi")), 1);
    // Sum 700 + 1200 + 1000 + 50 + 20 + 700 = 3670. The 1.00 of the bad-date line is left out.
    EXPECT_EQ(scalarMoney(u("select wartosc from Wyciagi where id= :id"), {{u("id"), load.wyciag}}), Money::fromWhole(700 + 1200 + 1000 + 50 + 20 + 700));
}
}

namespace {
TEST_F(StatementTest, NamesMatchOnlyWhenOneStudentBearsThem)
{
    // Two students share the same first name and surname, so "JAN KOWALSKI" fits neither and stays
    // unassigned.
    addStudent(u("Jan"), u("Kowalski"), u("1"));
    addStudent(u("Jan"), u("Kowalski"), u("2"));
    // Shared as first name and surname, one student the other way round.
    addStudent(u("Kamil"), u("Nowak"), u("3"));
    addStudent(u("Kamil"), u("Nowak"), u("4"));
    const qint64 reversed = addStudent(u("Nowak"), u("Kamil"), u("5"));
    const qint64 maria = addStudent(u("Maria"), u("Łąkowa"), u("6"));

    const StatementLoad load = analyse({
                                           line(day, sender + u(" JAN KOWALSKI UL. X"), u("brak"), u("10.00")),
                                           line(day, sender + u(" KAMIL NOWAK UL. X"), u("brak"), u("10.00")),
                                           line(day, sender + u(" MARIA ŁĄKOWA UL. X"), u("brak"), u("10.00")),
                                           line(day, sender + u(" ŁĄKOWA MARIA UL. X"), u("brak"), u("10.00")),
                                           line(day, sender + u(" MARIA NIKT UL. X"), u("brak"), u("10.00")),
                                       },
                                       false);
    ASSERT_EQ(load.outcome, StatementLoad::Outcome::Loaded) << load.message.toStdString();
    // "KAMIL NOWAK" fits two students when read first name first, and only the reversed record
    // when read surname first, so that record is taken. Maria is found in either order, and "MARIA
    // NIKT" matches nobody.
    const QList<qint64> expected = {0, reversed, maria, maria, 0};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(load.lines[i].idstudenta, expected[i]) << i;
    // The assigned name is written from the student record in normal case, not copied from the
    // capitals of the sender text.
    EXPECT_EQ(load.lines[2].dokogo, u("Maria Łąkowa"));
}

TEST_F(StatementTest, OldLayoutReadsTheTitle)
{
    // Same album as Anna with kadd 0. The old layout's "ID=12345" takes this record.
    const qint64 kadd0 = addStudent(u("Adam"), u("Zięba"), u("12345"), 0);
    addStudent(u("Anna"), u("Nowak"), u("12345"), 1);
    // Only a record in status 1 has album 44444: the second lookup finds it.
    const qint64 former = addStudent(u("Olga"), u("Dawna"), u("44444"), 0, 1);
    // Album 55555 belongs to a record of another system's student; the
    // ordinary record is the one found.
    addStudent(u("Zofia"), u("Zewnętrzna"), u("55555"), 0, 0, 900);
    const qint64 plain = addStudent(u("Zofia"), u("Zewnętrzna"), u("55555"), 0, 0);
    // A reference of zeros names nobody.
    addStudent(u("Bez"), u("Albumu"), u("0"));

    const StatementLoad load = analyse({
                                           line(day, sender + u(" X Y Z"), u("ID=12345 czesne"), u("10.00")),
                                           line(day, sender + u(" X Y Z"), u("Nr 44444 czesne"), u("10.00")),
                                           line(day, sender + u(" X Y Z"), u("ID=55555 czesne"), u("10.00")),
                                           line(day, sender + u(" X Y Z"), u("ID=00 czesne"), u("10.00")),
                                           line(day, sender + u(" X Y Z"), u("ID=12345"), u("10.00")),
                                           // No reference: the sender's names, surname first.
                                           line(day, sender + u(" ZIĘBA ADAM UL. X"), u("brak"), u("10.00")),
                                       },
                                       false);
    ASSERT_EQ(load.outcome, StatementLoad::Outcome::Loaded) << load.message.toStdString();
    const QList<qint64> expected = {kadd0, former, plain, 0, 0, kadd0};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(load.lines[i].idstudenta, expected[i]) << i;
    // Adam has no charges, so his entry opens with prefixNoCharges.
    EXPECT_EQ(load.lines[0].wpis.left(prefixNoCharges.size()), prefixNoCharges);
}

TEST_F(StatementTest, ReloadedPostedFileIsMarkedAndKeptOutOfAssignment)
{
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("12345"), 1);
    const QString account = giveAccount(anna, u("12345"), 1);
    // Two open 700 charges. The one due 2026-02-10 is the charge the unposted 50 line could still
    // be offered against.
    addCharge(anna, 700);
    addCharge(anna, 700, u("Czesne"), QDate(2026, 2, 10));
    const QString onAccount = sender + u(" ANNA NOWAK UL. DŁUGA 1 Na rachunek wirtualny: ") + account;
    const QStringList lines = {line(day, onAccount, u("Czesne"), u("700.00")), line(day, onAccount, u("Czesne"), u("50.00"))};

    // As the posting leaves it: a transfer of that student, date and amount.
    addPayment(anna, QDate(2026, 3, 5), 700);
    const StatementLoad load = analyse(lines);
    ASSERT_EQ(load.outcome, StatementLoad::Outcome::Loaded);
    EXPECT_TRUE(load.lines[0].juzWprowadzona);
    EXPECT_TRUE(load.lines[0].ido.isEmpty());
    EXPECT_TRUE(load.lines[0].wpis.startsWith(prefixAlreadyEntered));
    EXPECT_FALSE(load.lines[1].juzWprowadzona);
    int warned = 0;
    for (const QString& w : load.warnings)
        warned += w.contains(u("już w systemie"));
    // One warning for the one line already in the system. The 50 line raises none.
    EXPECT_EQ(warned, 1);

    // A day's transfers together count too (a payment and its interest note).
    addPayment(anna, QDate(2026, 3, 5), 50);
    const StatementLoad both = analyse({line(day, onAccount, u("Czesne"), u("750.00"))});
    EXPECT_TRUE(both.lines[0].juzWprowadzona);
}

TEST_F(StatementTest, SplitIsDroppedWhenTheChargeChangedMeanwhile)
{
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("11111"));
    const qint64 piotr = addStudent(u("Piotr"), u("Lis"), u("22222"));
    addCharge(anna, 100);
    const qint64 charge = addCharge(piotr, 500);
    const QStringList lines = {line(day, sender + u(" X Y Z"), u("ID=11111 a"), u("100.00")),
                               line(day, sender + u(" X Y Z"), u("ID=22222 a"), u("200.00"))};
    // Another workstation lowers the charge after it was read.
    const StatementLoad load = analyse(lines, false, false, [&](int done, int) {
        if (done == 1)
            db().exec(u("update obciazenia set Kwota= :k where IDObciazenia= :id"), {{u("k"), Money::fromWhole(450)}, {u("id"), charge}});
    });
    ASSERT_EQ(load.outcome, StatementLoad::Outcome::Loaded);
    // The split on a changed charge is dropped whole: no charges are proposed, the 450 stays, and
    // no third charge is added.
    EXPECT_TRUE(load.lines[1].ido.isEmpty());
    EXPECT_FALSE(load.lines[1].split);
    EXPECT_EQ(chargeAmount(charge), Money::fromWhole(450));
    EXPECT_EQ(count(u("select count(*) from obciazenia")), 2);

    // The new charge cannot be written: the lowered amount goes back too.
    failWrites(u("obciazenia"), u("insert"), u("1=1"), u("awaria dysku"));
    const StatementLoad failed = analyse({lines[1]}, false);
    // Writes are allowed again straight after the load, so the checks and any later writes in the
    // test are not refused.
    healWrites();
    // The whole load reports Failed, and the amount already lowered is restored to 450 rather than
    // left at 200.
    EXPECT_EQ(failed.outcome, StatementLoad::Outcome::Failed);
    EXPECT_EQ(chargeAmount(charge), Money::fromWhole(450));
    EXPECT_EQ(count(u("select count(*) from obciazenia")), 2);
}

// Splits are written after the walk: a later line that splits the remainder
// of an earlier split must name the written charge, and lose its proposal
// with the earlier one when that could not be written.
TEST_F(StatementTest, RemainderOfASplitIsSplitAgain)
{
    const qint64 piotr = addStudent(u("Piotr"), u("Lis"), u("22222"));
    const qint64 charge = addCharge(piotr, 500);
    const QStringList lines = {line(day, sender + u(" X Y Z"), u("ID=22222 a"), u("200.00")),
                               line(day, sender + u(" X Y Z"), u("ID=22222 b"), u("100.00"))};
    // 500 is split by 200 into 200 plus a remainder of 300. The 100 line then splits that
    // remainder into 100 plus a new 200.
    const StatementLoad load = analyse(lines, false);
    ASSERT_EQ(load.outcome, StatementLoad::Outcome::Loaded);
    ASSERT_TRUE(load.lines[0].split && load.lines[1].split);
    const qint64 remainder = load.lines[0].split->newCharge;
    EXPECT_EQ(load.lines[0].ido, QList<qint64>{charge});
    EXPECT_EQ(load.lines[1].ido, QList<qint64>{remainder});
    // The second split points at the charge the first one wrote, not at the original 500.
    EXPECT_EQ(load.lines[1].split->charge, remainder);
    EXPECT_EQ(chargeAmount(charge), Money::fromWhole(200));
    EXPECT_EQ(chargeAmount(remainder), Money::fromWhole(100));
    EXPECT_EQ(chargeAmount(load.lines[1].split->newCharge), Money::fromWhole(200));

    const qint64 jan = addStudent(u("Jan"), u("Kos"), u("33333"));
    const qint64 hisCharge = addCharge(jan, 500);
    const QStringList his = {line(day, sender + u(" X Y Z"), u("ID=33333 a"), u("200.00")),
                             line(day, sender + u(" X Y Z"), u("ID=33333 b"), u("100.00"))};
    const StatementLoad changed = analyse(his, false, false, [&](int done, int) {
        if (done == 1)
            db().exec(u("update obciazenia set Kwota= :k where IDObciazenia= :id"), {{u("k"), Money::fromWhole(450)}, {u("id"), hisCharge}});
    });
    ASSERT_EQ(changed.outcome, StatementLoad::Outcome::Loaded);
    for (const TADane& l : changed.lines) {
        EXPECT_TRUE(l.ido.isEmpty());
        EXPECT_FALSE(l.split);
        EXPECT_TRUE(l.wpis.startsWith(prefixNoCharges));
    }
    // Only Jan's original charge exists, so neither split wrote a new charge.
    EXPECT_EQ(count(u("select count(*) from obciazenia where IDStudenta=") + QString::number(jan)), 1);
}

TEST_F(StatementTest, TrialRunWritesNothing)
{
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("11111"));
    const qint64 charge = addCharge(anna, 500, QString());
    // dryRun is true: the proposal is worked out in full but not written.
    const StatementLoad load = analyse({line(day, sender + u(" X Y Z"), u("ID=11111 a"), u("200.00"))}, false, true);
    ASSERT_EQ(load.outcome, StatementLoad::Outcome::Loaded);
    ASSERT_TRUE(load.lines[0].split);
    // The proposal splits 500 into 200 paid and 300 left, and shows the filled-in title.
    EXPECT_EQ(load.lines[0].split->to, Money::fromWhole(200));
    EXPECT_EQ(load.lines[0].split->newAmount, Money::fromWhole(300));
    EXPECT_EQ(load.lines[0].zaco, u("Czesne"));
    // The database is unchanged: the amount is still 500, no charge is added, the title is still
    // empty and no register row exists.
    EXPECT_EQ(chargeAmount(charge), Money::fromWhole(500));
    EXPECT_EQ(count(u("select count(*) from obciazenia")), 1);
    EXPECT_EQ(count(u("select count(*) from obciazenia where coalesce(ZaCo,'')=''")), 1);
    EXPECT_EQ(count(u("select count(*) from Wyciagi")), 0);
}

TEST_F(StatementTest, RegisterRowNumbersAndLoadOutcomes)
{
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("11111"));
    addCharge(anna, 100, u("Czesne"), QDate(2025, 12, 1));
    addCharge(anna, 100, u("Czesne"), QDate(2026, 1, 1));
    // Invoice 7 of 2026 is issued: a line of January gets 8, one of December the first of 2025.
    db().exec(u("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, lcid) values (:s, 'x', :d, 1, 'Gotówka', :d, 1045)"),
              {{u("s"), anna}, {u("d"), QDate(2026, 1, 20)}});
    db().exec(u("insert into faktury (IDWplaty, Numer, data) values (1, 7, :d)"), {{u("d"), QDate(2026, 1, 20)}});
    const QStringList lines = {line(u("2025-12-31"), sender + u(" X Y Z"), u("ID=11111 a"), u("100.00")),
                               line(u("2026-01-02"), sender + u(" X Y Z"), u("ID=11111 a"), u("100.00"))};
    const StatementLoad load = analyse(lines, false);
    ASSERT_EQ(load.outcome, StatementLoad::Outcome::Loaded);
    EXPECT_EQ(load.dataWyciagu, QDate(2025, 12, 31));
    // The statement date and next invoice number come from the December line, the first in the
    // file. In 2025 no invoice exists yet, so the number is 1.
    EXPECT_EQ(load.kolejnaFaktura, u("1"));
    EXPECT_EQ(load.lines[0].numer, 1);
    EXPECT_EQ(load.lines[1].numer, 8);
    // A file older than the year's latest payment is told of.
    const QString olderWarning = u("W pliku jest przynajmniej jedna wpłata, której data jest wcześniejsza od najstarszej wpłaty w systemie (2026-01-20)\r"
                                   "Spowoduje to problemy z numeracją faktur.");
    EXPECT_FALSE(load.warnings.contains(olderWarning));
    // With both lines loaded no warning appears. The January line alone (2 January, before the
    // payment of 20 January) does raise it.
    EXPECT_TRUE(analyse({lines[1]}, false).warnings.contains(olderWarning));

    // Loading again keeps one register row for the date.
    analyse(lines, false);
    // The second load of the same lines does not add a second register row for 2025-12-31.
    EXPECT_EQ(db().scalar(u("select count(*) from Wyciagi where data= :d"), {{u("d"), QDate(2025, 12, 31)}}).toInt(), 1);

    StatementAnalysis analysis(db(), u("test"));
    // A header with no transfers, and an empty text, both give NoTransfers with the noTransfers
    // message. A path to a file that does not exist gives NoFile.
    EXPECT_EQ(analysis.analyse(header(), {}).outcome, StatementLoad::Outcome::NoTransfers);
    EXPECT_EQ(analysis.analyse(QString(), {}).message, StatementAnalysis::noTransfers);
    EXPECT_EQ(analysis.Wczytaj(home() + u("brak.csv"), {}).outcome, StatementLoad::Outcome::NoFile);

    QFile file(home() + u("wyciag.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Putting a single non-ASCII byte in place of a letter of "początkowe" makes the file invalid
    // as UTF-8. Wczytaj then marks it windows1250, and the first warning names that encoding.
    file.write(u("%1\r\n%2\r\n").arg(header(), lines[1]).toLocal8Bit().replace("początkowe", "pocz\xB9tkowe"));
    file.close();
    const StatementLoad cp1250 = analysis.Wczytaj(file.fileName(), {false});
    EXPECT_TRUE(cp1250.windows1250);
    EXPECT_EQ(cp1250.lines.size(), 1);
    EXPECT_TRUE(cp1250.warnings.value(0).contains(u("Windows-1250")));

    // UTF-16 as editors and banks save it, with a byte-order mark or without.
    const QString text = u("%1\r\n%2\r\n").arg(header(), lines[1]);
    // Little- and big-endian UTF-16, each with and without a byte-order mark. Every file must load
    // one line for Anna for 100 without being taken as Windows-1250.
    for (const auto& [encoding, mark] : {std::pair(QStringConverter::Utf16LE, true), std::pair(QStringConverter::Utf16LE, false),
                                         std::pair(QStringConverter::Utf16BE, true), std::pair(QStringConverter::Utf16BE, false)}) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QStringEncoder encoder(encoding, mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        file.write(encoder(text));
        file.close();
        // Read in the old layout as a trial run, so the four loads in a row write nothing.
        const StatementLoad utf16 = analysis.Wczytaj(file.fileName(), {false, true});
        ASSERT_EQ(utf16.outcome, StatementLoad::Outcome::Loaded) << int(encoding) << mark << utf16.message.toStdString();
        ASSERT_EQ(utf16.lines.size(), 1);
        EXPECT_EQ(utf16.lines[0].idstudenta, anna);
        EXPECT_EQ(utf16.lines[0].kwota, Money::fromWhole(100));
        EXPECT_FALSE(utf16.windows1250);
    }
}

// The bank's reference names a transfer: a file repeating one keeps the
// repeat out of the posting and its value, and says so.
TEST_F(StatementTest, RepeatedBankReferenceIsKeptOut)
{
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("11111"));
    addCharge(anna, 100);
    addCharge(anna, 100, u("Czesne"), QDate(2026, 2, 10));
    const QString transfer = line(day, sender + u(" X Y Z"), u("ID=11111 a"), u("100.00"));
    StatementAnalysis analysis(db(), u("test"));
    // A sixth column holds the bank's reference, and R-1 appears on two lines.
    const StatementLoad load = analysis.analyse(
        QStringList{u("Data operacji,Data waluty,Opis,Waluta,Kwota,Numer referencyjny"), transfer + u(",R-1"), transfer + u(",R-1"), transfer + u(",R-2")}
            .join(QLatin1Char('\n')),
        {false});
    ASSERT_EQ(load.outcome, StatementLoad::Outcome::Loaded);
    EXPECT_TRUE(load.lines[0].referencjaBanku);
    EXPECT_EQ(load.lines[0].identyfikator, u("R-1"));
    EXPECT_EQ(load.lines[1].blad, u("numer referencyjny R-1 powtarza się (wiersz 1)"));
    EXPECT_EQ(load.lines[1].idstudenta, 0);
    EXPECT_EQ(load.lines[2].idstudenta, anna);
    EXPECT_EQ(load.lines[2].ido.size(), 1);
    // 100 + 100 from R-1 and R-2. The repeated 100 is left out of the value.
    EXPECT_EQ(load.wartosc, Money::fromWhole(200));
    EXPECT_TRUE(load.warnings.contains(u("Numer referencyjny powtarza się w pliku: R-1 (wiersze 1 i 2). Powtórzonych wierszy nie wprowadzono.")));
    // A repeat is reported only as a repeat, not as a line that could not be read.
    EXPECT_FALSE(load.warnings.join(QString()).contains(u("nie można odczytać")));
}
}
