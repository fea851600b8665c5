#include "core/payouts/transfer_file.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {
const QString titleOf140 = QStringLiteral("Stypendium rektora za semestr zimowy 2026/2027, decyzja nr 17/2026, wypłata w grudniu; "
                                          "prosimy o kontakt z kwesturą w razie pytań. Żółć!!!!!");

QList<TransferRow> fixtureBatch()
{
    return {
        {0, QStringLiteral("2026-12-14"), Money::fromGrosze(1), QStringLiteral("Łucja Źdźbło-Gęślak"),
         QStringLiteral("PL61 1090 1014 0000 0712 1981 2874"), QStringLiteral("60102010260000042270201111"), titleOf140},
        {0, QStringLiteral("2026-12-15"), Money::fromGrosze(1234567), QStringLiteral("Jan Kowalski, ul. Długa 5"),
         QStringLiteral("94124000013101000000000001"), QStringLiteral("60 1020 1026 0000 0422 7020 1111"), QStringLiteral("Stypendium socjalne")},
    };
}

// The expected records, written out byte by byte: Windows-1250 letters and
// CR LF whatever the platform.
const QByteArray golden =
    "110,20261214,1,,,\"60102010260000042270201111\",\"61109010140000071219812874\",\"Uczelnia \xA3\xF3""d\x9F\",\"\xA3ucja "
    "\x8F""d\x9F""b\xB3o-G\xEA\x9Clak\",,,\"Stypendium rektora za semestr zimow|y 2026/2027, decyzja nr 17/2026, wy|p\xB3""ata w "
    "grudniu; prosimy o kontakt |z kwestur\xB9 w razie pyta\xF1. \xAF\xF3\xB3\xE6!!!!!\",\"\",\"\",\"\",\"\",\"\" \r\n"
    "110,20261215,1234567,,,\"60102010260000042270201111\",\"94124000013101000000000001\",\"Uczelnia \xA3\xF3""d\x9F\",\"Jan Kowalski, "
    "ul. D\xB3uga 5\",,,\"Stypendium socjalne\",\"\",\"\",\"\",\"\",\"\" \r\n";

TEST(TransferFileTest, GoldenFileAndItsReadingBack)
{
    ASSERT_EQ(titleOf140.size(), 140);
    const QList<TransferRow> batch = fixtureBatch();
    for (const TransferRow& row : batch)
        EXPECT_TRUE(TransferFile::rowProblems(row).isEmpty()) << TransferFile::rowProblems(row).join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(TransferFile::fileBytes(batch, QStringLiteral("Uczelnia Łódź")), golden);

    const TransferFile::ReadResult back = TransferFile::readTransferFile(golden);
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    ASSERT_EQ(back.rows.size(), batch.size());
    for (int i = 0; i < batch.size(); ++i) {
        TransferRow expected = batch[i];
        // The file carries the accounts as the bank takes them: 26 digits.
        expected.rachunekO = TransferFile::accountDigits(expected.rachunekO);
        expected.rachunekN = TransferFile::accountDigits(expected.rachunekN);
        EXPECT_EQ(back.rows[i], expected) << i;
    }
    // The same from a file that went through an editor saving UTF-8 with LF.
    const QString asText = TransferFile::decode(golden);
    const TransferFile::ReadResult utf8 = TransferFile::readTransferFile(QString(asText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8());
    ASSERT_TRUE(utf8.ok()) << utf8.error.toStdString();
    EXPECT_EQ(utf8.rows, back.rows);
}

TEST(TransferFileTest, RecordFieldsAndTitlePieces)
{
    const TransferRow row{0, QStringLiteral("2026-03-01"), Money::parse(u"1234.56").value(), QStringLiteral("Anna Nowak"),
                          QStringLiteral("61109010140000071219812874"), QStringLiteral("60102010260000042270201111"), QString(80, QLatin1Char('x'))};
    const QString record = TransferFile::record(row, QStringLiteral("U"));
    EXPECT_TRUE(record.startsWith(QStringLiteral("110,20260301,123456,,,\""))) << record.toStdString();
    EXPECT_TRUE(record.endsWith(QStringLiteral("\"") + QString(35, QLatin1Char('x')) + QLatin1Char('|') + QString(35, QLatin1Char('x')) +
                                QLatin1Char('|') + QString(10, QLatin1Char('x')) + QStringLiteral("\",\"\",\"\",\"\",\"\",\"\" ")));
    // A title cut elsewhere into short lines keeps its words apart when read back.
    QString foreign = record;
    foreign.replace(TransferFile::cutTitle(row.tytul), QStringLiteral("Stypendium|za maj"));
    const TransferFile::ReadResult read = TransferFile::readTransferFile(foreign.toUtf8());
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.rows.value(0).tytul, QStringLiteral("Stypendium za maj"));
}

TEST(TransferFileTest, RowsTheBankWouldRejectAreNamed)
{
    const TransferRow good = fixtureBatch().at(1);
    struct Case {
        const char* what;
        std::function<void(TransferRow&)> spoil;
        const char* problem;
    };
    const Case cases[] = {
        {"zero", [](TransferRow& r) { r.kwota = Money(); }, "kwota musi być większa od zera"},
        {"negative", [](TransferRow& r) { r.kwota = Money::fromGrosze(-5); }, "kwota musi być większa od zera"},
        {"fraction of a grosz", [](TransferRow& r) { r.kwota = Money::fromUnits(12345); }, "ułamkiem grosza"},
        {"bad account", [](TransferRow& r) { r.rachunekO = QStringLiteral("61109010140000071219812875"); }, "nieprawidłowy rachunek odbiorcy"},
        {"no ordering account", [](TransferRow& r) { r.rachunekN.clear(); }, "nieprawidłowy rachunek nadawcy"},
        {"empty recipient", [](TransferRow& r) { r.odbiorca = QStringLiteral("  "); }, "brak odbiorcy"},
        {"empty title", [](TransferRow& r) { r.tytul.clear(); }, "brak tytułu"},
        {"title of 141", [](TransferRow& r) { r.tytul = QString(141, QLatin1Char('a')); }, "tytuł ma 141 znaków"},
        {"bar in title", [](TransferRow& r) { r.tytul = QStringLiteral("a|b"); }, "znak | w tytule"},
        {"quote", [](TransferRow& r) { r.odbiorca = QStringLiteral("Firma \"Ala\""); }, "cudzysłów w polu Odbiorca"},
        {"outside the code page", [](TransferRow& r) { r.tytul = QStringLiteral("Stypendium €uro ✓"); }, "spoza strony kodowej"},
        {"line break", [](TransferRow& r) { r.tytul = QStringLiteral("a\nb"); }, "znak sterujący"},
        {"date", [](TransferRow& r) { r.data = QStringLiteral("2026-02-30"); }, "nieprawidłowa data"},
    };
    for (const Case& c : cases) {
        TransferRow row = good;
        c.spoil(row);
        const QString problems = TransferFile::rowProblems(row).join(QLatin1Char(';'));
        EXPECT_TRUE(problems.contains(QString::fromUtf8(c.problem))) << c.what << ": " << problems.toStdString();
    }
    EXPECT_FALSE(TransferFile::orderingNameProblems(QString()).isEmpty());
}

TEST(TransferFileTest, BadTransferFilesAreRefusedWholeWithTheLine)
{
    const QByteArray first = golden.left(golden.indexOf("\r\n") + 2);
    struct Case {
        QByteArray second;
        const char* error;
    };
    const Case cases[] = {
        {"110,20261214,1,,,\"60102010260000042270201111\"\r\n", "Wiersz 2: 6 pól zamiast 17"},
        {QByteArray(golden.mid(first.size())).replace("1234567", "12,5"), "Wiersz 2: 18 pól"},
        {QByteArray(golden.mid(first.size())).replace("1234567", "-5"), "Wiersz 2: nieczytelna kwota „-5”"},
        {QByteArray(golden.mid(first.size())).replace("1234567", "0"), "Wiersz 2: kwota musi być większa od zera"},
        {QByteArray(golden.mid(first.size())).replace("20261215", "20261315"), "Wiersz 2: nieprawidłowa data"},
        {QByteArray(golden.mid(first.size())).replace("110,", "120,"), "Wiersz 2: rekord „120”"},
    };
    for (const Case& c : cases) {
        const TransferFile::ReadResult read = TransferFile::readTransferFile(first + c.second);
        EXPECT_TRUE(read.rows.isEmpty());
        EXPECT_TRUE(read.error.startsWith(QString::fromUtf8(c.error))) << read.error.toStdString();
    }
    EXPECT_FALSE(TransferFile::readTransferFile("\r\n").ok());
}

TEST(TransferFileTest, PayeeListsInEitherEncodingAndLineEnd)
{
    const QString account = QStringLiteral("61109010140000071219812874");
    const QString text = QStringLiteral("Łucja;Gęślak;PL61 1090 1014 0000 0712 1981 2874;1 250,00 zł\n"
                                        "\"Jan, junior\";Żak;94124000013101000000000001;\"12,5\";\n\n");
    QByteArray cp1250 = QByteArray("\xA3ucja;G\xEA\x9Clak;PL61 1090 1014 0000 0712 1981 2874;1 250,00 z\xB3\r\n"
                                   "\"Jan, junior\";\xAF""ak;94124000013101000000000001;\"12,5\";\r\n");
    for (const QByteArray& bytes : {text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(), cp1250}) {
        const TransferFile::ReadResult read = TransferFile::readPayeeList(bytes, QStringLiteral("2026-12-14"), account, QStringLiteral("Stypendium"));
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        ASSERT_EQ(read.rows.size(), 2);
        EXPECT_EQ(read.rows[0], (TransferRow{0, QStringLiteral("2026-12-14"), Money::fromWhole(1250), QStringLiteral("Łucja Gęślak"),
                                             QStringLiteral("PL61 1090 1014 0000 0712 1981 2874"), account, QStringLiteral("Stypendium")}));
        EXPECT_EQ(read.rows[1].odbiorca, QStringLiteral("Jan, junior Żak"));
        EXPECT_EQ(read.rows[1].kwota, Money::fromGrosze(1250));
    }
}

TEST(TransferFileTest, BadPayeeListsAreRefusedWholeWithTheLine)
{
    const QString account = QStringLiteral("61109010140000071219812874");
    const QByteArray good = "Anna;Nowak;94124000013101000000000001;100\n";
    struct Case {
        QByteArray second;
        const char* error;
    };
    const Case cases[] = {
        {"Jan;Kowalski;94124000013101000000000001\n", "Wiersz 2: 3 pól zamiast 4"},
        {"Jan;Kowalski;94124000013101000000000001;sto\n", "Wiersz 2: nieczytelna kwota „sto”"},
        {"Jan;Kowalski;94124000013101000000000001;0,00 zł\n", "Wiersz 2: kwota musi być większa od zera"},
        {"Jan;Kowalski;94124000013101000000000001;10,005\n", "Wiersz 2: kwota z ułamkiem grosza"},
        {"Jan;Kowalski;9412400001310100000000000;10\n", "Wiersz 2: nieprawidłowy rachunek odbiorcy"},
        {"anna;NOWAK;94 1240 0001 3101 0000 0000 0001;50\n", "Wiersz 2: ten sam odbiorca i rachunek co w wierszu 1"},
    };
    for (const Case& c : cases) {
        const TransferFile::ReadResult read = TransferFile::readPayeeList(good + c.second, QStringLiteral("2026-12-14"), account, QString());
        EXPECT_TRUE(read.rows.isEmpty());
        EXPECT_TRUE(read.error.startsWith(QString::fromUtf8(c.error))) << read.error.toStdString();
    }
    EXPECT_FALSE(TransferFile::readPayeeList(good, QStringLiteral("2026-12-14"), QString(), QString()).ok());
    EXPECT_FALSE(TransferFile::readPayeeList(good, QStringLiteral("2026-12-14"), account, QString(141, QLatin1Char('t'))).ok());
}
}
