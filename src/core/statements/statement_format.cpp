/*
 * Chooses how a statement text is read: by a format name or from the content. XML opening with `<`
 * means camt.053, SWIFT tags near the start mean MT940, and anything else is read as CSV. The CSV
 * reader keeps each transfer line's raw text alongside its parsed record. The remaining helpers
 * reduce an account to its 26 domestic digits and compose a counterparty text from sender account,
 * name and credited virtual account.
 */
#include "core/statements/statement_format.h"

#include "core/accounts/account_numbers.h"
#include "core/statements/camt053_file.h"
#include "core/statements/mt940_file.h"

#include <QRegularExpression>

std::optional<StatementFormat> statementFormatNamed(const QString& name)
{
    // Trimmed and case-insensitive; an unknown name gives no format.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("csv"))
        return StatementFormat::Csv;
    if (n == QLatin1String("mt940"))
        return StatementFormat::Mt940;
    if (n == QLatin1String("camt053") || n == QLatin1String("camt.053"))
        return StatementFormat::Camt053;
    return std::nullopt;
}

StatementFormat detectStatementFormat(const QString& text)
{
    qsizetype i = 0;
    // Leading whitespace and byte-order marks are skipped before the first character is judged.
    while (i < text.size() && (text[i].isSpace() || text[i] == QChar(0xFEFF)))
        ++i;
    if (i < text.size() && text[i] == QLatin1Char('<'))
        return StatementFormat::Camt053;
    // A SWIFT header block or a field tag opening a line near the start.
    static const QRegularExpression tag(QStringLiteral("(^|[\\r\\n\\x01])(\\{1:|:20:|:25:|:61:)"));
    // Only the first 4096 characters are searched; a tag counts at a line start, after CR or LF,
    // or after a 0x01 byte.
    if (tag.match(QStringView(text).mid(i, 4096)).hasMatch())
        return StatementFormat::Mt940;
    return StatementFormat::Csv;
}

namespace {
StatementRecords readCsv(const QString& text)
{
    StatementRecords r;
    const QStringList all = statementLines(text);
    // The heading search runs over every line, but `referenceColumn` stops at the first transfer
    // line.
    const int referenceAt = referenceColumn(all);
    for (const QString& line : all) {
        if (!isTransferLine(line))
            continue;
        r.lines << parseTransferLine(line, referenceAt);
        r.raw << line;
    }
    return r;
}
}

StatementRecords readStatementRecords(const QString& text, StatementFormat format)
{
    if (format == StatementFormat::Detect)
        format = detectStatementFormat(text);
    switch (format) {
    case StatementFormat::Mt940:
        return readMt940(text);
    case StatementFormat::Camt053:
        return readCamt053(text);
    default:
        return readCsv(text);
    }
}

// Example: "/PL" followed by 26 digits with spaces returns the 26 digits; any other length or a
// non-digit gives an empty string.
QString domesticAccount(const QString& text)
{
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    if (s.startsWith(QLatin1Char('/')))
        s.remove(0, 1);
    if (s.startsWith(QLatin1String("PL"), Qt::CaseInsensitive))
        s.remove(0, 2);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{26}$"));
    return digits.match(s).hasMatch() ? s : QString();
}

QString counterpartyText(const QString& senderAccount, const QString& nameAndAddress, const QString& virtualAccount)
{
    // The sender account always fills 26 columns, padded with spaces when it is missing or
    // invalid.
    QString text = domesticAccount(senderAccount).leftJustified(26, QLatin1Char(' '));
    const QString rest = nameAndAddress.simplified();
    if (!rest.isEmpty())
        text += QLatin1Char(' ') + rest;
    const QString credited = domesticAccount(virtualAccount);
    if (!credited.isEmpty())
        text += QStringLiteral(" Na rachunek wirtualny: ") + GrupujRachunek(credited);
    return text;
}
