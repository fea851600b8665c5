#pragma once

#include "core/invoicing/document_kinds.h"
#include "core/util/money.h"

#include <QString>
#include <optional>

// The rules of corrections as functions over values; corrections.h reads
// and writes the rows.

// One charge of a corrected payment: before (quantity 1, `kwota`) and after
// (`iloscKor`, `kwotaKor`).
struct CorrectionLine {
    qint64 ido = 0;
    QString zaco;
    QString title; // as printed
    Money kwota;
    int iloscKor = 1;
    Money kwotaKor;
    int lcid = 1045;
};

// The line's difference: a withdrawn line (quantity other than 1) gives back
// its whole amount, a repriced one the change of its amount, anything else 0.
Money lineDifference(const Money& kwota, int iloscKor, const Money& kwotaKor);
inline Money lineDifference(const CorrectionLine& l)
{
    return lineDifference(l.kwota, l.iloscKor, l.kwotaKor);
}
Money correctionTotal(const QList<CorrectionLine>& lines);

// "Do zapłaty: " for a total of 0 or more, "Do zwrotu: " below 0.
QString correctionDueLabel(const Money& total);

inline const QString withdrawOrRepriceMessage =
    QStringLiteral("Pozycję można wycofać (ilość 0) albo zmienić jej kwotę, nie jedno i drugie naraz.");
// A line is either withdrawn (quantity 0, amount unchanged) or repriced
// (quantity 1, any amount of 0 or more), never both: the refusal, or empty.
QString checkCorrectionLine(const Money& kwota, int iloscKor, const Money& kwotaKor);

// An amount typed for a line: digits with "," or "." and at most two
// decimals, spaces between thousands allowed ("1 000,00"); "abc", "",
// "-1" and "12,345" give no value.
std::optional<Money> parseCorrectionAmount(const QString& text);

// The correction of a base document: "NK" for an interest note, "K" for an
// invoice; no value for a credit note or a correction, which have none.
std::optional<DocumentKind> correctionKindFor(DocumentKind base);

// "Zwrot nadpłaty czesnego" / "Zwrot nadpłaty odsetek".
QString correctionTitle(DocumentKind kind);
// The history entry of a new correction: "Korekta do faktury" / "Korekta do noty".
QString correctionHistoryEntry(DocumentKind kind);

// "Faktura korygująca numer: 3/K/4471/P/2025"; a note's correction "Nota-korekta numer: 3/NK/...".
QString correctionTitleLine(DocumentKind kind, const QString& fullNumber);

// The width of `faktury.podstawa`.
constexpr int correctionReasonWidth = 250;
