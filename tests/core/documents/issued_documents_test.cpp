/*
 * Tests the issued-documents list, its stored party texts and number search, and the proforma
 * list, over data built with DocumentFixture plus a proforma helper. Each list call takes a date
 * range and either a payment-term switch and number filter or a paid/unpaid choice for proformas.
 * It returns rows ordered newest first together with totals per lcid, and locateByNumber searches
 * those rows.
 */
#include "core/documents/issued_documents.h"
#include "core/documents/document_fixture.h"

namespace {
class IssuedDocumentsTest : public DocumentFixture {
protected:
    // Inserts a proforma with the full number "<numer>/PRO/2026" and a fixed Warszawa address;
    // buyer supplies the name used in the payer text.
    qint64 proforma(qint64 studentId, int numer, const QDate& date, const Money& value, bool paid, const QString& buyer = {})
    {
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into FakturaPro (idstudenta, numer, numerFull, Wartosc, Data, Zaplacona, lcid, "
                                                                 "Nazwa, Adres, Kod, Miasto) values (:s, :n, :f, :w, :d, :z, 1045, :b, 'ul. Polna 2', "
                                                                 "'00-950', 'Warszawa')"),
                                                  QStringLiteral("idfp")));
        q.bind({{QStringLiteral("s"), studentId},
                {QStringLiteral("n"), numer},
                {QStringLiteral("f"), QStringLiteral("%1/PRO/2026").arg(numer)},
                {QStringLiteral("w"), value},
                {QStringLiteral("d"), date},
                {QStringLiteral("z"), paid},
                {QStringLiteral("b"), buyer}})
            .exec();
        return q.insertedKey();
    }
};
}

TEST_F(IssuedDocumentsTest, ListsThePeriodWithItsLastDayAndCountsCorrectionsOnce)
{
    const qint64 anna = student(QStringLiteral("Anna"), QStringLiteral("Żak"), QStringLiteral("4471"));
    const qint64 firm = payer(QStringLiteral("Kowalski & Syn"));
    const qint64 first = payment({anna, Money::fromWhole(1000), QDate(2026, 1, 10), {}, 1045, firm});
    document(first, 125);
    const qint64 corrected = payment({anna, Money::fromWhole(800), QDate(2026, 12, 31)});
    document(corrected, 12);
    // Printed on the last day of the year in the afternoon.
    db().exec(QStringLiteral("update faktury set data= :d where IDWplaty= :w"),
              {{QStringLiteral("d"), QDateTime(QDate(2026, 12, 31), QTime(16, 45))}, {QStringLiteral("w"), corrected}});
    // The time was set before this correction is added, because the update matches every document
    // of the payment. The correction's KwotaKor of -200 is its value in the list.
    document(corrected, 3, QStringLiteral("K"), QDate(2026, 12, 31), Money::fromWhole(-200));
    const qint64 euro = payment({anna, Money::fromWhole(50), QDate(2026, 6, 1), {}, 1031});
    document(euro, 40);
    // 1 January 2027, just after the range.
    const qint64 nextYear = payment({anna, Money::fromWhole(70), QDate(2027, 1, 1)});
    document(nextYear, 1);

    const IssuedDocumentList list = listIssuedDocuments(db(), {QDate(2026, 1, 1), QDate(2026, 12, 31), false, {}});
    ASSERT_EQ(list.rows.size(), 4);
    QStringList numbers;
    for (const IssuedDocumentRow& r : list.rows)
        numbers << r.fullNumber;
    // Newest first: the two 31 December documents, the corrected invoice before its correction,
    // then June, then January.
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("12/4471/P/2026"), QStringLiteral("3/K/4471/P/2026"), QStringLiteral("40/4471/P/2026"),
                                    QStringLiteral("125/4471/P/2026")}));
    EXPECT_EQ(list.rows[1].kwota, Money::fromWhole(-200));
    // The lcid 1045 total is 1000 + 800 - 200 = 1600: the correction contributes only its -200,
    // and the 2027 payment is outside the range.
    EXPECT_EQ(list.totals.value(1045), Money::fromWhole(1600));
    EXPECT_EQ(list.totals.value(1031), Money::fromWhole(50));
    EXPECT_EQ(totalsCaption(list.totals).left(6), QStringLiteral("Suma: "));

    // Party texts: the student's line, the payer's line, "-" where none.
    const IssuedDocumentRow& paid = list.rows[3];
    EXPECT_EQ(paid.student, QStringLiteral("Żak Anna, ul. Długa 5, 31-100 Kraków"));
    EXPECT_EQ(paid.platnik, QStringLiteral("Kowalski & Syn, ul. Rynek 1, 30-001 Kraków"));
    // No recipient, so "-".
    EXPECT_EQ(paid.odbiorca, QStringLiteral("-"));
    // Stored, and a stored text is not rewritten.
    db().exec(QStringLiteral("update faktury set Student='ręcznie' where IDWplaty= :w"), {{QStringLiteral("w"), first}});
    // Returns how many documents had texts written; none is empty here, so 0, and the manual text
    // is kept.
    EXPECT_EQ(fillDocumentPartyTexts(db(), QDate(2026, 1, 1), QDate(2026, 12, 31)), 0);
    EXPECT_EQ(listIssuedDocuments(db(), {QDate(2026, 1, 1), QDate(2026, 12, 31), false, {}}).rows[3].student, QStringLiteral("ręcznie"));
    // Emptied by a change of the payer, written afresh.
    db().exec(QStringLiteral("update faktury set Platnik=null where IDWplaty= :w"), {{QStringLiteral("w"), first}});
    // Only the one emptied payer text is written again.
    EXPECT_EQ(fillDocumentPartyTexts(db(), QDate(2026, 1, 1), QDate(2026, 12, 31)), 1);

    // The search goes to the first listed number that begins with the text.
    EXPECT_EQ(locateByNumber(list.rows, QStringLiteral("12")), 0);
    EXPECT_EQ(locateByNumber(list.rows, QStringLiteral("125")), 3);
    EXPECT_EQ(locateByNumber(list.rows, QStringLiteral("9")), -1);
    const IssuedDocumentList filtered = listIssuedDocuments(db(), {QDate(2026, 1, 1), QDate(2026, 12, 31), false, QStringLiteral("12")});
    // The filter keeps 12/4471/P/2026 and 125/4471/P/2026; 3/K/... does not start with 12.
    EXPECT_EQ(filtered.rows.size(), 2);

    // Only documents with a payment term.
    db().exec(QStringLiteral("update wplaty set zterminem=1 where IDW= :w"), {{QStringLiteral("w"), euro}});
    // Only the euro payment has zterminem set.
    EXPECT_EQ(listIssuedDocuments(db(), {QDate(2026, 1, 1), QDate(2026, 12, 31), true, {}}).rows.size(), 1);
}

TEST_F(IssuedDocumentsTest, ProformaSwitchHidesThePaidOnes)
{
    const qint64 anna = student(QStringLiteral("Anna"), QStringLiteral("Żak"), QStringLiteral("4471"));
    proforma(anna, 1, QDate(2026, 3, 1), Money::fromWhole(100), true, QStringLiteral("Firma \"Alfa\""));
    proforma(anna, 2, QDate(2026, 3, 5), Money::fromWhole(200), false);
    proforma(anna, 3, QDate(2026, 12, 31), Money::fromWhole(300), false);

    const ProformaList unpaid = listProformas(db(), QDate(2026, 1, 1), QDate(2026, 12, 31), ProformaPaid::Unpaid);
    // The unpaid proformas are 2 and 3, with 3 (31 December) first; the range's last day is
    // included.
    ASSERT_EQ(unpaid.rows.size(), 2);
    EXPECT_EQ(unpaid.rows[0].numer, 3);
    EXPECT_FALSE(unpaid.rows[0].zaplacona);
    EXPECT_EQ(unpaid.totals.value(1045), Money::fromWhole(500));
    const ProformaList paid = listProformas(db(), QDate(2026, 1, 1), QDate(2026, 12, 31), ProformaPaid::Paid);
    ASSERT_EQ(paid.rows.size(), 1);
    // The proforma's buyer name keeps its double quotes in the payer text, followed by the
    // proforma's own address.
    EXPECT_EQ(paid.rows[0].platnik, QStringLiteral("Firma \"Alfa\", ul. Polna 2, 00-950 Warszawa"));
    EXPECT_EQ(paid.rows[0].odbiorca, QStringLiteral("-"));
    EXPECT_EQ(paid.rows[0].student, QStringLiteral("Żak Anna, ul. Długa 5, 31-100 Kraków"));
    EXPECT_EQ(listProformas(db(), QDate(2026, 1, 1), QDate(2026, 12, 31), ProformaPaid::All).rows.size(), 3);
    // Number 2 is the second unpaid row.
    EXPECT_EQ(locateByNumber(unpaid.rows, QStringLiteral("2")), 1);
}
