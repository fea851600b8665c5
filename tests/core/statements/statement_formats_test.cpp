/*
 * Builds one set of three credits in the bank's CSV, in MT940 and in camt.053, adding the debits
 * and reversals each richer layout carries. It checks that readStatementRecords gives the same
 * lines from all three once those extras are skipped. The same files are then analysed and posted
 * with StatementAnalysis and StatementPosting. The last test feeds truncated, foreign-currency,
 * incomplete and wrongly namespaced files and expects either a reason on the affected line or a
 * refusal of the whole file.
 */
#include "core/statements/statement_format.h"
#include "core/statements/statement_posting.h"
#include "statement_fixture.h"

namespace {
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

const QDate day(2026, 3, 5);

// Windows-1250 bytes of a text whose only letters beyond ASCII are these.
QByteArray cp1250(const QString& text)
{
    const QHash<QChar, char> high = {{QChar(0x0141), '\xA3'}, {QChar(0x017B), '\xAF'}, {QChar(0x00D3), '\xD3'}, {QChar(0x0119), '\xEA'}, {QChar(0x0142), '\xB3'}, {QChar(0x0105), '\xB9'}};
    QByteArray bytes;
    // ASCII characters pass through as their own byte, and any other character missing from `high`
    // becomes '?'.
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? char(c.unicode()) : high.value(c, '?');
    return bytes;
}

// Three credits as the bank's CSV, MT940 and camt.053 give them, plus
// what each of the other two layouts adds to be skipped.
class StatementFormatsTest : public StatementTest {
protected:
    qint64 anna = 0, ewa = 0;
    QString annaAccount; // grouped, as the CSV prints it
    QString annaDigits() const { return QString(annaAccount).remove(QLatin1Char(' ')); }

    // Anna and Ewa each get one charge equal to their credit (700 and 300). Jan's 50 matches no
    // one.
    void SetUp() override
    {
        StatementTest::SetUp();
        anna = addStudent(u("Anna"), u("Nowak"), u("12345"), 1);
        annaAccount = giveAccount(anna, u("12345"), 1);
        addCharge(anna, 700, u("Czesne luty"), QDate(2026, 2, 10));
        ewa = addStudent(u("Ewa"), u("Żółkiewska"), u("33333"));
        addCharge(ewa, 300, u("Czesne"), QDate(2026, 2, 10));
    }

    // The reference column carries B001–B003, the same references the MT940 and camt files give.
    QString csv() const
    {
        return QStringList{u("Data operacji,Data waluty,Opis,Waluta,Kwota,Numer referencyjny"),
                           line(u("2026-03-05"), sender + u(" ANNA NOWAK UL. DŁUGA 1 Na rachunek wirtualny: ") + annaAccount, u("Czesne luty"), u("700.00"))
                               + u(",B001"),
                           line(u("2026-03-05"), sender + u(" EWA ŻÓŁKIEWSKA UL. KRÓTKA 2"), u("Opłata za semestr letni"), u("300.00")) + u(",B002"),
                           line(u("2026-03-06"), sender + u(" JAN NIKT"), u("Darowizna"), u("50.00")) + u(",B003")}
            .join(u("\r\n"));
    }

    // Polish sub-fields, a title split over two of them, a debit and a
    // reversal between the credits.
    QString mt940() const
    {
        // Five :61: entries: the D debit and the RC reversal are skipped, which gives the count 2
        // in the warning. Ewa's title and name are each split over two sub-fields and must be
        // joined back. Jan's amount "50," has no decimals.
        return u("{1:F01BANKPLPWAXXX0000000000}{2:I940BANKPLPWXXXXN}{4:\r\n"
                 ":20:ST260305\r\n"
                 ":25:/PL27114020040000300201355387\r\n"
                 ":28C:00045/001\r\n"
                 ":60F:C260304PLN1000,00\r\n"
                 ":61:2603050305C700,00N240NONREF//B001\r\n"
                 ":86:240~00VE02PRZELEW~20Czesne luty~3011112222~32ANNA NOWAK~38PL")
            + sender + u("~62UL. DŁUGA 1~63PL") + annaDigits()
            + u("\r\n"
                ":61:2603050305D120,00N641NONREF//D001\r\n"
                ":86:641~00PRZELEW~20Opłata za prąd\r\n"
                ":61:2603050305RC80,00N240NONREF//R001\r\n"
                ":86:240~00ZWROT~20Zwrot\r\n"
                ":61:2603050305C300,00N240NONREF//B002\r\n"
                ":86:240~00VE02PRZELEW~20Opłata za semest~21r letni~32EWA ~33ŻÓŁKIEWSKA~38")
            + sender + u("~62UL. KRÓTKA 2\r\n"
                         ":61:2603060306C50,N240NONREF//B003\r\n"
                         ":86:240~20Darowizna~32JAN NIKT~38")
            + sender
            + u("\r\n"
                ":62F:C260306PLN1930,00\r\n"
                "-}\r\n");
    }

    // One booked entry batching the first two transfers, a debit, a
    // returned credit, and the third transfer alone.
    QString camt(const QString& ns = u("urn:iso:std:iso:20022:tech:xsd:camt.053.001.02")) const
    {
        // Leaves out the credited account when `credited` is empty, so only Anna's transfer names
        // her virtual account.
        auto tx = [](const QString& amount, const QString& ref, const QString& name, const QString& address, const QString& senderIban,
                     const QString& credited, const QString& title) {
            return u("<TxDtls><Refs><EndToEndId>NOTPROVIDED</EndToEndId><AcctSvcrRef>") + ref + u("</AcctSvcrRef></Refs>"
                     "<AmtDtls><TxAmt><Amt Ccy=\"PLN\">") + amount + u("</Amt></TxAmt></AmtDtls>"
                     "<RltdPties><Dbtr><Nm>") + name + u("</Nm><PstlAdr><AdrLine>") + address + u("</AdrLine></PstlAdr></Dbtr>"
                     "<DbtrAcct><Id><IBAN>") + senderIban + u("</IBAN></Id></DbtrAcct>")
                   + (credited.isEmpty() ? QString() : u("<CdtrAcct><Id><IBAN>") + credited + u("</IBAN></Id></CdtrAcct>"))
                   + u("</RltdPties><RmtInf><Ustrd>") + title + u("</Ustrd></RmtInf></TxDtls>");
        };
        // With `reversal` set, the entry carries RvslInd and is skipped even though it is marked
        // CRDT.
        auto entry = [](const QString& amount, const QString& mark, const QString& date, const QString& inner, bool reversal = false) {
            return u("<Ntry><Amt Ccy=\"PLN\">") + amount + u("</Amt><CdtDbtInd>") + mark + u("</CdtDbtInd>")
                   + (reversal ? u("<RvslInd>true</RvslInd>") : QString()) + u("<Sts>BOOK</Sts><BookgDt><Dt>") + date
                   + u("</Dt></BookgDt><ValDt><Dt>") + date + u("</Dt></ValDt><NtryDtls>") + inner + u("</NtryDtls></Ntry>");
        };
        const QString iban = u("PL") + sender;
        return u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"") + ns
               + u("\"><BkToCstmrStmt><GrpHdr><MsgId>1</MsgId></GrpHdr><Stmt><Id>S1</Id>"
                   "<Acct><Id><IBAN>PL27114020040000300201355387</IBAN></Id></Acct>")
               + entry(u("1000.00"), u("CRDT"), u("2026-03-05"),
                       u("<Btch><NbOfTxs>2</NbOfTxs></Btch>")
                           + tx(u("700.00"), u("B001"), u("ANNA NOWAK"), u("UL. DŁUGA 1"), iban, u("PL") + annaDigits(), u("Czesne luty"))
                           + tx(u("300.00"), u("B002"), u("EWA ŻÓŁKIEWSKA"), u("UL. KRÓTKA 2"), iban, QString(), u("Opłata za semestr letni")))
               + entry(u("120.00"), u("DBIT"), u("2026-03-05"), tx(u("120.00"), u("D001"), u("ZAKŁAD"), QString(), iban, QString(), u("Prąd")))
               + entry(u("80.00"), u("CRDT"), u("2026-03-05"), tx(u("80.00"), u("R001"), u("X"), QString(), iban, QString(), u("Zwrot")), true)
               + entry(u("50.00"), u("CRDT"), u("2026-03-06"), tx(u("50.00"), u("B003"), u("JAN NIKT"), QString(), iban, QString(), u("Darowizna")))
               + u("</Stmt></BkToCstmrStmt></Document>\n");
    }

    // Compares every field of every line. A refusal stops the comparison, since then no lines are
    // read.
    static void expectSameLines(const StatementRecords& got, const StatementRecords& want)
    {
        ASSERT_TRUE(got.refusal.isEmpty()) << got.refusal.toStdString();
        ASSERT_EQ(got.lines.size(), want.lines.size());
        for (qsizetype i = 0; i < want.lines.size(); ++i) {
            SCOPED_TRACE(i);
            const TransferLine& g = got.lines[i];
            const TransferLine& w = want.lines[i];
            EXPECT_EQ(g.dateText, w.dateText);
            EXPECT_EQ(g.date, w.date);
            EXPECT_EQ(g.wiersz1, w.wiersz1);
            EXPECT_EQ(g.wiersz2, w.wiersz2);
            EXPECT_EQ(g.amountText, w.amountText);
            EXPECT_EQ(g.amount, w.amount);
            EXPECT_EQ(g.reference, w.reference);
            EXPECT_EQ(g.reason, w.reason);
        }
    }
};

TEST_F(StatementFormatsTest, EachLayoutGivesTheLinesOfTheEquivalentCsv)
{
    // The CSV read with detection is the reference the other two layouts must reproduce.
    const StatementRecords want = readStatementRecords(csv(), StatementFormat::Detect);
    ASSERT_EQ(want.lines.size(), 3);
    ASSERT_TRUE(want.lines[0].valid()) << want.lines[0].reason.toStdString();

    EXPECT_EQ(detectStatementFormat(mt940()), StatementFormat::Mt940);
    EXPECT_EQ(detectStatementFormat(camt()), StatementFormat::Camt053);
    EXPECT_EQ(detectStatementFormat(csv()), StatementFormat::Csv);

    const StatementRecords fromMt940 = readStatementRecords(mt940(), StatementFormat::Detect);
    expectSameLines(fromMt940, want);
    EXPECT_TRUE(fromMt940.warnings.contains(u("Pominięto obciążenia i zwroty z wyciągu: 2.")));
    // The same file as older exports write it.
    const StatementText decoded = decodeStatementFile(cp1250(mt940()));
    EXPECT_TRUE(decoded.windows1250);
    expectSameLines(readStatementRecords(decoded.text, StatementFormat::Detect), want);

    const StatementRecords fromCamt = readStatementRecords(camt(), StatementFormat::Detect);
    expectSameLines(fromCamt, want);
    // The debit and the reversed credit. The batched entry still gives its two transactions as
    // separate lines.
    EXPECT_TRUE(fromCamt.warnings.contains(u("Pominięto obciążenia, zwroty i wpisy niezaksięgowane: 2.")));
}

TEST_F(StatementFormatsTest, PlainDescriptionIsTheTitleAndTheVirtualAccountComesFromTheDetails)
{
    // An MT940 without sub-fields: the account after :61: and the two :86: lines are not split by
    // tildes.
    const QString text = u(":20:ST1\n:25:/PL27114020040000300201355387\n:28C:1/1\n:60F:C260304PLN0,00\n"
                           ":61:2603050305C700,00NTRFNONREF//P1\nPL")
                         + annaDigits()
                         + u("\n:86:Czesne luty\nANNA NOWAK\n:62F:C260305PLN700,00\n");
    const StatementRecords r = readStatementRecords(text, StatementFormat::Mt940);
    ASSERT_EQ(r.lines.size(), 1);
    // The lines of :86: are joined with a space into the title.
    EXPECT_EQ(r.lines[0].wiersz2, u("Czesne luty ANNA NOWAK"));
    EXPECT_EQ(r.lines[0].reference, u("P1"));
    // The bare account in the details is added to the sender text in the CSV's wording and grouped
    // form, so matching by virtual account works as with a CSV.
    EXPECT_TRUE(r.lines[0].wiersz1.endsWith(u("Na rachunek wirtualny: ") + annaAccount));

    StatementLoad load = StatementAnalysis(db(), u("test")).analyse(text, {});
    ASSERT_EQ(load.outcome, StatementLoad::Outcome::Loaded) << load.message.toStdString();
    EXPECT_EQ(load.lines[0].idstudenta, anna);
}

class StatementFormatsPosting : public StatementFormatsTest, public ::testing::WithParamInterface<int> {};

TEST_P(StatementFormatsPosting, AnalysisAndPostingRunOnTheLayout)
{
    // The parameter picks CSV, MT940 or camt.053.
    const QString text = QStringList{csv(), mt940(), camt()}[GetParam()];
    StatementLoad load = StatementAnalysis(db(), u("test")).analyse(text, {});
    ASSERT_EQ(load.outcome, StatementLoad::Outcome::Loaded) << load.message.toStdString();
    ASSERT_EQ(load.lines.size(), 3);
    EXPECT_EQ(load.lines[0].idstudenta, anna);
    EXPECT_EQ(load.lines[1].idstudenta, ewa);
    EXPECT_EQ(load.lines[2].idstudenta, 0);
    EXPECT_TRUE(load.lines[0].referencjaBanku);
    EXPECT_EQ(load.lines[0].identyfikator, u("B001"));
    const PostingResult r = StatementPosting(db(), u("test")).post(load.lines, load.dataWyciagu);
    // Anna's and Ewa's lines are posted. Jan's line has no student and is not posted.
    EXPECT_EQ(r.posted, (QList<int>{0, 1})) << r.summary().toStdString();
    // Recorded by the bank's reference: the file analysed again has nothing left to post.
    const StatementLoad again = StatementAnalysis(db(), u("test")).analyse(text, {});
    // The second analysis finds both posted lines through the bank's reference.
    EXPECT_TRUE(again.lines[0].wprowadzona);
    EXPECT_TRUE(again.lines[1].wprowadzona);
}

INSTANTIATE_TEST_SUITE_P(Layouts, StatementFormatsPosting, ::testing::Values(0, 1, 2));

TEST_F(StatementFormatsTest, BadInputIsReadLineByLineOrRefusedWithTheReason)
{
    // MT940 cut off before its closing balance: the last description may be cut too.
    QString cut = mt940();
    // The text is cut just before the closing balance. All three credits are still read.
    cut.truncate(cut.indexOf(u(":62F:")));
    const StatementRecords truncated = readStatementRecords(cut, StatementFormat::Detect);
    ASSERT_EQ(truncated.lines.size(), 3);
    EXPECT_TRUE(truncated.lines[1].valid());
    EXPECT_EQ(truncated.lines[2].reason, u("plik urwany przed :62F:, opis przelewu może być niepełny"));
    EXPECT_TRUE(truncated.warnings.contains(u("Plik MT940 jest niekompletny (brak salda końcowego :62F:).")));

    QString euro = mt940();
    // The currency of the opening balance applies to the credits, so the first line gets the EUR
    // reason.
    euro.replace(u(":60F:C260304PLN"), u(":60F:C260304EUR"));
    EXPECT_EQ(readStatementRecords(euro, StatementFormat::Detect).lines[0].reason, u("waluta EUR, nie PLN"));

    struct Case {
        const char* name;
        QString text;
        QString reason; // of the first line
    };
    QString noAmount = camt();
    // Removes both the entry's amount and the transaction's amount of the 50.00 credit, leaving
    // that line with no amount at all.
    noAmount.replace(u("<Amt Ccy=\"PLN\">50.00</Amt>"), QString());
    QString noDate = camt();
    noDate.replace(u("<BookgDt><Dt>2026-03-06</Dt></BookgDt>"), QString());
    for (const Case& c : {Case{"entry without amount", noAmount, u("brak kwoty")}, Case{"entry without date", noDate, u("brak daty księgowania")}}) {
        SCOPED_TRACE(c.name);
        const StatementRecords r = readStatementRecords(c.text, StatementFormat::Detect);
        ASSERT_EQ(r.lines.size(), 3);
        EXPECT_TRUE(r.lines[0].valid());
        EXPECT_EQ(r.lines[2].reason, c.reason);
    }

    // Another version or namespace, or no XML at all where camt.053 is forced.
    for (const QString& text : {camt(u("urn:iso:std:iso:20022:tech:xsd:camt.053.001.13")), camt(u("urn:iso:std:iso:20022:tech:xsd:camt.052.001.02")),
                                camt(QString()), csv()}) {
        // With Camt053 forced, each of these texts is refused whole and gives no lines.
        const StatementRecords r = readStatementRecords(text, StatementFormat::Camt053);
        EXPECT_FALSE(r.refusal.isEmpty());
        EXPECT_TRUE(r.lines.isEmpty());
        const StatementLoad load = StatementAnalysis(db(), u("test")).analyse(text, {true, false, {}, StatementFormat::Camt053});
        EXPECT_EQ(load.outcome, StatementLoad::Outcome::Unreadable);
        // The analysis reports Unreadable with the reader's refusal as its message.
        EXPECT_EQ(load.message, r.refusal);
    }

    // A camt.053 cut in the middle keeps the entries before the cut.
    QString broken = camt();
    // Cuts 30 characters into the entry of the 50.00 credit, so the XML breaks in the middle of
    // that entry.
    broken.truncate(broken.indexOf(u("<Ntry><Amt Ccy=\"PLN\">50.00")) + 30);
    const StatementRecords partial = readStatementRecords(broken, StatementFormat::Detect);
    EXPECT_TRUE(partial.refusal.isEmpty());
    // The two credits of the batched entry survive and the cut entry is lost. Two warnings are
    // given, the first reporting the damaged file.
    EXPECT_EQ(partial.lines.size(), 2);
    ASSERT_EQ(partial.warnings.size(), 2);
    EXPECT_TRUE(partial.warnings[0].startsWith(u("Plik camt.053 jest uszkodzony")));
}
}
