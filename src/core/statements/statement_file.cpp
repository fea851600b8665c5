/*
 * Reads a bank statement from bytes into typed transfer lines. The encoding is chosen first:
 * UTF-16 when a byte-order mark or the spacing of NUL bytes shows it, otherwise UTF-8, falling
 * back to Windows-1250 on invalid UTF-8. The text is cut into lines, and the reference column is
 * found from the headings before the first transfer line. Each transfer line is split into fields,
 * with standalone empty quotes protected, and its date, description sub-fields and amount are
 * read. Every problem is gathered as a reason rather than aborting.
 */
#include "core/statements/statement_file.h"

#include "core/util/split_delimited.h"
#include "core/util/windows1250.h"

#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace {
// Stands for an empty quoted field while the line's quotes are collapsed;
// a private-use character no bank text carries.
const QChar emptyField(0xE000);

QString removeQuotes(QString field)
{
    field.remove(QLatin1Char('"'));
    field.remove(emptyField);
    return field;
}
}

namespace {
// UTF-16 without a byte-order mark: a text of the bank's, mostly ASCII, has
// a NUL in every other byte, on the even side for big-endian and the odd
// side for little-endian; UTF-8 and Windows-1250 text has none.
std::optional<QStringDecoder::Encoding> utf16WithoutMark(const QByteArray& bytes)
{
    // At most 4096 byte pairs are sampled; fewer than two pairs cannot decide.
    const qsizetype pairs = std::min<qsizetype>(bytes.size() / 2, 4096);
    if (pairs < 2)
        return std::nullopt;
    qsizetype evenNul = 0, oddNul = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        evenNul += bytes[2 * i] == '\0';
        oddNul += bytes[2 * i + 1] == '\0';
    }
    // Example: of 100 pairs, 95 odd bytes NUL and 0 even ones gives little-endian; at least 70%
    // NUL on one side and under 10% on the other are required.
    if (oddNul * 10 >= pairs * 7 && evenNul * 10 < pairs)
        return QStringDecoder::Utf16LE;
    if (evenNul * 10 >= pairs * 7 && oddNul * 10 < pairs)
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

std::optional<QStringDecoder::Encoding> utf16Encoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder::Utf16BE;
    return utf16WithoutMark(bytes);
}
}

StatementText decodeStatementFile(const QByteArray& bytes)
{
    if (const auto encoding = utf16Encoding(bytes)) {
        QStringDecoder utf16(*encoding, QStringDecoder::Flag::Stateless);
        QString text = utf16(bytes);
        // Any leading byte-order mark character is dropped from the text.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return {text};
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // Any invalid UTF-8 sequence sends the whole file to Windows-1250.
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return {text, false};
    }
    return {fromWindows1250(bytes), true};
}

// Example: "a\r\n\rb\n" gives "a", "", "b"; CR LF ends one line, and a final terminator adds no
// empty line.
QStringList statementLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

bool isTransferLine(const QString& line)
{
    return line.contains(QLatin1String("na rachunek"));
}

QStringList statementFields(const QString& line)
{
    QString s;
    s.reserve(line.size());
    // `""` standing alone between commas (or at an end of the line).
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Example: in `a,"",b` the `""` lies between commas and becomes the marker, giving fields
        // "a", "" and "b".
        if (line[i] == QLatin1Char('"') && i + 1 < n && line[i + 1] == QLatin1Char('"') && (i == 0 || line[i - 1] == QLatin1Char(','))
            && (i + 2 == n || line[i + 2] == QLatin1Char(','))) {
            s += emptyField;
            ++i;
            continue;
        }
        s += line[i];
    }
    QStringList fields = SplitDelimited(normaliseBankLine(s), QLatin1Char(','), QLatin1Char('"'));
    for (QString& f : fields)
        f = removeQuotes(f);
    return fields;
}

QStringList descriptionSubfields(const QString& description)
{
    QStringList parts = SplitDelimited(description, QLatin1Char('|'), QLatin1Char('"'));
    for (QString& p : parts)
        p = removeQuotes(p);
    return parts;
}

int referenceColumn(const QStringList& lines)
{
    static const QStringList headings = {QStringLiteral("numer referencyjny"), QStringLiteral("nr referencyjny"),
                                         QStringLiteral("numer transakcji"), QStringLiteral("identyfikator transakcji"),
                                         QStringLiteral("id transakcji")};
    // Only lines before the first transfer line are searched, and the first matching heading wins.
    for (const QString& line : lines) {
        if (isTransferLine(line))
            break;
        const QStringList fields = statementFields(line);
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (headings.contains(fields[i].simplified().toLower()))
                return int(i);
    }
    return -1;
}

TransferLine parseTransferLine(const QString& line, int referenceColumn)
{
    TransferLine t;
    const QStringList fields = statementFields(line);
    if (referenceColumn >= 0)
        t.reference = fields.value(referenceColumn).trimmed();
    QStringList reasons;
    if (fields.size() < 5)
        reasons << QStringLiteral("za mało pól (%1 z 5)").arg(fields.size());

    t.dateText = fields.value(0);
    bool okY = false, okM = false, okD = false;
    // Characters 0-3, 5-6 and 8-9 are read without checking the separators. "2024-03-15" gives 15
    // March 2024; a month of 13 yields an invalid date and a reason.
    const int y = t.dateText.mid(0, 4).toInt(&okY);
    const int m = t.dateText.mid(5, 2).toInt(&okM);
    const int d = t.dateText.mid(8, 2).toInt(&okD);
    if (okY && okM && okD && t.dateText.size() >= 10)
        t.date = QDate(y, m, d);
    if (!t.date.isValid())
        reasons << QStringLiteral("nieprawidłowa data \"%1\"").arg(t.dateText);

    // Sub-field 0 of the description is not used; missing fields or sub-fields read as empty
    // strings.
    const QStringList sub = descriptionSubfields(fields.value(2));
    t.wiersz1 = sub.value(1);
    t.wiersz2 = sub.value(2);

    // A line with fewer than five fields already has its reason, so no amount is read.
    if (fields.size() >= 5)
        readAmount(t, fields.value(4), reasons);
    t.reason = reasons.join(QStringLiteral("; "));
    return t;
}

void readAmount(TransferLine& line, const QString& amount, QStringList& reasons)
{
    line.amountText = amount;
    const qsizetype stop = line.amountText.indexOf(QLatin1Char('.'));
    if (stop >= 0)
        line.amountText[stop] = QLatin1Char(',');
    const auto value = Money::parse(line.amountText);
    // Emptiness is tested first, so a blank amount reports "brak kwoty" rather than a parse
    // failure. A rejected amount leaves `amount` at its default.
    if (line.amountText.trimmed().isEmpty())
        reasons << QStringLiteral("brak kwoty");
    else if (!value)
        reasons << QStringLiteral("nieprawidłowa kwota \"%1\"").arg(amount);
    else if (*value <= Money())
        reasons << QStringLiteral("kwota nie jest dodatnia (%1)").arg(amount);
    else
        line.amount = *value;
}
