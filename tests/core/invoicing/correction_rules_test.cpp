/*
 * Checks the pure rules behind correction documents without touching the database. They cover the
 * per-line difference, the total and its due label, amounts spelled out in words, parsing of typed
 * amounts, which line shapes are allowed, and which document kind corrects each kind.
 */
#include "core/data/currency.h"
#include "core/invoicing/correction_rules.h"
#include "core/util/amount_in_words.h"
#include "support/test_database.h"

namespace {
// Parses a decimal literal into Money; the dereference requires every literal used in these tests
// to parse.
Money m(const char* text)
{
    return *Money::parse(QString::fromUtf8(text));
}
}

TEST(CorrectionRules, LineDifferenceTotalLabelAndWords)
{
    struct Case {
        const char* kwota;
        int ilosc;
        const char* kwotaKor;
        const char* difference;
    };
    // Quantity 0 marks a withdrawn line, whose difference is minus the original amount whatever
    // the corrected amount. Quantity 1 gives corrected minus original, e.g. 800 - 1000 = -200.
    const Case cases[] = {
        {"1000", 0, "1000", "-1000"}, // withdrawn
        {"1000", 1, "800", "-200"},   // repriced down
        {"1000", 1, "1200", "200"},   // repriced up
        {"1000", 1, "1000", "0"},     // unchanged
        {"1000", 1, "0", "-1000"},    // repriced to nothing, still delivered
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineDifference(m(c.kwota), c.ilosc, m(c.kwotaKor)), m(c.difference)) << c.kwota << " " << c.ilosc << " " << c.kwotaKor;

    // Two lines of 1 000,00, one withdrawn: the whole line goes back.
    const QList<CorrectionLine> lines = {{1, {}, {}, m("1000"), 0, m("1000"), 1045}, {2, {}, {}, m("1000"), 1, m("1000"), 1045}};
    // The first line has quantity 0 and the second quantity 1, both at 1000, so the total is -1000
    // + 0 = -1000.
    const Money total = correctionTotal(lines);
    EXPECT_EQ(total, m("-1000"));
    EXPECT_EQ(correctionDueLabel(total), QStringLiteral("Do zwrotu: "));
    // A zero total is labelled as due for payment like a positive one; only a negative total is
    // labelled a refund.
    EXPECT_EQ(correctionDueLabel(Money()), QStringLiteral("Do zapłaty: "));
    EXPECT_EQ(correctionDueLabel(m("200")), QStringLiteral("Do zapłaty: "));
    // The words spell the absolute value, in the payment's currency.
    EXPECT_EQ(liczbanaslownie(total), QStringLiteral("jeden tysiąc złotych 00/100"));
    EXPECT_EQ(liczbanaslownie(m("-200"), currencyWordForLcid(1031)), QStringLiteral("dwieście EUR 00/100"));
}

TEST(CorrectionRules, TypedAmountsAndLineShapes)
{
    // Refused inputs include a negative sign, empty or blank text, and commas or spaces in the
    // wrong grouping places.
    for (const char* bad : {"abc", "", "-1", "12,345", "1,2,3", "1 00,00", " "})
        EXPECT_FALSE(parseCorrectionAmount(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(parseCorrectionAmount(QStringLiteral("1 000,00")), m("1000"));
    // A no-break space is accepted as a thousands separator like a plain space, and a single
    // decimal digit is read as tenths.
    EXPECT_EQ(parseCorrectionAmount(QString::fromUtf8("1\u00a0234,5")), m("1234.5"));
    EXPECT_EQ(parseCorrectionAmount(QStringLiteral("800")), m("800"));
    EXPECT_EQ(parseCorrectionAmount(QStringLiteral("0,00")), Money());

    // A withdrawn line must keep its original amount, while a kept line may be repriced down to 1.
    // A quantity of 2 and a negative amount are both refused.
    EXPECT_EQ(checkCorrectionLine(m("1000"), 0, m("1000")), QString());
    EXPECT_EQ(checkCorrectionLine(m("1000"), 1, m("1")), QString());
    EXPECT_EQ(checkCorrectionLine(m("1000"), 0, m("800")), withdrawOrRepriceMessage);
    EXPECT_FALSE(checkCorrectionLine(m("1000"), 2, m("1000")).isEmpty());
    EXPECT_FALSE(checkCorrectionLine(m("1000"), 1, m("-1")).isEmpty());

    EXPECT_EQ(correctionKindFor(DocumentKind::Invoice), DocumentKind::Correction);
    EXPECT_EQ(correctionKindFor(DocumentKind::Note), DocumentKind::NoteCorrection);
    // A credit note has no correction kind, so the result tests false.
    EXPECT_FALSE(correctionKindFor(DocumentKind::Credit));
    EXPECT_EQ(correctionTitleLine(DocumentKind::Correction, QStringLiteral("3/K/4471/P/2025")),
              QStringLiteral("Faktura korygująca numer: 3/K/4471/P/2025"));
}
