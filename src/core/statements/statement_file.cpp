#include "core/statements/statement_file.h"

#include "core/util/split_delimited.h"

#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace {
// Windows-1250 above 0x7F; the five unassigned bytes become U+FFFD.
const char16_t cp1250High[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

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
    const qsizetype pairs = std::min<qsizetype>(bytes.size() / 2, 4096);
    if (pairs < 2)
        return std::nullopt;
    qsizetype evenNul = 0, oddNul = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        evenNul += bytes[2 * i] == '\0';
        oddNul += bytes[2 * i + 1] == '\0';
    }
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
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return {text};
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return {text, false};
    }
    QString decoded;
    decoded.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        decoded += b < 0x80 ? QChar(b) : QChar(cp1250High[b - 0x80]);
    }
    return {decoded, true};
}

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
    const int y = t.dateText.mid(0, 4).toInt(&okY);
    const int m = t.dateText.mid(5, 2).toInt(&okM);
    const int d = t.dateText.mid(8, 2).toInt(&okD);
    if (okY && okM && okD && t.dateText.size() >= 10)
        t.date = QDate(y, m, d);
    if (!t.date.isValid())
        reasons << QStringLiteral("nieprawidłowa data \"%1\"").arg(t.dateText);

    const QStringList sub = descriptionSubfields(fields.value(2));
    t.wiersz1 = sub.value(1);
    t.wiersz2 = sub.value(2);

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
    if (line.amountText.trimmed().isEmpty())
        reasons << QStringLiteral("brak kwoty");
    else if (!value)
        reasons << QStringLiteral("nieprawidłowa kwota \"%1\"").arg(amount);
    else if (*value <= Money())
        reasons << QStringLiteral("kwota nie jest dodatnia (%1)").arg(amount);
    else
        line.amount = *value;
}
