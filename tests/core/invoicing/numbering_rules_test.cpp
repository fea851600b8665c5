// The rules of document numbers over plain values.
#include "core/invoicing/document_kinds.h"
#include "core/invoicing/numbering_rules.h"

#include <gtest/gtest.h>

TEST(NumberingRules, TypedNumbers)
{
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0}, {"12", 12}, {"007", 7}, {"2147483647", 2147483647},
        {"", std::nullopt}, {"abc", std::nullopt}, {"-1", std::nullopt}, {" 12", std::nullopt}, {"12 ", std::nullopt},
        {"12a", std::nullopt}, {"2147483648", std::nullopt}, {"99999999999", std::nullopt}, {"+5", std::nullopt}, {"1,5", std::nullopt},
    };
    // Only plain digits within int range parse, and leading zeros are allowed. Signs, spaces,
    // commas, letters, empty text and 2147483648 give nullopt.
    for (const auto& c : cases)
        EXPECT_EQ(parseDocumentNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumberingRules, ProposalAndFirstFree)
{
    // The result is the higher of the last issued number and the reservation, plus one. So 10 and
    // 12 give 13, while the older reservation 4 leaves 10 + 1 = 11.
    EXPECT_EQ(proposedNumber(0, std::nullopt), 1);
    EXPECT_EQ(proposedNumber(7, std::nullopt), 8);
    EXPECT_EQ(proposedNumber(10, 12), 13); // the waiting room holds 11 and 12
    EXPECT_EQ(proposedNumber(10, 11), 12);
    EXPECT_EQ(proposedNumber(10, 4), 11); // an old reservation does not hold the series back

    // Counting up from the given number, the first number not held is returned. From 10, both 11
    // and 12 are held, giving 13; from 13, 14 is free before 15 is reached.
    const QSet<int> held = {11, 12, 15};
    auto inWaitingRoom = [&](int n) { return held.contains(n); };
    EXPECT_EQ(firstFreeNumber(10, inWaitingRoom), 13);
    EXPECT_EQ(firstFreeNumber(13, inWaitingRoom), 14);
    EXPECT_EQ(firstFreeNumber(0, inWaitingRoom), 1);
}

TEST(NumberingRules, WarningPrecedence)
{
    // Precedence runs closed month, then exists, then too big, then held; an empty result means
    // the number may be used.
    EXPECT_EQ(numberWarning({}), QString());
    EXPECT_EQ(numberWarning({.exists = true, .tooBig = true, .inWaitingRoom = true}), numberExistsMessage);
    EXPECT_EQ(numberWarning({.tooBig = true, .inWaitingRoom = true}), numberTooBigMessage);
    EXPECT_EQ(numberWarning({.inWaitingRoom = true}), numberHeldMessage);
    EXPECT_EQ(numberWarning({.exists = true, .monthClosed = true}), monthClosedMessage);
}

TEST(NumberingRules, FullNumbersAndDisplay)
{
    // The full number joins number, kind mark (none for an invoice, N for a note, NK for a note
    // correction), album, P and year.
    EXPECT_EQ(fullNumber(12, DocumentKind::Invoice, QStringLiteral("4471"), 2024), QStringLiteral("12/4471/P/2024"));
    EXPECT_EQ(fullNumber(3, DocumentKind::Note, QStringLiteral("4471"), 2024), QStringLiteral("3/N/4471/P/2024"));
    EXPECT_EQ(fullNumber(5, DocumentKind::NoteCorrection, QStringLiteral("A7"), 2025), QStringLiteral("5/NK/A7/P/2025"));

    const QDate paid(2024, 12, 20);
    // An invoice with an empty status and number 12, dated on the payment day.
    const PaymentDocument invoice{1, QString(), 12, paid};
    auto d = numberDisplay({invoice}, QStringLiteral("4471"), paid);
    EXPECT_EQ(d.heading, QStringLiteral("Faktura numer: "));
    EXPECT_EQ(QString::number(invoice.numer) + d.suffix, QStringLiteral("12/4471/P/2024"));
    EXPECT_TRUE(d.caption.isEmpty());
    // A 2013 date gives the heading Rachunek instead of Faktura.
    EXPECT_EQ(numberDisplay({invoice}, QStringLiteral("4471"), QDate(2013, 5, 1)).heading, QStringLiteral("Rachunek numer: "));

    // A January correction of a December invoice carries the new year.
    d = numberDisplay({invoice, {2, QStringLiteral("K"), 1, QDate(2025, 1, 3)}}, QStringLiteral("4471"), paid);
    // With a correction present, no heading is printed. The suffix keeps the original's year, and
    // the caption names the correction with its own year.
    EXPECT_FALSE(d.heading.has_value());
    EXPECT_EQ(d.suffix, QStringLiteral("/4471/P/2024"));
    EXPECT_EQ(d.caption, QStringLiteral("Faktura korygująca numer 1/K/4471/P/2025"));
    d = numberDisplay({{1, QStringLiteral("N"), 4, paid}, {2, QStringLiteral("NK"), 2, QDate(2025, 1, 3)}}, QStringLiteral("4471"), paid);
    EXPECT_EQ(d.suffix, QStringLiteral("/N/4471/P/2024"));
    EXPECT_EQ(d.caption, QStringLiteral("Nota-korekta numer 2/NK/4471/P/2025"));
    // A lone note gets the fixed caption NOTA ODSETKOWA.
    EXPECT_EQ(numberDisplay({{1, QStringLiteral("N"), 4, paid}}, QStringLiteral("4471"), paid).caption, QStringLiteral("NOTA ODSETKOWA"));
}

TEST(NumberingRules, DocumentOfAPayment)
{
    const QList<PaymentDocument> rows = {{1, QStringLiteral("K"), 1, {}}, {2, QString(), 5, {}}, {3, QStringLiteral("N"), 2, {}}};
    // The result is an index into rows. A missing status finds the empty-status invoice, any other
    // status finds its own row, and -1 means no row matches.
    EXPECT_EQ(pickDocument(rows, std::nullopt), 1);
    EXPECT_EQ(pickDocument(rows, QStringLiteral("K")), 0);
    EXPECT_EQ(pickDocument(rows, QStringLiteral("N")), 2);
    EXPECT_EQ(pickDocument(rows, QStringLiteral("U")), -1);
    EXPECT_EQ(pickDocument({{1, QStringLiteral("N"), 2, {}}}, std::nullopt), -1);
}

TEST(NumberingRules, Audit)
{
    // An empty series reports highest 1 and counts as consistent.
    SeriesAudit empty = auditNumbers({}, {});
    EXPECT_EQ(empty.highest, 1);
    EXPECT_TRUE(empty.consistent());

    // 3 is held only by the waiting room: neither missing nor repeated.
    SeriesAudit a = auditNumbers({1, 2, 4, 4, 6}, {3});
    EXPECT_EQ(a.highest, 6);
    // Only 5 is missing, because 3 is held, and 4 is reported with its count of two.
    EXPECT_EQ(a.missing, QList<int>({5}));
    EXPECT_EQ(a.repeated, QStringList({QStringLiteral("4 (2)")}));
    EXPECT_FALSE(a.consistent());

    // An issued invoice number the waiting room also holds will be issued twice.
    SeriesAudit held = auditNumbers({1, 2}, {2});
    EXPECT_EQ(held.repeated, QStringList({QStringLiteral("2 (2)")}));
    EXPECT_EQ(held.heldByWaitingRoom, QList<int>({2}));
}

TEST(NumberingRules, Renumbering)
{
    const QDate d1(2026, 3, 1), d2(2026, 3, 2), d3(2026, 3, 5);
    const std::vector<RenumberDocument> docs = {{10, d1}, {11, d1}, {7, d3}};
    const std::vector<RenumberWaiting> waiting = {{100, d1}, {101, d2}, {102, d3}};
    const Renumbering r = renumber(docs, waiting, 1, true);
    // Day 1: its reservation first, then its documents; day 2 has no document.
    EXPECT_EQ(r.waiting, (std::vector<std::pair<qint64, int>>{{100, 1}, {102, 4}}));
    EXPECT_EQ(r.documents, (std::vector<std::pair<qint64, int>>{{10, 2}, {11, 3}, {7, 5}}));
    // Without reservations, numbering starts at 20 and follows date order, so document 7, dated
    // last, gets 22 and no reservation is renumbered.
    const Renumbering plain = renumber(docs, waiting, 20, false);
    EXPECT_TRUE(plain.waiting.empty());
    EXPECT_EQ(plain.documents.back(), (std::pair<qint64, int>{7, 22}));
}
