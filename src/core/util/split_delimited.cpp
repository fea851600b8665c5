/*
 * Splits delimited lines into fields and picks single fields out of exported text. SplitDelimited
 * walks a line once, treating a leading quote as opening a field that closes only at a quote
 * followed by a separator or the line's end. pickField splits the text into lines on CRLF, LF or
 * CR, optionally rewrites the chosen line, splits it and strips every quote left in the field.
 */
#include "core/util/split_delimited.h"

#include <QRegularExpression>

QStringList SplitDelimited(const QString& line, QChar separator, QChar quote)
{
    QStringList fields;
    const qsizetype n = line.size();
    if (n == 0)
        return fields;
    qsizetype i = 0;
    for (;;) {
        if (i < n && line[i] == quote) {
            qsizetype close = -1;
            for (qsizetype j = i + 1; j < n; ++j) {
                // A quote not followed by a separator stays inside the field: splitting "a"b",c on
                // ',' closes at the second quote and gives a"b and c.
                if (line[j] == quote && (j + 1 == n || line[j + 1] == separator)) {
                    close = j;
                    break;
                }
            }
            if (close < 0) {
                // Unterminated quote: the rest of the line, without its opening quote.
                fields << line.mid(i + 1);
                return fields;
            }
            fields << line.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            qsizetype j = line.indexOf(separator, i);
            if (j < 0)
                j = n;
            fields << line.mid(i, j - i);
            i = j;
        }
        if (i >= n)
            return fields;
        ++i; // past the separator; a separator at the very end leaves an empty last field
        if (i == n) {
            fields << QString();
            return fields;
        }
    }
}

namespace {
QString pickField(const QString& text, int lineIndex, int fieldIndex, QChar separator,
                  QString (*prepare)(const QString&))
{
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (lineIndex < 0 || lineIndex >= lines.size())
        return {};
    const QStringList fields = SplitDelimited(prepare(lines[lineIndex]), separator, QLatin1Char('"'));
    if (fieldIndex < 0 || fieldIndex >= fields.size())
        return {};
    QString field = fields[fieldIndex];
    field.remove(QLatin1Char('"'));
    return field;
}

QString asIs(const QString& line)
{
    return line;
}

}

QString normaliseBankLine(const QString& line)
{
    QString s = line;
    // Only the first comma changes: 12,"abc" becomes 12","abc", which splits into 12" and abc, and
    // pickField's quote removal then leaves 12.
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    if (comma >= 0)
        s.replace(comma, 1, QStringLiteral("\","));
    // Tripled quotes are folded first, since the doubled pass alone would turn """ into two quotes
    // rather than one.
    s.replace(QStringLiteral("\"\"\""), QStringLiteral("\""));
    s.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return s;
}

QString SplitDelimitedBar(const QString& text, int lineIndex, int fieldIndex)
{
    return pickField(text, lineIndex, fieldIndex, QLatin1Char('|'), asIs);
}

QString SplitDelimitedComma(const QString& text, int lineIndex, int fieldIndex)
{
    return pickField(text, lineIndex, fieldIndex, QLatin1Char(','), normaliseBankLine);
}
