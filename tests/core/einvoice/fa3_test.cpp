/*
 * Checks that FA(3) e-invoices gathered from payments pass the bundled XML schema and carry the
 * expected totals, buyer data and escaped text. It also checks that payments, or edited invoices,
 * that the rules can't express are refused. Each test builds rows through the DocumentFixture
 * helpers (student, payment, document, charge, payer). It then calls gatherFa3, which turns a
 * payment into an Fa3Invoice or a list of problems, and serialises the result with writeFa3 or
 * fa3Xml. Schema checks run the external xmllint tool over a disk copy of the schema resources, so
 * xmllint must be runnable on the test machine.
 */
#include "core/data/settings.h"
#include "core/einvoice/fa3_gather.h"
#include "core/einvoice/fa3_schema.h"
#include "core/documents/document_fixture.h"

#include <QDirIterator>
#include <QProcess>

namespace {
// The schema files as the program carries them, for xmllint to read.
QString schemaCopy(const QString& folder)
{
    // Walks the whole resource tree, subfolders included, because xmllint runs as a separate
    // process and can't open Qt resource paths.
    QDirIterator it(QStringLiteral(":/einvoice/schema"), QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        if (it.fileInfo().isDir())
            continue;
        // Strips the resource prefix so each file keeps its relative path under folder, e.g.
        // ':/einvoice/schema/a/b.xsd' is copied to folder + '/a/b.xsd'; mkpath first creates any
        // missing subfolder.
        const QString to = folder + from.mid(QStringLiteral(":/einvoice/schema").size());
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
    }
    return folder;
}

// Returns an empty string when xmllint accepts file against the FA(3) schema, otherwise xmllint's
// error output. A run that doesn't finish within 60 seconds, or never starts, returns a fixed
// message instead, so an EXPECT_EQ against an empty string fails in every failing case.
QString xmllintSchema(const QString& schemaFolder, const QString& file)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points xmllint's catalog lookup at the copied catalog.xml, so references the catalog maps
    // resolve to the copied files, while --nonet forbids fetching anything over the network.
    env.insert(QStringLiteral("XML_CATALOG_FILES"), schemaFolder + QStringLiteral("/catalog.xml"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"),
                                        schemaFolder + QStringLiteral("/schemat_FA(3)_v1-0E.xsd"), file});
    if (!p.waitForFinished(60000))
        return QStringLiteral("xmllint nie zakończył się");
    return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAllStandardError());
}

// Before each test, SetUp stores the seller's name, NIP, address and city in Settings and creates
// the student Anna. Her album number, 4471, reappears inside invoice numbers such as
// 1/4471/P/2026.
class Fa3Test : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        Settings::setText(QStringLiteral("sprzedawca/nazwa"), QStringLiteral("Wyższa Szkoła Przykładowa"));
        // The NIP is written with separators and has a valid check digit. With the standard
        // weights 6,5,7,2,3,4,5,6,7 the first nine digits give 36+35+42 = 113, and 113 mod 11 = 3.
        Settings::setText(QStringLiteral("sprzedawca/nip"), QStringLiteral("676-00-00-003"));
        Settings::setText(QStringLiteral("sprzedawca/adres"), QStringLiteral("ul. Akademicka 1, 30-001 Kraków"));
        Settings::setText(QStringLiteral("sprzedawca/miasto"), QStringLiteral("Kraków"));
        anna = student(QStringLiteral("Anna"), QStringLiteral("Żak"), QStringLiteral("4471"));
    }
    // Records a payment by Anna dated 30 November 2026 and gives it a document numbered from the
    // counter, so the first call in a test gets number 1 and the next gets 2. A payerId of 0
    // leaves the payment without a separate payer, and lcid 1045 is the default these tests use
    // for payments in złoty.
    qint64 paid(const Money& amount, qint64 payerId = 0, int lcid = 1045)
    {
        const qint64 idw = payment({anna, amount, QDate(2026, 11, 30), {}, lcid, payerId});
        document(idw, ++number);
        return idw;
    }
    qint64 anna = 0;
    int number = 0;
};
}

TEST_F(Fa3Test, StudentAndPayerInvoicesValidateAgainstTheSchema)
{
    // The charges below total 1000.00 + 500.50 = 1500.50, fifty grosze more than the 1500 paid,
    // and the invoice total checked later follows the charges.
    const qint64 own = paid(Money::fromWhole(1500));
    charge(anna, own, Money::fromWhole(1000), QStringLiteral("Czesne listopad"), QStringLiteral("Czesne za listopad 2026"));
    // The ampersand and angle brackets must come out escaped in the XML, as the substring list
    // below checks.
    charge(anna, own, Money::fromGrosze(50050), QStringLiteral("Opłata & <legitymacja>"));
    // The payer's NIP is stored with dashes, and the company invoice must carry its bare digits
    // 5260001246.
    const qint64 firm = payer(QStringLiteral("Kowalski & Syn"), QStringLiteral("526-000-12-46"));
    const qint64 byFirm = paid(Money::fromWhole(800), firm);
    charge(anna, byFirm, Money::fromWhole(800), QStringLiteral("Czesne grudzień"));

    const QString schema = schemaCopy(home() + QStringLiteral("schema"));
    // Both the student's own payment and the company-paid one are gathered, written and
    // schema-checked; a failed gathering prints its problems joined by semicolons.
    for (qint64 idw : {own, byFirm}) {
        const Fa3Gathered g = gatherFa3(db(), idw);
        ASSERT_TRUE(g.invoice) << g.problems.join(QStringLiteral("; ")).toStdString();
        const QString file = home() + QStringLiteral("fa3-%1.xml").arg(idw);
        ASSERT_EQ(writeFa3(*g.invoice, file, true), QString());
        EXPECT_EQ(xmllintSchema(schema, file), QString());
    }

    // Gathered again after the loop: the first gathering already fixed the issue date, so p1 now
    // reads the fixture's fixed today, and the dereference relies on the earlier ASSERT having
    // passed.
    const Fa3Invoice student = *gatherFa3(db(), own).invoice;
    EXPECT_TRUE(student.buyer.nip.isEmpty());
    EXPECT_EQ(student.p15, Money::fromGrosze(150050));
    EXPECT_EQ(student.p2, QStringLiteral("1/4471/P/2026"));
    EXPECT_EQ(student.p1, fixedToday()) << "the first print fixes the issue date";
    const QByteArray xml = fa3Xml(student);
    // A student buyer without a NIP is marked with BrakID 1, the exempt-sales sum and the grand
    // total both read 1500.50, the line rate is 'zw', and the legal basis of the exemption is
    // present.
    for (const char* part : {"kodSystemowy=\"FA (3)\"", "<BrakID>1</BrakID>", "<P_13_7>1500.50</P_13_7>", "<P_15>1500.50</P_15>", "<P_12>zw</P_12>",
                             "<JST>2</JST>", "<GV>2</GV>", "<P_19>1</P_19>", "<P_19A>art. 43 ust. 1 pkt 26 lit. a ustawy",
                             "Opłata &amp; &lt;legitymacja"})
        EXPECT_TRUE(xml.contains(part)) << part;
    const Fa3Invoice company = *gatherFa3(db(), byFirm).invoice;
    EXPECT_EQ(company.buyer.nip, QStringLiteral("5260001246"));
    EXPECT_TRUE(fa3Xml(company).contains("<NIP>5260001246</NIP>"));
}

TEST_F(Fa3Test, PaymentsThatCannotBeExpressedAreRefused)
{
    // A payment in lcid 1031, which the gatherer refuses as not being in złoty.
    const qint64 euro = paid(Money::fromWhole(200), 0, 1031);
    charge(anna, euro, Money::fromWhole(200), QStringLiteral("Kurs"), {}, 1031);
    // An amount built from units that don't come to whole grosze.
    const qint64 fraction = paid(Money::fromUnits(1000050));
    charge(anna, fraction, Money::fromUnits(1000050), QStringLiteral("Czesne"));
    // This payer NIP differs from the valid 5260001246 only in its last digit, so its check digit
    // fails.
    const qint64 badNip = paid(Money::fromWhole(10), payer(QStringLiteral("Firma"), QStringLiteral("526-000-12-47")));
    charge(anna, badNip, Money::fromWhole(10), QStringLiteral("Czesne"));
    // The document gets status 'N', a note, which FA(3) can't express.
    const qint64 note = payment({anna, Money::fromWhole(5), QDate(2026, 11, 30)});
    document(note, 7, QStringLiteral("N"));
    charge(anna, note, Money::fromWhole(5), QStringLiteral("Odsetki"));

    // Each case pairs a payment with a fragment of the expected problem text; 9999 is an IDW with
    // no payment behind it.
    const std::vector<std::pair<qint64, QString>> cases = {
        {euro, QStringLiteral("wpłata nie jest w złotych")},
        {fraction, QStringLiteral("nie jest w pełnych groszach")},
        {badNip, QStringLiteral("NIP nabywcy \"5260001247\" ma błędną sumę kontrolną")},
        {note, QStringLiteral("noty nie mają postaci FA(3)")},
        {9999, QStringLiteral("nie ma wpłaty o numerze 9999")},
    };
    for (const auto& [idw, reason] : cases) {
        const Fa3Gathered g = gatherFa3(db(), idw);
        EXPECT_FALSE(g.invoice) << idw;
        EXPECT_TRUE(g.problems.join(QLatin1Char(';')).contains(reason)) << g.problems.join(QLatin1Char(';')).toStdString();
    }
    // Refused before the printed invoice's data fixed an issue date.
    EXPECT_TRUE(db().scalar(QStringLiteral("select DataWystawieniaFaktury from wplaty where IDW= :w"), {{QStringLiteral("w"), euro}}).isNull());
}

TEST_F(Fa3Test, OwnRulesRefuseBeforeWriting)
{
    // A valid 300.00 invoice built from charges of 100 and 200; below it is copied and spoiled one
    // field at a time.
    const qint64 idw = paid(Money::fromWhole(300));
    charge(anna, idw, Money::fromWhole(100), QStringLiteral("A"));
    charge(anna, idw, Money::fromWhole(200), QStringLiteral("B"));
    const Fa3Invoice good = *gatherFa3(db(), idw).invoice;
    ASSERT_TRUE(fa3Problems(good).isEmpty());

    // Each spoiler breaks one rule: the exemption basis is missing, a line gets a taxed rate
    // instead of exempt, the total is 301 against lines summing to 300, the exempt-sales sum is
    // 200 against 300, or the seller NIP ends in 0 where its check digit is 3.
    const std::vector<std::pair<std::function<void(Fa3Invoice&)>, QString>> cases = {
        {[](Fa3Invoice& i) { i.p19a.clear(); }, QStringLiteral("brak podstawy prawnej zwolnienia")},
        {[](Fa3Invoice& i) { i.lines[0].p12 = QStringLiteral("23"); }, QStringLiteral("ma stawkę \"23\"")},
        {[](Fa3Invoice& i) { i.p15 = Money::fromWhole(301); }, QStringLiteral("różni się od sumy pozycji")},
        {[](Fa3Invoice& i) { i.p13_7 = Money::fromWhole(200); }, QStringLiteral("suma sprzedaży zwolnionej")},
        {[](Fa3Invoice& i) { i.seller.nip = QStringLiteral("6760000000"); }, QStringLiteral("NIP sprzedawcy")},
    };
    for (const auto& [spoil, reason] : cases) {
        Fa3Invoice bad = good;
        spoil(bad);
        const QString file = home() + QStringLiteral("zla.xml");
        // writeFa3 must name the broken rule and must not leave a file at the path it was given.
        const QString failure = writeFa3(bad, file, true);
        EXPECT_TRUE(failure.contains(reason)) << failure.toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
    // The schema itself refuses what our rules would let through.
    Fa3Invoice longName = good;
    // A 600-character line name passes the program's own rules, yet validateFa3 still reports
    // schema errors for it.
    longName.lines[0].p7 = QString(600, QLatin1Char('x'));
    EXPECT_FALSE(validateFa3(fa3Xml(longName)).isEmpty());
}

TEST(Nip, CheckDigitAndSeparators)
{
    EXPECT_EQ(nipDigits(QStringLiteral("526-000-12-46")), QStringLiteral("5260001246"));
    EXPECT_TRUE(nipValid(QStringLiteral("5260001246")));
    EXPECT_FALSE(nipValid(QStringLiteral("5260001247")));
    EXPECT_FALSE(nipValid(QStringLiteral("526000124")));
    // After nipDigits, the 'PL'-prefixed form doesn't yield a valid NIP, and a nine-digit string
    // is refused as well.
    EXPECT_FALSE(nipValid(nipDigits(QStringLiteral("PL5260001246"))));
}
