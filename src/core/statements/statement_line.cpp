/*
 * Builds the statement window's entry for a line in the window's simple mark-up. A matched line is
 * green after its status prefix and an unmatched line is red. A suggestion is purple and placed
 * before the red entry, and a red prefix marks proposed charges that differ from the amount.
 * Counterparty, title, error and suggestion texts are HTML-escaped, while the prefix and the
 * amount text go in as given.
 */
#include "core/statements/statement_line.h"

#include "core/ledger/charge_rules.h"

QString foundEntry(const TADane& line, const QString& prefix)
{
    return prefix
        + QStringLiteral("<FONT COLOR=\"cl%1\" BGCOLOR=\"clWhite\"> <b>%2</b> </font><FONT COLOR=\"clblue\" BGCOLOR=\"clWhite\"> %3 zł </font>"
                         "<FONT COLOR=\"clblack\" BGCOLOR=\"clWhite\"> %4</font>")
              .arg(QStringLiteral("green"), line.wiersz1.toHtmlEscaped(), line.kwotaTekst, line.wiersz2.toHtmlEscaped());
}

QString notFoundEntry(const TADane& line)
{
    QString entry = QStringLiteral("<FONT COLOR=\"cl%1\" BGCOLOR=\"clWhite\"> <b>%2</b></font><FONT COLOR=\"clblue\" BGCOLOR=\"clWhite\"> %3 zł</font>"
                                   "<FONT COLOR=\"clblack\" BGCOLOR=\"clWhite\"> %4</font>")
                        .arg(QStringLiteral("red"), line.wiersz1.toHtmlEscaped(), line.kwotaTekst, line.wiersz2.toHtmlEscaped());
    // The reason a line could not be read is shown first, ahead of the line's own text.
    if (!line.blad.isEmpty())
        entry = QStringLiteral("[BŁĄD: %1] ").arg(line.blad.toHtmlEscaped()) + entry;
    return entry;
}

QString suggestedEntry(const TADane& line)
{
    if (!line.sugestia)
        return notFoundEntry(line);
    const TADane::Suggestion& s = *line.sugestia;
    return QStringLiteral("<FONT COLOR=\"clpurple\" BGCOLOR=\"clWhite\"><b>[PROPOZYCJA: %1, %2%3]</b></font>")
               .arg(s.name.toHtmlEscaped(), s.reason.toHtmlEscaped(), s.charges.isEmpty() ? QStringLiteral("; obciążenia nie pokrywają kwoty") : QString())
        + notFoundEntry(line);
}

QString prefixChargesDiffer(const Money& charges)
{
    return QStringLiteral("<FONT COLOR=\"clred\" BGCOLOR=\"clWhite\"><b>[OBCIĄŻENIA %1 zł ≠ WPŁATA]</b></font>").arg(ChargeRules::amountText(charges));
}
