/*
 * Tests the parsing and choosing rules used when a bank statement file is loaded. They cover
 * splitting a CSV transfer line into title rows, date and amount or a reason, decoding the file's
 * bytes and breaking it into lines, and reading a payer reference from either layout. They also
 * cover album numbers and sender names found in free text, and which open charges a payment is
 * proposed to cover. Each test runs a table of literal cases through one free function and
 * compares the result field by field, with SCOPED_TRACE or a streamed label naming the failing
 * case.
 */
#include "core/statements/charge_proposal.h"
#include "core/statements/payer_reference.h"
#include "core/statements/statement_file.h"

#include <gtest/gtest.h>

namespace {
// Builds QStrings from UTF-8 literals, so the Polish letters in the case tables arrive intact
// rather than as Latin-1.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The third field, once unquoted, is split on '|': the part after "Przelew na rachunek" becomes
// wiersz1 and the next part wiersz2, even when the line is rejected. amountText is the raw amount
// with its dot turned into a comma. Only the first field is read as the date, so "x" in the second
// field does no harm.
TEST(StatementFile, ReadsFieldsDateAndAmountOrSaysWhyNot)
{
    struct Case {
        const char* line;
        const char* wiersz1;
        const char* wiersz2;
        const char* amountText;
        // Checked only when reason is empty; "1 234.56" gives 123456 and "+10" gives 1000.
        qint64 grosze;      // amount when the line is read whole
        // A comma in the amount is read as the decimal sign, so "1,234.56" becomes "1,234,56" and
        // is rejected, as are five decimals, zero, negatives and a missing amount.
        const char* reason; // part of the reason otherwise
    };
    const Case cases[] = {
        {"2024-03-05,2024-03-05,\"Przelew na rachunek|111 JAN|Czesne|\",PLN,1200.00", "111 JAN", "Czesne", "1200,00", 120000, ""},
        {"\"2024-03-05\",\"2024-03-05\",\"Przelew na rachunek|A, B|C\",\"PLN\",\"15.50\"", "A, B", "C", "15,50", 1550, ""},
        // An empty quoted field keeps the fields after it in their places.
        {"2024-03-05,\"\",\"Przelew na rachunek|A|B\",\"\",99.99", "A", "B", "99,99", 9999, ""},
        {"\"\",\"\",\"Przelew na rachunek|A|B\",\"\",99.99", "A", "B", "99,99", 0, "nieprawidłowa data"},
        {"2024-03-05,x,\"Przelew na rachunek|A|Czesne \"\"marzec\"\"\",PLN,10.00", "A", "Czesne marzec", "10,00", 1000, ""},
        {"2024-03-05,x,\"Przelew na rachunek|A|B\",PLN,1 234.56", "A", "B", "1 234,56", 123456, ""},
        {"2024-03-05,x,\"Przelew na rachunek|A|B\",PLN,+10", "A", "B", "+10", 1000, ""},
        {"2024-03-05,x,\"Przelew na rachunek|A|B\",PLN,\"1,234.56\"", "A", "B", "1,234,56", 0, "nieprawidłowa kwota"},
        {"2024-03-05,x,\"Przelew na rachunek|A|B\",PLN,-10", "A", "B", "-10", 0, "kwota nie jest dodatnia"},
        {"2024-03-05,x,\"Przelew na rachunek|A|B\",PLN,0.00", "A", "B", "0,00", 0, "kwota nie jest dodatnia"},
        {"2024-03-05,x,\"Przelew na rachunek|A|B\",PLN,", "A", "B", "", 0, "brak kwoty"},
        {"2024-03-05,x,\"Przelew na rachunek|A|B\",PLN,10.12345", "A", "B", "10,12345", 0, "nieprawidłowa kwota"},
        {"2024-03-05,x,\"Przelew na rachunek|A|B\"", "A", "B", "", 0, "za mało pól"},
        {"2024-02-30,x,\"Przelew na rachunek|A|B\",PLN,1.00", "A", "B", "1,00", 0, "nieprawidłowa data"},
        {"05.03.2024,x,\"Przelew na rachunek|A|B\",PLN,1.00", "A", "B", "1,00", 0, "nieprawidłowa data"},
        {"na rachunek", "", "", "", 0, "za mało pól"},
    };
    for (const Case& c : cases) {
        const TransferLine t = parseTransferLine(u(c.line));
        SCOPED_TRACE(c.line);
        EXPECT_EQ(t.wiersz1, u(c.wiersz1));
        EXPECT_EQ(t.wiersz2, u(c.wiersz2));
        EXPECT_EQ(t.amountText, u(c.amountText));
        // An empty C string marks a case that must read cleanly.
        if (*c.reason == 0) {
            EXPECT_TRUE(t.valid()) << t.reason.toStdString();
            EXPECT_EQ(t.amount, Money::fromGrosze(c.grosze));
            EXPECT_EQ(t.date, QDate(2024, 3, 5));
        } else {
            EXPECT_TRUE(t.reason.contains(u(c.reason))) << t.reason.toStdString();
        }
    }
}

// A leading byte-order mark makes the text UTF-8; the second buffer is expected to come back
// flagged as Windows-1250 with the letters shown. CR LF, a lone CR and a lone LF each end a line.
// A final terminator adds no empty entry: the text ends in two CR LF pairs and yields one line
// plus one empty string. Empty input yields no lines at all.
TEST(StatementFile, DecodesUtf8OrWindows1250AndSplitsEveryLineEnd)
{
    const StatementText utf8 = decodeStatementFile(QByteArray("\xEF\xBB\xBFWp\xC5\x82" "ata\r\nb\rc\nd"));
    EXPECT_FALSE(utf8.windows1250);
    EXPECT_EQ(statementLines(utf8.text), (QStringList{u("Wpłata"), u("b"), u("c"), u("d")}));

    const StatementText cp1250 = decodeStatementFile(QByteArray("Wp\xB3" "ata \xA3\xF3" "d\x9F\r\n\r\n"));
    EXPECT_TRUE(cp1250.windows1250);
    EXPECT_EQ(statementLines(cp1250.text), (QStringList{u("Wpłata Łódź"), QString()}));

    EXPECT_TRUE(statementLines(decodeStatementFile(QByteArray()).text).isEmpty());
    // The phrase "Na Rachunek" in some other field is not enough to make a transfer line.
    EXPECT_TRUE(isTransferLine(u("x,\"Przelew na rachunek|a|b\"")));
    EXPECT_FALSE(isTransferLine(u("Saldo końcowe, Na Rachunek")));
}

// In the new layout a whole account after "rachunek wirtualny:" gives the first digit of the
// second-to-last group as kadd and the rest of that group followed by the last group as reference.
// For example "... 1001 2345" gives kadd 1 and "0012345", and "... 3000 2345" gives kadd 3 and
// "0002345". A short account falls back to fixed places and leaves account empty. The old layout
// takes "ID=" or "Nr " only at the start of wiersz2 and only when more words follow; the new
// layout ignores wiersz2.
TEST(PayerReference, ReadsBothLayouts)
{
    const QString sender = u("11112222333344445555666677 JAN KOWALSKI UL. DŁUGA 5 ");
    struct Case {
        QString wiersz1;
        const char* wiersz2;
        bool newLayout;
        const char* reference;
        int kadd;
        bool wholeAccount;
    };
    const Case cases[] = {
        {sender + u("Na rachunek wirtualny: 12 1234 0006 0001 0000 1001 2345"), "", true, "0012345", 1, true},
        // The whole account gives the album number the last group alone would cut.
        {sender + u("Rachunek wirtualny: 12 1234 0006 0001 0000 0001 2345"), "", true, "0012345", 0, true},
        {sender + u("Rachunek wirtualny: 12 1234 0006 0001 0000 3000 2345"), "", true, "0002345", 3, true},
        {sender + u("Na rachunek wirtualny: PL12 1234 0006 0001 0000 2001 0000"), "", true, "0010000", 2, true},
        // Not a whole account: the fixed places of the groups.
        {sender + u("Na rachunek wirtualny: 12 1234 0006 0001 0000 1001 234"), "", true, "001234", 1, false},
        {sender + u("Rachunek wirtualny: 12 1234 0006 0001 0000 0001 234"), "", true, "234", 0, false},
        {sender + u("Rachunek wirtualny: 12"), "", true, "", 0, false},
        {sender, "ID=4711 czesne", true, "", 0, false},
        {sender, "ID=4711 czesne", false, "4711", 0, false},
        {sender, "czesne ID=4711", false, "", 0, false},
        {sender, "ID=4711", false, "", 0, false},
        {sender, "Nr 12345 czesne", false, "12345", 0, false},
        {sender, "", false, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wiersz1.toStdString() + " / " + c.wiersz2);
        const PayerReference r = payerReference(c.wiersz1, u(c.wiersz2), c.newLayout);
        EXPECT_EQ(r.reference, u(c.reference));
        EXPECT_EQ(r.kadd, c.kadd);
        EXPECT_EQ(!r.account.isEmpty(), c.wholeAccount);
    }
    // Only a string made entirely of digits gives a number, with leading zeros dropped; anything
    // else, including empty, gives 0.
    EXPECT_EQ(albumNumberOf(u("0012345")), 12345);
    EXPECT_EQ(albumNumberOf(u("12a")), 0);
    EXPECT_EQ(albumNumberOf(u("")), 0);
}

TEST(PayerReference, AlbumTokenRule)
{
    struct Case {
        const char* text;
        // -1 stands for nullopt through value_or, so a found 0 ("0") stays distinct from none.
        qint64 number; // -1: none
    };
    // Digits glued to letters ("ALB12345") do not count, while a minus, dot, colon, pipe or
    // semicolon separates them, so "-5" gives 5. Surrounding whitespace is ignored. Eleven digits
    // are too long and give none.
    const Case cases[] = {
        {"Nr albumu: 12345", 12345}, {"czesne 12345", 12345}, {"czesne październik", -1}, {"12345", 12345},
        {"12345 czesne", 12345},     {"nr.albumu-777", 777},  {"indeksu 42;", 42},       {"x|55 czesne", 55},
        {"", -1},                    {"0", 0},                {"-5", 5},                  {"99999999999", -1},
        {"ALB12345", -1},            {"\t 12 \r", 12},
    };
    for (const Case& c : cases) {
        const auto found = albumToken(u(c.text));
        EXPECT_EQ(found.value_or(-1), c.number) << c.text;
    }
}

// Names are read as the first two words after the 26-digit account, in upper case; the text must
// go on past them, so "Jan Żółć" alone gives no second name. A short leading number like "12" is
// no account, so nothing is read.
TEST(PayerReference, SenderNamesNeedTwoWordsAfterTheAccount)
{
    const QString account = u("11112222333344445555666677 ");
    const SenderNames full = senderNames(account + u("Jan Żółć ul. Długa"));
    EXPECT_EQ(full.first, u("JAN"));
    EXPECT_EQ(full.second, u("ŻÓŁĆ"));
    EXPECT_TRUE(senderNames(account + u("Jan Żółć")).second.isEmpty());
    EXPECT_TRUE(senderNames(u("12 JAN KOWALSKI X")).first.isEmpty());
    EXPECT_TRUE(senderNames(QString()).first.isEmpty());
}

// Indices in chosen and untitled are positions in the charges list, while taken holds charge ids.
// An exact match among the open charges wins regardless of order (700 picks index 1). Otherwise
// charges are filled in order and the last one is split: 1200 over three 500s takes 500 + 500 +
// 200 of the third, and the remainder 300 is the part left unpaid. 1000 over 500 and 300 takes
// both with no split. untitled lists the walked charges with empty titles: 120 over an untitled
// 100 and a titled 50 gives untitled {0} and remainder 30.
TEST(ChargeProposal, ExactThenFillThenSplit)
{
    auto charge = [](qint64 id, int zl, const char* title = "Czesne", bool paid = false, qint64 tranche = 0) {
        // The fields after the title are paid, tranche, a fixed 1045 and a date.
        return ProposalCharge{id, Money::fromWhole(zl), u(title), paid, tranche, 1045, QDate(2024, 1, 1)};
    };
    struct Case {
        const char* what;
        QList<ProposalCharge> charges;
        QSet<qint64> taken;
        int amount;
        QList<int> chosen;
        int remainder; // 0: no split
        QList<int> untitled = {};
    };
    const Case cases[] = {
        {"exact beats the earlier charge", {charge(1, 500), charge(2, 700)}, {}, 700, {1}, 0},
        {"fill and split the last", {charge(1, 500), charge(2, 500), charge(3, 500)}, {}, 1200, {0, 1, 2}, 300},
        {"fill short of the amount", {charge(1, 500), charge(2, 300)}, {}, 1000, {0, 1}, 0},
        {"taken charges are skipped", {charge(1, 700), charge(2, 700)}, {1}, 700, {1}, 0},
        {"paid, starred and tranche charges are skipped",
         {charge(1, 100, "Czesne", true), charge(2, 100, "*Czesne"), charge(3, 100, "Czesne", false, 17), charge(4, 100, "Czesne", false, 0)},
         {}, 100, {3}, 0},
        {"nothing to offer", {charge(1, 100, "Czesne", true)}, {}, 100, {}, 0},
        {"untitled charges up to the exact match", {charge(1, 100, ""), charge(2, 700, ""), charge(3, 50, "")}, {}, 700, {1}, 0, {0, 1}},
        {"untitled charges of a walk without match", {charge(1, 100, ""), charge(2, 50)}, {}, 120, {0, 1}, 30, {0}},
    };
    for (const Case& c : cases) {
        const ChargeProposal p = proposeCharges(c.charges, c.taken, Money::fromWhole(c.amount));
        EXPECT_EQ(p.chosen, c.chosen) << c.what;
        // No split leaves remainder empty, which is compared as Money(), zero, matching a
        // remainder of 0 in the table.
        EXPECT_EQ(p.remainder.value_or(Money()), Money::fromWhole(c.remainder)) << c.what;
        EXPECT_EQ(p.untitled, c.untitled) << c.what;
    }
}
}
