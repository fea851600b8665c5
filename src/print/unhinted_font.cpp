/*
 * Builds a TrueType file from a raw font's tables, minus hinting. The kept tables are copied into
 * a map sorted by tag. The glyf table is rebuilt with each glyph's instructions stripped, a new
 * long-offset loca is written, and head is marked to match. The family is renamed in the name
 * table, and a new table directory is laid out with per-table checksums and bodies padded to 4
 * bytes. Any unreadable piece makes the whole result empty rather than a partial font.
 */
#include "print/unhinted_font.h"

#include <QtEndian>
#include <map>
#include <optional>

namespace {
// Every table a TrueType font may carry that the copy keeps; the hinting
// tables (fpgm, prep, cvt, hdmx, LTSH, VDMX) are left out.
const char* const keptTables[] = {"cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post", "glyf", "loca", "kern",
                                  "gasp", "GDEF", "GPOS", "GSUB", "BASE", "JSTF", "MATH", "vhea", "vmtx", "PCLT", "meta"};

quint16 u16(const QByteArray& d, qsizetype at)
{
    return at + 2 <= d.size() ? qFromBigEndian<quint16>(d.constData() + at) : 0;
}

quint32 u32(const QByteArray& d, qsizetype at)
{
    return at + 4 <= d.size() ? qFromBigEndian<quint32>(d.constData() + at) : 0;
}

void put16(QByteArray& d, qsizetype at, quint16 v)
{
    qToBigEndian(v, d.data() + at);
}

void append16(QByteArray& d, quint16 v)
{
    char b[2];
    qToBigEndian(v, b);
    d.append(b, 2);
}

void append32(QByteArray& d, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    d.append(b, 4);
}

// One glyph without its instructions; empty when the glyph cannot be read.
std::optional<QByteArray> withoutInstructions(QByteArray g)
{
    if (g.isEmpty())
        return g;
    if (g.size() < 10)
        return std::nullopt;
    // A negative contour count marks a composite glyph. Zero or more means a simple glyph, whose
    // contour end points start at byte 10.
    const auto contours = qint16(u16(g, 0));
    if (contours >= 0) {
        // The instruction length follows the end-point array. With 3 contours it sits at byte 16,
        // and a length of 20 removes bytes 18 to 37 before the length is set to 0.
        const qsizetype at = 10 + 2 * qsizetype(contours);
        const quint16 length = u16(g, at);
        if (at + 2 + length > g.size())
            return std::nullopt;
        g.remove(at + 2, length);
        put16(g, at, 0);
        return g;
    }
    // A composite: the instructions follow the last component.
    for (qsizetype at = 10; at + 4 <= g.size();) {
        const quint16 flags = u16(g, at);
        // Each component is its flags and glyph index (4 bytes), then two arguments as words (bit
        // 0x0001) or as bytes. After those come a 2x2 matrix, separate x and y scales, or one
        // scale, as bits 0x0080, 0x0040 and 0x0008 say.
        qsizetype next = at + 4 + ((flags & 0x0001) ? 4 : 2);
        next += (flags & 0x0080) ? 8 : (flags & 0x0040) ? 4 : (flags & 0x0008) ? 2 : 0;
        if (!(flags & 0x0020)) { // the last component
            // Clearing 0x0100 marks the glyph as having no instructions, and cutting at `next`
            // drops their length and their bytes.
            put16(g, at, flags & ~0x0100);
            return next <= g.size() ? std::optional(g.left(next)) : std::nullopt;
        }
        at = next;
    }
    return std::nullopt;
}

// The name table with the family (names 1 and 16) replaced; the rest, the
// PostScript name among it, as it was.
QByteArray renamed(const QByteArray& name, const QString& family)
{
    const quint16 count = u16(name, 2);
    const quint16 stringsAt = u16(name, 4);
    if (6 + 12 * qsizetype(count) > name.size())
        return {};
    QByteArray records, strings;
    for (int i = 0; i < count; ++i) {
        const qsizetype r = 6 + 12 * i;
        const quint16 platform = u16(name, r), encoding = u16(name, r + 2), id = u16(name, r + 6);
        // Strings are copied out and all offsets rebuilt, since the new family can change their
        // lengths.
        QByteArray text = name.mid(stringsAt + u16(name, r + 10), u16(name, r + 8));
        if (id == 1 || id == 16) {
            // Platforms 3 and 0 store names as big-endian UTF-16; the rest get single-byte
            // Latin-1.
            if (platform == 3 || platform == 0) {
                text.clear();
                for (const QChar c : family)
                    append16(text, c.unicode());
            } else {
                text = family.toLatin1();
            }
        }
        append16(records, platform);
        append16(records, encoding);
        append16(records, u16(name, r + 4));
        append16(records, id);
        append16(records, quint16(text.size()));
        append16(records, quint16(strings.size()));
        strings += text;
    }
    QByteArray out;
    append16(out, 0);
    append16(out, count);
    append16(out, quint16(6 + records.size()));
    return out + records + strings;
}
}

QByteArray unhintedFontData(const QRawFont& font, const QString& family)
{
    std::map<QByteArray, QByteArray> tables;
    for (const char* tag : keptTables)
        if (QByteArray t = font.fontTable(tag); !t.isEmpty())
            tables[QByteArray(tag)] = t;
    for (const char* needed : {"head", "maxp", "loca", "glyf", "name", "cmap"})
        if (!tables.count(QByteArray(needed)))
            return {};
    QByteArray& head = tables["head"];
    const QByteArray& loca = tables["loca"];
    const QByteArray& glyf = tables["glyf"];
    if (head.size() < 54)
        return {};
    const bool longOffsets = u16(head, 50) == 1;
    const int glyphs = u16(tables["maxp"], 4);
    // The short loca form stores offsets halved, hence the doubling.
    auto offset = [&](int i) { return longOffsets ? qsizetype(u32(loca, 4 * i)) : 2 * qsizetype(u16(loca, 2 * i)); };
    if (loca.size() < (glyphs + 1) * (longOffsets ? 4 : 2))
        return {};

    QByteArray newGlyf, newLoca;
    for (int i = 0; i < glyphs; ++i) {
        // Each entry is the glyph's start in the new table; the entry added after the loop closes
        // the last glyph. Padding each glyph to 4 bytes keeps every start aligned.
        append32(newLoca, quint32(newGlyf.size()));
        const qsizetype from = offset(i), to = offset(i + 1);
        if (from > to || to > glyf.size())
            return {};
        const auto g = withoutInstructions(glyf.mid(from, to - from));
        if (!g)
            return {};
        newGlyf += *g;
        while (newGlyf.size() % 4)
            newGlyf += '\0';
    }
    append32(newLoca, quint32(newGlyf.size()));
    tables["glyf"] = newGlyf;
    tables["loca"] = newLoca;
    // The new loca is always written in long form, so head's format field must say so.
    put16(head, 50, 1);                      // long offsets
    qToBigEndian(quint32(0), head.data() + 8); // no whole-file checksum
    tables["name"] = renamed(tables["name"], family);
    if (tables["name"].isEmpty())
        return {};

    const auto n = quint16(tables.size());
    QByteArray out;
    append32(out, 0x00010000);
    append16(out, n);
    // Finds the largest power of two not above the table count. With 10 tables, power is 8 and
    // log2 is 3, giving a search range of 128 and a range shift of 32.
    quint16 power = 1, log2 = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    append16(out, quint16(power * 16));
    append16(out, log2);
    append16(out, quint16(n * 16 - power * 16));
    QByteArray body;
    const qsizetype bodyAt = 12 + 16 * qsizetype(n);
    // The map walks tags in sorted byte order, which the directory's binary search needs. Each
    // checksum sums the padded table's 32-bit words, while the recorded length stays unpadded.
    for (const auto& [tag, data] : tables) {
        QByteArray padded = data;
        while (padded.size() % 4)
            padded += '\0';
        quint32 sum = 0;
        for (qsizetype i = 0; i < padded.size(); i += 4)
            sum += u32(padded, i);
        out += tag;
        append32(out, sum);
        append32(out, quint32(bodyAt + body.size()));
        append32(out, quint32(data.size()));
        body += padded;
    }
    return out + body;
}
