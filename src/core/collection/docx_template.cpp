/*
 * Fills placeholders in a .docx template and reads a document's text back. fill reads every
 * archive entry into memory with readZip and parses the body, header and footer parts as XML
 * without namespace processing. It replaces matches paragraph by paragraph through fillParagraph,
 * re-serialises only the parts that changed and packs all entries, in their original order, into a
 * new archive with writeZip. text runs the other way: it unpacks the given bytes and joins the
 * paragraph texts. Both walk paragraphs through ownTexts, so a paragraph inside a text box is
 * handled as a paragraph of its own.
 */
#include "core/collection/docx_template.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>
#include <zip.h>

namespace {
// The parts are read without namespace processing, so that every namespace
// declaration (those that only mc:Ignorable names too) is written back as it
// was; the word processor's prefix for its own elements is always "w".
const QString paragraphTag = QStringLiteral("w:p");
const QString textTag = QStringLiteral("w:t");

// One archive entry, held whole in memory. A directory is recognised by its trailing slash and has
// no bytes.
struct Entry {
    QByteArray name;
    QByteArray bytes;
    bool isDir = false;
};

// Every entry of the archive, or the Polish reason why it cannot be read.
QString readZip(const QString& file, std::vector<Entry>& entries)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    // A missing or unopenable file is reported as unreadable. Any other libzip open error is
    // reported as not being a .docx archive.
    if (!za)
        return error == ZIP_ER_NOENT || error == ZIP_ER_OPEN
            ? QStringLiteral("Nie można otworzyć pliku %1.").arg(QDir::toNativeSeparators(file))
            : QStringLiteral("Plik %1 nie jest dokumentem MS Word (.docx).").arg(QDir::toNativeSeparators(file));
    QString problem;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // Reading stops at the first damaged entry, but the entries read so far stay in `entries`. The
    // caller must check the returned problem before trusting them.
    for (zip_int64_t i = 0; i < count && problem.isEmpty(); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            problem = QStringLiteral("Plik %1 jest uszkodzony.").arg(QDir::toNativeSeparators(file));
            break;
        }
        Entry e;
        e.name = QByteArray(st.name);
        e.isDir = e.name.endsWith('/');
        if (!e.isDir) {
            zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
            if (!f) {
                problem = QStringLiteral("Plik %1 jest uszkodzony.").arg(QDir::toNativeSeparators(file));
                break;
            }
            // The buffer is sized from the recorded uncompressed size, and a short read marks the
            // archive as damaged.
            e.bytes.resize(qsizetype(st.size));
            const zip_int64_t read = zip_fread(f, e.bytes.data(), st.size);
            zip_fclose(f);
            if (read != zip_int64_t(st.size))
                problem = QStringLiteral("Plik %1 jest uszkodzony.").arg(QDir::toNativeSeparators(file));
        }
        entries.push_back(std::move(e));
    }
    // The archive was opened read-only, so discarding it only closes it.
    zip_discard(za);
    return problem;
}

QByteArray writeZip(const std::vector<Entry>& entries, QString& problem)
{
    // The archive is built in a temporary file and then read back. The folder is removed when the
    // function returns.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/solvarenta-docx-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("d.docx"));
    int error = 0;
    zip_t* za = dir.isValid() ? zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (!za) {
        problem = QStringLiteral("Nie można utworzyć pliku tymczasowego dokumentu.");
        return {};
    }
    for (const Entry& e : entries) {
        if (e.isDir) {
            zip_dir_add(za, e.name.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // With freep 0, libzip only borrows the bytes, and `entries` lives past zip_close, which
        // is when they are read. When an add fails, the source still belongs to this code and is
        // freed here.
        zip_source_t* src = zip_source_buffer(za, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        if (!src || zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(za);
            problem = QStringLiteral("Nie można zapisać dokumentu MS Word.");
            return {};
        }
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        problem = QStringLiteral("Nie można zapisać dokumentu MS Word.");
        return {};
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("Nie można zapisać dokumentu MS Word.");
        return {};
    }
    return f.readAll();
}

bool isTextPart(const QByteArray& name)
{
    // The body, headers and footers are the parts searched for placeholders. Styles, settings and
    // media are copied untouched.
    return name == "word/document.xml" || (name.startsWith("word/header") && name.endsWith(".xml"))
        || (name.startsWith("word/footer") && name.endsWith(".xml"));
}

// Returns the nearest enclosing paragraph of a node, or a null element when there is none.
QDomElement enclosingParagraph(QDomNode node)
{
    for (node = node.parentNode(); !node.isNull(); node = node.parentNode())
        if (node.isElement() && node.nodeName() == paragraphTag)
            return node.toElement();
    return {};
}

// The text elements (w:t) of the paragraph itself, not of paragraphs nested
// in its text boxes.
QList<QDomElement> ownTexts(const QDomElement& paragraph)
{
    QList<QDomElement> texts;
    const QDomNodeList all = paragraph.elementsByTagName(textTag);
    // elementsByTagName returns every descendant, including runs of paragraphs inside a text box.
    // Keeping only those whose nearest paragraph is this one stops a nested placeholder from being
    // counted twice.
    for (int i = 0; i < all.size(); ++i) {
        const QDomElement t = all.at(i).toElement();
        if (enclosingParagraph(t) == paragraph)
            texts.append(t);
    }
    return texts;
}

void setText(QDomElement& t, const QString& text)
{
    // The element ends with exactly one text node, whatever children it had before.
    while (t.hasChildNodes())
        t.removeChild(t.firstChild());
    t.appendChild(t.ownerDocument().createTextNode(text));
    // Leading and trailing blanks of a value would otherwise be dropped.
    t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
}

int fillParagraph(const QDomElement& paragraph, const QRegularExpression& pattern, const QHash<QString, QString>& values)
{
    QList<QDomElement> texts = ownTexts(paragraph);
    QStringList parts;
    QString whole;
    for (const QDomElement& t : texts) {
        parts << t.text();
        whole += parts.last();
    }
    // Only paragraphs that contain "<<" are searched, so a name without "<<" is never found.
    if (!whole.contains(QLatin1String("<<")))
        return 0;
    struct Match {
        qsizetype start, end;
        QString value;
    };
    QList<Match> matches;
    for (auto it = pattern.globalMatch(whole); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The value is looked up by the lowercased match because the names were stored lowercased.
        // "<<NAME>>" and "<<name>>" therefore get the same value.
        matches.append({m.capturedStart(), m.capturedEnd(), values.value(m.captured().toLower())});
    }
    // The part holding a character of the whole text, and the offset in it.
    const auto locate = [&parts](qsizetype at) {
        // Walks past whole parts, skipping empty ones. Example: for parts "ab<<Na" and "me>>x",
        // character 2 is (0, 2) and character 9 is (1, 3). Any offset past the end lands in the
        // last part.
        int i = 0;
        while (i + 1 < parts.size() && at >= parts[i].size()) {
            at -= parts[i].size();
            ++i;
        }
        return std::pair<int, qsizetype>(i, at);
    };
    // From the last match back, so the offsets of earlier ones stay true.
    for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
        const auto [first, from] = locate(m->start);
        const auto [last, to] = locate(m->end - 1);
        // Continuing the example, the match from 2 to 10 spans parts 0 and 1. Part 0 becomes "ab"
        // plus the value, part 1 keeps only "x" after offset 3, and any parts in between are
        // emptied, so the value takes the first run's formatting.
        if (first == last) {
            parts[first] = parts[first].left(from) + m->value + parts[first].mid(to + 1);
        } else {
            parts[first] = parts[first].left(from) + m->value;
            for (int i = first + 1; i < last; ++i)
                parts[i].clear();
            parts[last] = parts[last].mid(to + 1);
        }
    }
    // Only runs whose text changed are rewritten; the others keep their children and attributes as
    // they were.
    for (int i = 0; i < texts.size(); ++i)
        if (parts[i] != texts[i].text())
            setText(texts[i], parts[i]);
    return int(matches.size());
}
}

DocxTemplate::Filled DocxTemplate::fill(const QString& templateFile, const QList<QPair<QString, QString>>& values)
{
    Filled result;
    if (!QFile::exists(templateFile)) {
        result.problem = QStringLiteral("Nie znaleziono dokumentu MS Word do wydruku.");
        return result;
    }
    std::vector<Entry> entries;
    result.problem = readZip(templateFile, entries);
    if (!result.problem.isEmpty())
        return result;
    // An archive without a body part is refused before anything is parsed.
    if (std::none_of(entries.begin(), entries.end(), [](const Entry& e) { return e.name == "word/document.xml"; })) {
        result.problem = QStringLiteral("Plik %1 nie jest dokumentem MS Word (brak word/document.xml).").arg(QDir::toNativeSeparators(templateFile));
        return result;
    }
    QHash<QString, QString> byName;
    QStringList alternatives;
    for (const auto& [name, value] : values) {
        // When two names differ only in case, the later pair overrides the earlier one in the
        // lookup.
        byName.insert(name.toLower(), value);
        alternatives << QRegularExpression::escape(name);
    }
    // Longer names first, so that "<<Gender2>>" is never read as "<<Gender>>".
    std::sort(alternatives.begin(), alternatives.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    const QRegularExpression pattern(alternatives.join(QLatin1Char('|')), QRegularExpression::CaseInsensitiveOption);

    for (Entry& e : entries) {
        if (e.isDir || !isTextPart(e.name))
            continue;
        QDomDocument doc;
        QString error;
        int errorLine = 0;
        // Every text part is parsed even when there are no values, so a damaged template is
        // reported and not silently copied.
        if (!doc.setContent(e.bytes, false, &error, &errorLine)) {
            result.problem = QStringLiteral("Dokument MS Word %1 jest uszkodzony (%2, wiersz %3).")
                                 .arg(QDir::toNativeSeparators(templateFile), QString::fromLatin1(e.name), QString::number(errorLine));
            return result;
        }
        if (values.isEmpty())
            continue;
        int replaced = 0;
        const QDomNodeList paragraphs = doc.elementsByTagName(paragraphTag);
        for (int i = 0; i < paragraphs.size(); ++i)
            replaced += fillParagraph(paragraphs.at(i).toElement(), pattern, byName);
        if (replaced > 0) {
            // Indent -1 writes the tree with no added line breaks or indentation. Parts with no
            // replacement keep their original bytes.
            e.bytes = doc.toByteArray(-1);
            result.replaced += replaced;
        }
    }
    // On failure, writeZip sets `problem` and returns empty bytes.
    result.docx = writeZip(entries, result.problem);
    return result;
}

QString DocxTemplate::text(const QByteArray& docx, QString* problem)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/solvarenta-docx-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("d.docx"));
    QFile f(path);
    // libzip reads from a file path, so the bytes go through a temporary file first.
    if (!f.open(QIODevice::WriteOnly) || f.write(docx) != docx.size()) {
        if (problem)
            *problem = QStringLiteral("Nie można utworzyć pliku tymczasowego dokumentu.");
        return {};
    }
    f.close();
    std::vector<Entry> entries;
    // A read problem is handed back, but the text of the entries read before it is still returned.
    const QString readProblem = readZip(path, entries);
    if (problem)
        *problem = readProblem;
    // The body first, then the headers and footers.
    std::stable_partition(entries.begin(), entries.end(), [](const Entry& e) { return e.name == "word/document.xml"; });
    QStringList lines;
    for (const Entry& e : entries) {
        if (e.isDir || !isTextPart(e.name))
            continue;
        QDomDocument doc;
        // A part that is not well-formed XML is skipped without a report.
        if (!doc.setContent(e.bytes, false))
            continue;
        const QDomNodeList paragraphs = doc.elementsByTagName(paragraphTag);
        // Every paragraph gives one line, including empty ones, and a paragraph inside a text box
        // gives its own line.
        for (int i = 0; i < paragraphs.size(); ++i) {
            QString line;
            for (const QDomElement& t : ownTexts(paragraphs.at(i).toElement()))
                line += t.text();
            lines << line;
        }
    }
    return lines.join(QLatin1Char('\n'));
}
