#include "core/data/settings.h"
#include "core/payouts/payout_batch.h"
#include "support/file_bytes.h"
#include "support/test_database.h"

#include <QFile>

namespace {
const QString konto = QStringLiteral("60 1020 1026 0000 0422 7020 1111");

class PayoutBatchTest : public DatabaseTest {
protected:
    TransferRow transfer(const QString& odbiorca, qint64 grosze)
    {
        return {0, QStringLiteral("2026-12-14"), Money::fromGrosze(grosze), odbiorca, QStringLiteral("61109010140000071219812874"), konto,
                QStringLiteral("Stypendium za grudzień")};
    }
    PayoutBatch batch(const QString& kto = QStringLiteral("Anna Kwiatkowska")) { return PayoutBatch(db(), kto); }
    QList<TransferRow> fill()
    {
        QList<TransferRow> rows = {transfer(QStringLiteral("Łucja Gęślak"), 125000), transfer(QStringLiteral("Jan Żak"), 1)};
        PayoutBatch b = batch();
        for (TransferRow& row : rows)
            EXPECT_EQ(b.add(row), QString());
        return rows;
    }
};

TEST_F(PayoutBatchTest, EachUserSeesAndChangesOnlyHisOwnRows)
{
    const QList<TransferRow> mine = fill();
    TransferRow other = transfer(QStringLiteral("Ewa Nowak"), 500);
    EXPECT_EQ(batch(QStringLiteral("Ewa Nowak")).add(other), QString());
    EXPECT_EQ(batch().rows(), mine);
    EXPECT_FALSE(batch().remove(other.id));
    other.kwota = Money::fromGrosze(1);
    EXPECT_FALSE(batch().change(other).isEmpty());
    EXPECT_EQ(batch(QStringLiteral("Ewa Nowak")).row(other.id)->kwota, Money::fromGrosze(500));

    TransferRow changed = mine[1];
    changed.tytul = QStringLiteral("Zapomoga");
    EXPECT_EQ(batch().change(changed), QString());
    EXPECT_EQ(batch().row(changed.id), changed);
    EXPECT_TRUE(batch().remove(mine[0].id));
    EXPECT_EQ(batch().rows(), QList<TransferRow>{changed});
}

TEST_F(PayoutBatchTest, AmountsTheBankCannotPayAreRefusedAtEntry)
{
    for (const Money& amount : {Money(), Money::fromGrosze(-100), Money::fromUnits(10001)}) {
        TransferRow row = transfer(QStringLiteral("Jan Żak"), 0);
        row.kwota = amount;
        EXPECT_TRUE(batch().add(row).startsWith(QStringLiteral("Nieprawidłowa kwota przelewu"))) << amount.toDecimalString().toStdString();
    }
    const QList<TransferRow> rows = fill();
    TransferRow row = rows[0];
    row.kwota = Money();
    EXPECT_FALSE(batch().change(row).isEmpty());
    EXPECT_EQ(batch().rows(), rows);
}

TEST_F(PayoutBatchTest, ExportWritesTheWholeBatchAgainAndAgain)
{
    const QList<TransferRow> rows = fill();
    const PayoutBatch::Export first = batch().exportFile(home() + QStringLiteral("przelewy.txt"), QStringLiteral("Uczelnia"));
    ASSERT_EQ(first.error, QString());
    EXPECT_EQ(first.path, home() + QStringLiteral("przelewy.dat"));
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(first.total, Money::fromGrosze(125001));
    EXPECT_EQ(fileBytes(first.path), TransferFile::fileBytes(rows, QStringLiteral("Uczelnia")));
    // Nothing is marked: the same batch goes out again, with the same figures.
    const PayoutBatch::Export second = batch().exportFile(first.path, QStringLiteral("Uczelnia"));
    EXPECT_EQ(second.count, 2);
    EXPECT_EQ(second.total, first.total);

    // Another ordering account for this file only.
    const PayoutBatch::Export moved = batch().exportFile(home() + QStringLiteral("inne"), QStringLiteral("Uczelnia"),
                                                         QStringLiteral("94124000013101000000000001"));
    ASSERT_EQ(moved.error, QString());
    EXPECT_TRUE(fileBytes(moved.path).contains(",\"94124000013101000000000001\",\"61109010140000071219812874\""));
    EXPECT_EQ(batch().rows(), rows);
}

TEST_F(PayoutBatchTest, ExportIsRefusedWhileAnyRowIsUnfitAndLeavesTheOldFile)
{
    const QString target = home() + QStringLiteral("przelewy.dat");
    EXPECT_FALSE(batch().exportFile(target, QStringLiteral("Uczelnia")).error.isEmpty());
    EXPECT_FALSE(QFile::exists(target));

    fill();
    writeBytes(target, "poprzedni plik");
    TransferRow bad = transfer(QStringLiteral("Firma \"X\""), 100);
    bad.rachunekO = QStringLiteral("12 3456");
    batch().add(bad);
    const PayoutBatch::Export refused = batch().exportFile(target, QStringLiteral("Uczelnia"));
    EXPECT_TRUE(refused.error.contains(QStringLiteral("Wiersz 3 (Firma \"X\"): cudzysłów w polu Odbiorca; nieprawidłowy rachunek odbiorcy")))
        << refused.error.toStdString();
    EXPECT_EQ(refused.count, 0);
    EXPECT_EQ(fileBytes(target), QByteArray("poprzedni plik"));
    EXPECT_TRUE(batch().exportFile(target, QString()).error.contains(QStringLiteral("Zleceniodawca: brak nazwy")));
}

TEST_F(PayoutBatchTest, OpeningAFileReplacesTheBatchOnlyWhenEveryLineIsGood)
{
    const QList<TransferRow> rows = fill();
    const QString file = home() + QStringLiteral("paczka.dat");
    ASSERT_EQ(batch().exportFile(file, QStringLiteral("Uczelnia")).error, QString());
    const QByteArray good = fileBytes(file);

    // Someone else's row and a third line that breaks off: nothing changes.
    TransferRow other = transfer(QStringLiteral("Ewa Nowak"), 700);
    batch(QStringLiteral("Ewa Nowak")).add(other);
    batch().remove(rows[1].id);
    writeBytes(file, good + "110,20261214,100,,,\"6010\r\n");
    EXPECT_TRUE(batch().open(file).startsWith(QStringLiteral("Wiersz 3:")));
    EXPECT_EQ(batch().rows().size(), 1);

    writeBytes(file, good);
    int count = 0;
    EXPECT_EQ(batch().open(file, &count), QString());
    EXPECT_EQ(count, 2);
    const QList<TransferRow> back = batch().rows();
    ASSERT_EQ(back.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].kwota, rows[i].kwota);
        EXPECT_EQ(back[i].odbiorca, rows[i].odbiorca);
        EXPECT_EQ(back[i].tytul, rows[i].tytul);
        EXPECT_EQ(back[i].data, rows[i].data);
        EXPECT_EQ(TransferFile::accountDigits(back[i].rachunekN), TransferFile::accountDigits(konto));
    }
    EXPECT_EQ(batch(QStringLiteral("Ewa Nowak")).rows().size(), 1);
}

TEST_F(PayoutBatchTest, ImportTakesTheConfiguredAccountAndTodayAndKeepsTheBatchOnABadLine)
{
    fill();
    Settings::setText(QStringLiteral("przelewy/konto"), konto);
    const QString file = home() + QStringLiteral("lista.csv");
    writeBytes(file, "Anna;Nowak;94124000013101000000000001;1 250,00 z\xB3\r\nJan;Kowalski;94124000013101000000000001;x\r\n");
    EXPECT_TRUE(batch().importPayees(file, QStringLiteral("Stypendium")).startsWith(QStringLiteral("Wiersz 2: nieczytelna kwota")));
    EXPECT_EQ(batch().rows().size(), 2);

    writeBytes(file, "Anna;Nowak;94124000013101000000000001;1 250,00 z\xB3\r\n");
    EXPECT_EQ(batch().importPayees(file, QStringLiteral("Stypendium")), QString());
    EXPECT_EQ(batch().rows(), (QList<TransferRow>{{batch().rows().value(0).id, fixedToday().toString(Qt::ISODate), Money::fromWhole(1250),
                                                   QStringLiteral("Anna Nowak"), QStringLiteral("94124000013101000000000001"), konto,
                                                   QStringLiteral("Stypendium")}}));
}

TEST_F(PayoutBatchTest, OrderingAccountIsRememberedInBgkDat)
{
    EXPECT_EQ(PayoutSettings::orderingAccount(), QString());
    PayoutSettings::rememberOrderingAccount(konto);
    PayoutSettings::rememberOrderingAccount(QString());
    EXPECT_EQ(PayoutSettings::orderingAccount(), konto);
    EXPECT_TRUE(fileBytes(PayoutSettings::bgkFilePath()).contains("[Konto]"));
    // Without its own setting, the import orders from the account last used.
    EXPECT_EQ(PayoutSettings::scholarshipAccount(), konto);
}

TEST_F(PayoutBatchTest, PayeeOfAStudentAndOfTheNewestRecordOfAnAlbumNumber)
{
    db().exec(QStringLiteral("insert into studenci (Imie, Nazwisko, NumerAlbumu, KontoBankowe) values ('Jan', 'Żak', '123', '11'), "
                             "('Jan', 'Żak-Nowy', '123', '22')"));
    const qint64 first = db().scalar(QStringLiteral("select min(ID) from studenci")).toLongLong();
    EXPECT_EQ(payeeOfStudent(db(), first)->odbiorca, QStringLiteral("Jan Żak"));
    EXPECT_EQ(payeeOfAlbum(db(), QStringLiteral("123"))->rachunek, QStringLiteral("22"));
    EXPECT_FALSE(payeeOfAlbum(db(), QStringLiteral("999")));
}
}
