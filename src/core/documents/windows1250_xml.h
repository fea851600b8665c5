#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The single-byte code page the accounting system reads, for XML: the export
// must know exactly which characters it lacks and may write those as
// character references (the code page itself is core/util/windows1250).
namespace Windows1250 {
// Whether the code page holds the character.
bool contains(char32_t c);
// The characters of `text` the code page lacks, each once, in order.
QList<char32_t> missing(const QString& text);
// The text in the code page; a character it lacks becomes an XML character
// reference ("&#8364;" style), which an XML reader turns back into it.
QByteArray encodeXml(const QString& text);
// Bytes of the code page as text; the five unused bytes become U+FFFD.
QString decode(const QByteArray& bytes);
}
