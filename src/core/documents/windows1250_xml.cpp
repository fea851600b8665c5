/*
 * Checks and encodes text against the Windows-1250 table of core/util. Every helper walks the text
 * by code point, so a surrogate pair is judged as one character and gets one reference.
 */
#include "core/documents/windows1250_xml.h"

#include "core/util/windows1250.h"

namespace {
template <typename F>
void eachCodePoint(const QString& text, F f)
{
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t c = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            c = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        f(c);
    }
}

// The code page's byte of the character, 0 when it has none.
char byteOf(char32_t c)
{
    // ASCII maps to itself, and anything above U+FFFF has no byte. contains still counts U+0000 as
    // present, although its byte is 0.
    return c < 0x80 ? char(c) : c > 0xFFFF ? 0 : toWindows1250(QChar(char16_t(c)));
}
}

bool Windows1250::contains(char32_t c)
{
    return c < 0x80 || byteOf(c) != 0;
}

QList<char32_t> Windows1250::missing(const QString& text)
{
    QList<char32_t> found;
    eachCodePoint(text, [&](char32_t c) {
        if (!contains(c) && !found.contains(c))
            found << c;
    });
    return found;
}

QByteArray Windows1250::encodeXml(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    eachCodePoint(text, [&](char32_t c) {
        // A zero byte is kept only for U+0000. Any other character the code page lacks becomes a
        // decimal reference; e.g. U+1F600, held as a surrogate pair, becomes "&#128512;".
        if (const char b = byteOf(c); b != 0 || c == 0)
            bytes.append(b);
        else
            bytes.append("&#" + QByteArray::number(quint32(c)) + ';');
    });
    return bytes;
}

QString Windows1250::decode(const QByteArray& bytes)
{
    return fromWindows1250(bytes);
}
