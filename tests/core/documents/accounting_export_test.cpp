/*
 * Runs writeAccountingExport end to end over a month of payments that the fixture writes into the
 * database, with an import-file template placed in the home folder. Each test checks the returned
 * AccountingExport (failure text, counts, total, left-out reasons, added articles, warnings)
 * against the file written to disk. The file is read back by decoding it from its code page and
 * collecting every start element with its attributes in file order, and it is also validated with
 * the external xmllint tool. Other tests cover article reuse, concurrent command-line runs,
 * characters outside the code page, refusals that must leave no file, damaged templates and
 * exportAmount's number format.
 */
#include "core/data/settings.h"
#include "core/documents/accounting_export.h"
#include "core/documents/articles.h"
#include "core/documents/document_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

namespace {
// One start element as read back: its tag name and its attributes, kept in file order so the
// attribute count and the first and last names can be checked.
struct Element {
    QString name;
    QList<std::pair<QString, QString>> attributes; // in file order
    // Linear search for the first attribute named n. A missing attribute yields the sentinel
    // "<brak>", which the tests compare against to pick out elements of one kind.
    QString attr(const QString& n) const
    {
        for (const auto& [k, v] : attributes)
            if (k == n)
                return v;
        return QStringLiteral("<brak>");
    }
};

// Every element of the file, parsed by Qt from the code page's text.
QList<Element> parse(const QByteArray& bytes, QString* error = nullptr)
{
    // The bytes are decoded here rather than by the reader. The XML declaration, with its encoding
    // name, is then cut off so the reader sees only the decoded element text.
    QString text = Windows1250::decode(bytes);
    text.remove(0, text.indexOf(QStringLiteral("?>")) + 2);
    QXmlStreamReader r(text);
    QList<Element> list;
    while (!r.atEnd()) {
        // Only start elements are collected. Text and end tags add nothing, so the list has one
        // entry per element in document order.
        if (r.readNext() == QXmlStreamReader::StartElement) {
            Element e{r.name().toString(), {}};
            for (const QXmlStreamAttribute& a : r.attributes())
                e.attributes.append({a.name().toString(), a.value().toString()});
            list << e;
        }
    }
    // error is cleared on success, so callers can assert that it is empty.
    if (error)
        *error = r.hasError() ? r.errorString() : QString();
    return list;
}

// Validates the file with the external xmllint; an empty result means the tool exited with 0. If
// the tool cannot start or runs past 30 seconds, waitForFinished returns false and a fixed message
// is returned instead of the tool's errors.
QString xmllint(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    if (!p.waitForFinished(30000))
        return QStringLiteral("xmllint nie zakończył się");
    return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAllStandardError());
}

class AccountingExportTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // The seller name and tax number go into the file's seller fields; the export is expected
        // to drop the tax number's dashes (6760000000).
        Settings::setText(QStringLiteral("sprzedawca/nazwa"), QStringLiteral("Wyższa Szkoła Przykładowa"));
        Settings::setText(QStringLiteral("sprzedawca/nip"), QStringLiteral("676-00-00-000"));
        // Every test starts with the default template in place; tests that damage it rewrite it
        // themselves.
        writeTemplate();
    }
    // Output path without extension; the export appends ".xml".
    QString target() { return home() + QStringLiteral("listopad"); }
    // November: a payment with two charges and a payer named with "&" and
    // quotes, printed on the last day in the afternoon; a student's own payment
    // listed by its payment date; a euro payment, one without an invoice and
    // one whose charges do not add up and an interest note, all left out; December's payment
    // outside the period.
    void november()
    {
        // Anna is created first, so Piotr's id is anna + 1, which the recipient and buyer numbers
        // checked below rely on.
        anna = student(QStringLiteral("Anna"), QStringLiteral("Żak"), QStringLiteral("4471"));
        const qint64 piotr = student(QStringLiteral("Piotr \"Pit\""), QStringLiteral("Nowak"), QStringLiteral("4472"));
        const qint64 firm = payer(QStringLiteral("Kowalski & Syn \"Nauka\" <sp. j.>"));
        // Paid and printed on 30 November at 15:20, so the time of day must not push it out of a
        // period ending on that date. Its payer is the firm, which makes the firm the recipient
        // and Anna the buyer.
        lastDay = payment({anna, Money::fromWhole(1500), QDate(2026, 11, 30), QDateTime(QDate(2026, 11, 30), QTime(15, 20)), 1045, firm});
        document(lastDay, 12);
        // The three charges add up to 1000 + 500.50 - 0.50 = 1500.00, equal to the payment. The
        // two charges with the same title share one article, and the charge with a TytulFaktura is
        // named by it.
        charge(anna, lastDay, Money::fromWhole(1000), QStringLiteral("Czesne listopad"), QStringLiteral("Czesne za listopad 2026"));
        charge(anna, lastDay, Money::fromGrosze(50050), QStringLiteral("Opłata za legitymację"));
        // 0.5 zł would be lost if amounts dropped their fraction.
        charge(anna, lastDay, Money::fromGrosze(-50), QStringLiteral("Opłata za legitymację"));
        // No issue time, so it is listed by its payment date, 3 November, which puts it before the
        // last-day payment in the file.
        own = payment({piotr, Money::fromGrosze(25050), QDate(2026, 11, 3)});
        document(own, 3);
        charge(piotr, own, Money::fromGrosze(25050), QStringLiteral("Czesne listopad"), QStringLiteral("Czesne za listopad 2026"));
        // Both the payment and its charge carry lcid 1031, which the export rejects as a non-złoty
        // payment (EUR in the reason).
        euro = payment({piotr, Money::fromWhole(200), QDate(2026, 11, 10), {}, 1031});
        document(euro, 4);
        charge(piotr, euro, Money::fromWhole(200), QStringLiteral("Kurs językowy"), {}, 1031);
        // No document() call, so this payment has no invoice.
        noInvoice = payment({piotr, Money::fromWhole(100), QDate(2026, 11, 11)});
        charge(piotr, noInvoice, Money::fromWhole(100), QStringLiteral("Czesne listopad"));
        // Charges total 200 against a payment of 300.
        short_ = payment({piotr, Money::fromWhole(300), QDate(2026, 11, 12)});
        document(short_, 5);
        charge(piotr, short_, Money::fromWhole(200), QStringLiteral("Czesne listopad"));
        note = payment({piotr, Money::fromWhole(20), QDate(2026, 11, 13)});
        // Status "N" makes its document a note rather than an invoice.
        document(note, 2, QStringLiteral("N"));
        charge(piotr, note, Money::fromWhole(20), QStringLiteral("Odsetki"));
        // Dated 1 December, outside the period, so it is neither exported nor listed as left out:
        // four left-out entries, not five.
        const qint64 december = payment({anna, Money::fromWhole(900), QDate(2026, 12, 1)});
        document(december, 13);
        charge(anna, december, Money::fromWhole(900), QStringLiteral("Czesne grudzień"));
    }
    // Ids kept for the tests: anna is a student id, and the rest are payment IDW values.
    qint64 anna = 0, lastDay = 0, own = 0, euro = 0, noInvoice = 0, short_ = 0, note = 0;
};
}

TEST_F(AccountingExportTest, WritesTheMonthAndListsWhatItLeftOut)
{
    november();
    const AccountingExport e = writeAccountingExport(db(), QDate(2026, 11, 1), QDate(2026, 11, 30), target());
    ASSERT_TRUE(e.failure.isEmpty()) << e.failure.toStdString();
    EXPECT_EQ(e.file, target() + QStringLiteral(".xml"));
    // Only the own payment and the last-day payment qualify: 150000 + 25050 grosze = 175050.
    EXPECT_EQ(e.exported, 2);
    EXPECT_EQ(e.total, Money::fromGrosze(175050));
    ASSERT_EQ(e.leftOut.size(), 4);
    QMap<qint64, QString> reasons;
    // Keyed by payment id so the checks do not depend on the order of leftOut.
    for (const LeftOutPayment& l : e.leftOut)
        reasons.insert(l.idw, l.reason);
    EXPECT_EQ(reasons.value(euro), QStringLiteral("wpłata w walucie innej niż złoty (EUR)"));
    EXPECT_EQ(reasons.value(noInvoice), QStringLiteral("wpłata nie ma faktury"));
    EXPECT_EQ(reasons.value(note), QStringLiteral("dokumentem wpłaty jest nota, nie faktura"));
    // Amounts in reasons use a dot and two decimals, unlike the comma format used in the file.
    EXPECT_EQ(reasons.value(short_), QStringLiteral("suma obciążeń wpłaty (200.00) różni się od jej kwoty (300.00)"));
    // An article is named by the charge's TytulFaktura where one is set, otherwise by its ZaCo.
    // The duplicate legitymacja title gives one article, and left-out payments add none.
    EXPECT_EQ(e.articlesAdded, (QStringList{QStringLiteral("Czesne za listopad 2026"), QStringLiteral("Opłata za legitymację")}));

    QFile f(e.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The returned content is exactly what was written to disk.
    EXPECT_EQ(bytes, e.content);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n<RAKS_R3>"));
    EXPECT_TRUE(bytes.endsWith("</EXPORT></RAKS_R3>"));
    // The template's header, including its attribute names with Polish letters, is copied into the
    // output as code-page bytes.
    EXPECT_TRUE(bytes.contains("SZEROKO\x8C\xC6")) << "the template keeps its code page";
    EXPECT_EQ(xmllint(e.file), QString());
    QString error;
    const QList<Element> elements = parse(bytes, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    // The documents: the student's own payment first (the earlier listing date).
    QList<Element> docs;
    // Documents are told apart from other elements by having a NUMER_DOKUMENTU attribute.
    for (const Element& el : elements)
        if (el.attr(QStringLiteral("NUMER_DOKUMENTU")) != QLatin1String("<brak>"))
            docs << el;
    ASSERT_EQ(docs.size(), 2);
    Money fileTotal;
    // The gross values in the file must sum to the total the export reports.
    for (const Element& d : docs)
        fileTotal += *Money::parse(d.attr(QStringLiteral("WARTOSC_BRUTTO_SPRZEDAZY")));
    EXPECT_EQ(fileTotal, e.total);

    const Element& first = docs[0];
    // 96 attributes, in a fixed order running from ID to ID_MAGAZYNU.
    EXPECT_EQ(first.attributes.size(), 96);
    EXPECT_EQ(first.attributes.first().first, QStringLiteral("ID"));
    EXPECT_EQ(first.attributes.last().first, QStringLiteral("ID_MAGAZYNU"));
    // Double quotes in names are written as single quotes.
    EXPECT_EQ(first.attr(QStringLiteral("NAZWA_PELNA_ODBIORCY")), QStringLiteral("Piotr 'Pit' Nowak"));
    // With no payer, Piotr is both recipient and buyer, numbered 100000 + id and 200000 + id;
    // Piotr's id is anna + 1.
    EXPECT_EQ(first.attr(QStringLiteral("ID_ODBIORCY")), QString::number(100000 + anna + 1));
    EXPECT_EQ(first.attr(QStringLiteral("ID_NABYWCY")), QString::number(200000 + anna + 1));
    EXPECT_EQ(first.attr(QStringLiteral("DATA_WYSTAWIENIA")), QStringLiteral("2026-11-03"));
    // 250.50 is written with a comma and without its trailing zero.
    EXPECT_EQ(first.attr(QStringLiteral("WARTOSC_BRUTTO_ZLOTOWKOWA")), QStringLiteral("250,5"));

    const Element& second = docs[1];
    // ID counts the documents in file order. DATA_DOPISANIA and ZMIENIL repeat the template's
    // export date and exporter, and WYSTAWIL is the document's KtoWys. The firm's "&" and angle
    // brackets come back intact after XML escaping, with only its double quotes turned single.
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("ID"), QStringLiteral("2")},
        {QStringLiteral("MECHANIZM_PODZIELONEJ_PLATNOSCI"), QStringLiteral("0")},
        {QStringLiteral("ZMIENIL"), QStringLiteral("ADMIN")},
        {QStringLiteral("DATA_DOPISANIA"), QStringLiteral("2026-12-14")},
        {QStringLiteral("WYSTAWIL"), QStringLiteral("Jan Kasjer")},
        {QStringLiteral("WARTOSC_BRUTTO_ZLOTOWKOWA"), QStringLiteral("1500")},
        {QStringLiteral("KWOTA_VAT_ZLOTOWKOWA"), QStringLiteral("0")},
        {QStringLiteral("DATA_PLATNOSCI"), QStringLiteral("2026-11-30")},
        {QStringLiteral("DATA_SPRZEDAZY"), QStringLiteral("2026-11-30")},
        {QStringLiteral("NAZWA_WALUTY_DOKUMENTU"), QStringLiteral("polski złoty")},
        {QStringLiteral("KOD_WALUTY_DOKUMENTU"), QStringLiteral("PLN")},
        {QStringLiteral("NAZWA_PELNA_ODBIORCY"), QStringLiteral("Kowalski & Syn 'Nauka' <sp. j.>")},
        {QStringLiteral("ULICA_ODBIORCY"), QStringLiteral("ul. Rynek 1")},
        {QStringLiteral("NAZWA_PELNA_NABYWCY"), QStringLiteral("Anna Żak")},
        {QStringLiteral("ULICA_NABYWCY"), QStringLiteral("ul. Długa 5")},
        {QStringLiteral("KOD_POCZTOWY_NABYWCY"), QStringLiteral("31-100")},
        {QStringLiteral("ID_NABYWCY"), QString::number(200000 + anna)},
        {QStringLiteral("NUMER_DOKUMENTU"), QStringLiteral("12/4471/P/2026")},
        {QStringLiteral("DATA_WYSTAWIENIA"), QStringLiteral("2026-11-30")},
        {QStringLiteral("NIP_SPRZEDAWCY"), QStringLiteral("6760000000")},
        {QStringLiteral("NAZWA_PELNA_SPRZEDAWCY"), QStringLiteral("Wyższa Szkoła Przykładowa")},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(second.attr(name), value) << name.toStdString();

    // The lines of the last-day payment, each naming its article.
    const qint64 tuitionArticle = db().scalar(QStringLiteral("select ida from artsp where opis= :o"), {{QStringLiteral("o"), QStringLiteral("Czesne za listopad 2026")}}).toLongLong();
    QList<Element> lines;
    for (const Element& el : elements)
        if (el.attr(QStringLiteral("NAZWA_WG_PLATNIKA")) != QLatin1String("<brak>"))
            lines << el;
    // One line for Piotr's own payment comes first, then the last-day payment's three charges, so
    // lines[1] to lines[3] are Anna's.
    ASSERT_EQ(lines.size(), 4);
    // UWAGI names the student after a dash.
    EXPECT_EQ(lines[1].attr(QStringLiteral("UWAGI")), QStringLiteral("- Anna Żak"));
    EXPECT_EQ(lines[1].attr(QStringLiteral("NAZWA_WG_PLATNIKA")), QStringLiteral("Czesne za listopad 2026"));
    EXPECT_EQ(lines[1].attr(QStringLiteral("ID_ARTYKULU")), QString::number(tuitionArticle + 100));
    EXPECT_EQ(lines[1].attr(QStringLiteral("INDEKS_ARTYKULU")), QStringLiteral("Opłata MBA"));
    EXPECT_EQ(lines[2].attr(QStringLiteral("WARTOSC_BRUTTO")), QStringLiteral("500,5"));
    // The -0.50 charge keeps both its sign and its fraction.
    EXPECT_EQ(lines[3].attr(QStringLiteral("WARTOSC_BRUTTO")), QStringLiteral("-0,5"));

    // The settlement line follows the last exported payment.
    const Element* settlement = nullptr;
    // The loop keeps the last match. KWOTA of 1500 shows that this settlement line belongs to the
    // last-day payment, the last one exported.
    for (const Element& el : elements)
        if (el.attr(QStringLiteral("TYP_ROZR")) == QLatin1String("N"))
            settlement = &el;
    ASSERT_NE(settlement, nullptr);
    EXPECT_EQ(settlement->attr(QStringLiteral("KWOTA")), QStringLiteral("1500"));
}

TEST_F(AccountingExportTest, ArticlesAreAddedOnceAndReused)
{
    november();
    // The first run adds both articles; the second run, over the same month, must find and reuse
    // them.
    ASSERT_TRUE(writeAccountingExport(db(), QDate(2026, 11, 1), QDate(2026, 11, 30), target()).failure.isEmpty());
    const AccountingExport again = writeAccountingExport(db(), QDate(2026, 11, 1), QDate(2026, 11, 30), target());
    ASSERT_TRUE(again.failure.isEmpty()) << again.failure.toStdString();
    EXPECT_TRUE(again.articlesAdded.isEmpty());
    EXPECT_EQ(listArticles(db()).size(), 2);
    // Titles differing only in case are different articles.
    const EnsuredArticles e = ensureArticles(db(), {QStringLiteral("czesne za listopad 2026")});
    EXPECT_EQ(e.added, QStringList{QStringLiteral("czesne za listopad 2026")});
}

TEST_F(AccountingExportTest, FourProcessesAddEachArticleOnce)
{
    november();
    // Four separate command-line processes export the same month at once, each to its own output
    // name, all racing to add the same two articles.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 4; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->start(QStringLiteral(SOLVARENTA_CLI), {QStringLiteral("--home"), home(), QStringLiteral("export"), QStringLiteral("accounting"),
                                                           QStringLiteral("--from"), QStringLiteral("2026-11-01"), QStringLiteral("--to"),
                                                           QStringLiteral("2026-11-30"), QStringLiteral("--out"), target() + QString::number(i)});
    }
    for (auto& p : runs) {
        // Each run gets up to two minutes, and a failing run's stderr is shown.
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    // Exactly two rows, both distinct: no run inserted an article that another run had already
    // added.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from artsp")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(distinct opis) from artsp")).toInt(), 2);
}

TEST_F(AccountingExportTest, CharactersOutsideTheCodePageBecomeReferencesAndWarnings)
{
    // Ø is outside the code page, while ü and the euro sign in the charge title are inside it.
    const qint64 s = student(QStringLiteral("Jürgen"), QStringLiteral("Ørsted"), QStringLiteral("5001"));
    const qint64 idw = payment({s, Money::fromWhole(10), QDate(2026, 11, 5)});
    document(idw, 1);
    charge(s, idw, Money::fromWhole(10), QStringLiteral("Opłata €"));
    const AccountingExport e = writeAccountingExport(db(), QDate(2026, 11, 1), QDate(2026, 11, 30), target());
    ASSERT_TRUE(e.failure.isEmpty()) << e.failure.toStdString();
    // An unencodable character becomes a decimal numeric character reference, and each one gives a
    // warning naming the character and its code point.
    EXPECT_TRUE(e.content.contains("&#216;rsted")) << e.content.toStdString();
    // The ASCII substitute control character must not appear in place of the character.
    EXPECT_FALSE(e.content.contains('\x1A'));
    ASSERT_EQ(e.warnings.size(), 1);
    EXPECT_TRUE(e.warnings[0].contains(QStringLiteral("Ø (U+00D8)"))) << e.warnings[0].toStdString();
    // ü and € exist in the code page and are written as bytes.
    EXPECT_TRUE(e.content.contains("J\xFCrgen"));
    EXPECT_TRUE(e.content.contains("Op\xB3" "ata \x80"));
    bool found = false;
    // Read back through the XML parser, the reference turns into Ø again.
    for (const Element& el : parse(e.content))
        found = found || el.attr(QStringLiteral("NAZWA_PELNA_ODBIORCY")) == QStringLiteral("Jürgen Ørsted");
    EXPECT_TRUE(found);
}

TEST_F(AccountingExportTest, RefusalsWriteNoFile)
{
    november();
    // Each refusal must return a failure text and leave no .xml file at the given path.
    const auto refused = [&](const QDate& from, const QDate& to, const QString& out) {
        const AccountingExport e = writeAccountingExport(db(), from, to, out);
        EXPECT_FALSE(QFile::exists(out + QStringLiteral(".xml"))) << out.toStdString();
        return e.failure;
    };
    // A start date after the end date is rejected, and the message quotes the start date.
    EXPECT_TRUE(refused(QDate(2026, 11, 30), QDate(2026, 11, 1), target()).startsWith(QStringLiteral("Data początkowa okresu (30.11.2026)")));
    // A period with no payments at all.
    EXPECT_EQ(refused(QDate(2025, 1, 1), QDate(2025, 1, 31), target()), QStringLiteral("W wybranym okresie nie ma wpłat do eksportu."));
    // 10 to 12 November holds only the euro, invoice-less and unbalanced payments, all of them
    // left out, so nothing remains to export.
    EXPECT_EQ(refused(QDate(2026, 11, 10), QDate(2026, 11, 12), target()), QStringLiteral("Żadnej wpłaty okresu nie można wyeksportować."));
    // A folder that does not exist.
    EXPECT_FALSE(refused(QDate(2026, 11, 1), QDate(2026, 11, 30), home() + QStringLiteral("nie/ma/takiego")).isEmpty());
    // The article count is taken before the id-collision refusal, to show that this refusal adds
    // no article.
    const int articles = db().scalar(QStringLiteral("select count(*) from artsp")).toInt();

    // A student id of 100000 would share its contact number with another role's.
    db().exec(QStringLiteral("update wplaty set idplatnika=0 where IDW= :w"), {{QStringLiteral("w"), lastDay}});
    const qint64 big = 100000;
    // Both the student row and her payments move to the new id, so the payments still point at
    // her.
    db().exec(QStringLiteral("update studenci set ID= :b where ID= :a"), {{QStringLiteral("b"), big}, {QStringLiteral("a"), anna}});
    db().exec(QStringLiteral("update wplaty set IDStudenta= :b where IDStudenta= :a"), {{QStringLiteral("b"), big}, {QStringLiteral("a"), anna}});
    EXPECT_TRUE(refused(QDate(2026, 11, 1), QDate(2026, 11, 30), target()).contains(QStringLiteral("student 100000")));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from artsp")).toInt(), articles) << "refused before any article is added";
}

TEST_F(AccountingExportTest, TemplateMissingOrDamaged)
{
    november();
    // Each damaged template must be rejected with a message containing the given fragment: no XML
    // declaration, an encoding other than Windows-1250, malformed XML, and a template that already
    // holds the invoice section the export adds.
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {"<RAKS_R3><EXPORT>", QStringLiteral("nie zaczyna się deklaracją XML")},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><RAKS_R3><EXPORT>", QStringLiteral("kodowanie ISO-8859-2 nie jest obsługiwane")},
        {"<?xml version=\"1.0\" encoding=\"Windows-1250\"?><RAKS_R3><EXPORT><METADANE>", QStringLiteral("niepoprawny XML")},
        {"<?xml version=\"1.0\" encoding=\"Windows-1250\"?><RAKS_R3><EXPORT><FAKTURY_SPRZEDAZY>", QStringLiteral("zawiera już sekcję")},
    };
    for (const auto& [bytes, message] : cases) {
        // The bytes are written as given, not re-encoded.
        writeTemplate(bytes);
        const AccountingExport e = writeAccountingExport(db(), QDate(2026, 11, 1), QDate(2026, 11, 30), target());
        EXPECT_TRUE(e.failure.contains(message)) << e.failure.toStdString();
        EXPECT_FALSE(QFile::exists(target() + QStringLiteral(".xml")));
    }
    // With the template file gone, the export reports it missing.
    QFile::remove(home() + QStringLiteral("xml1.dat"));
    EXPECT_TRUE(writeAccountingExport(db(), QDate(2026, 11, 1), QDate(2026, 11, 30), target()).failure.startsWith(QStringLiteral("Brak pliku szablonu")));
}

// exportAmount writes a comma and drops trailing zeros, and drops the comma too for whole amounts.
// It keeps up to four decimal places, since Money::fromUnits counts ten-thousandths: 12345 units
// is 1,2345.
TEST(ExportAmount, PlainDecimalComma)
{
    EXPECT_EQ(exportAmount(Money::fromWhole(1500)), QStringLiteral("1500"));
    EXPECT_EQ(exportAmount(Money::fromGrosze(25050)), QStringLiteral("250,5"));
    EXPECT_EQ(exportAmount(Money::fromUnits(12345)), QStringLiteral("1,2345"));
    EXPECT_EQ(exportAmount(Money::fromGrosze(-5)), QStringLiteral("-0,05"));
    EXPECT_EQ(exportAmount(Money()), QStringLiteral("0"));
}
