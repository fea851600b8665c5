/*
 * Pure rules for corrections with no database access: line differences and their sum, the due
 * label, checking and parsing a corrected line, and mapping a document kind to its correction's
 * kind and texts. Corrections and the print code call these functions, so each rule lives in one
 * place.
 */
#include "core/invoicing/correction_rules.h"

#include <QRegularExpression>

// Only a quantity of exactly 1 counts as repriced. With `kwota` 1000: quantity 0 gives -1000,
// quantity 1 with `kwotaKor` 1200 gives 200, and 1000 gives 0.
Money lineDifference(const Money& kwota, int iloscKor, const Money& kwotaKor)
{
    if (iloscKor != 1)
        return -kwota;
    return kwotaKor - kwota;
}

// Sums the lines' differences, starting from a default-constructed Money.
Money correctionTotal(const QList<CorrectionLine>& lines)
{
    Money total;
    for (const CorrectionLine& l : lines)
        total += lineDifference(l);
    return total;
}

// A total of exactly zero counts as "to pay".
QString correctionDueLabel(const Money& total)
{
    return total.isNegative() ? QStringLiteral("Do zwrotu: ") : QStringLiteral("Do zapłaty: ");
}

// The quantity is checked first. A quantity of 2 gets the range message even if its amount was
// also changed. A withdrawn line must keep `kwotaKor` equal to `kwota`.
QString checkCorrectionLine(const Money& kwota, int iloscKor, const Money& kwotaKor)
{
    if (iloscKor != 0 && iloscKor != 1)
        return QStringLiteral("Ilość po korekcie może wynosić 0 albo 1.");
    if (iloscKor == 0 && kwotaKor != kwota)
        return withdrawOrRepriceMessage;
    if (kwotaKor.isNegative())
        return QStringLiteral("Kwota po korekcie nie może być ujemna.");
    return {};
}

std::optional<Money> parseCorrectionAmount(const QString& text)
{
    // Groups of three digits may be set apart by spaces (also the
    // non-breaking ones the screen format writes); a comma or a point
    // separates at most two decimals.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3}([ \\x{00A0}]\\d{3})+|\\d+)([.,]\\d{1,2})?$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch())
        return std::nullopt;
    QString plain = t;
    plain.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
    return Money::parse(plain);
}

// Only an invoice or an interest note has a correction. Every other kind gets no value.
std::optional<DocumentKind> correctionKindFor(DocumentKind base)
{
    switch (base) {
    case DocumentKind::Invoice:
        return DocumentKind::Correction;
    case DocumentKind::Note:
        return DocumentKind::NoteCorrection;
    default:
        return std::nullopt;
    }
}

QString correctionTitle(DocumentKind kind)
{
    return kind == DocumentKind::NoteCorrection ? QStringLiteral("Zwrot nadpłaty odsetek") : QStringLiteral("Zwrot nadpłaty czesnego");
}

QString correctionHistoryEntry(DocumentKind kind)
{
    return kind == DocumentKind::NoteCorrection ? QStringLiteral("Korekta do noty") : QStringLiteral("Korekta do faktury");
}

QString correctionTitleLine(DocumentKind kind, const QString& fullNumber)
{
    return (kind == DocumentKind::NoteCorrection ? QStringLiteral("Nota-korekta numer: ") : QStringLiteral("Faktura korygująca numer: ")) + fullNumber;
}
