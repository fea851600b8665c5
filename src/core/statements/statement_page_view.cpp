/*
 * Turns a bank page stored in a register row into files a browser can open locally: the page
 * rewritten to point at files beside it, a style sheet chosen by layout and date, and two logo
 * images. writeStatementPage reads the row and picks the newer-layout or older-layout rewrite by
 * its `new` flag. It then writes the support files and finally the page, under the first free
 * wyciag<i>.htm name, each file through writeFile. The rewrites are plain text edits; the HTML is
 * never parsed.
 */
#include "core/statements/statement_page_view.h"

#include "core/data/database.h"
#include "core/statements/statement_registers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
// The bank's own style sheets are not ours to copy: these give the copy a
// plain, printable look of the same structure (tables of the statement's
// heading and of its transactions).
const char* const styleUpTo2014 = R"(body { font-family: Arial, Helvetica, sans-serif; font-size: 9pt; color: #000; margin: 8px; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 1px solid #999; padding: 2px 4px; font-size: 9pt; vertical-align: top; }
th { background: #e6e6e6; text-align: left; }
h1, h2, h3 { font-size: 11pt; margin: 6px 0; }
img { border: 0; }
.right, .kwota, .amount { text-align: right; white-space: nowrap; }
@media print { body { margin: 0; } a { text-decoration: none; color: #000; } }
)";

// The sheet for newer-layout pages dated after statementStyleChange; both this sheet and the one
// above are written as statement.css.
const char* const styleAfter2014 = R"(body { font-family: "Segoe UI", Tahoma, Arial, sans-serif; font-size: 10pt; color: #222; margin: 10px; }
table { border-collapse: collapse; width: 100%; margin-bottom: 8px; }
th, td { border-bottom: 1px solid #ccc; padding: 3px 6px; font-size: 9pt; vertical-align: top; }
th { border-bottom: 2px solid #666; text-align: left; font-weight: bold; }
h1, h2, h3 { font-size: 12pt; font-weight: normal; margin: 8px 0; }
img { border: 0; }
.right, .kwota, .amount { text-align: right; white-space: nowrap; }
@media print { body { margin: 0; font-size: 9pt; } a { text-decoration: none; color: #000; } }
)";

// The sheet written as style.css beside pages of the older layout.
const char* const styleOld = R"(body { font-family: Arial, Helvetica, sans-serif; font-size: 9pt; }
table { border-collapse: collapse; }
td, th { padding: 1px 4px; font-size: 9pt; }
img { border: 0; }
)";

// Transparent one-pixel pictures standing in for the bank's logos, so the
// copy shows no broken images.
const unsigned char logoGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
                                 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
const unsigned char logoPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
                                 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00,
                                 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x00, 0x02, 0x00, 0x00, 0x05, 0x00,
                                 0x01, 0xe9, 0xfa, 0xdc, 0xd8, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Replaces everything before the page's <head>, so the page's own document type and <html> tag are
// dropped with it.
const QString doctype = QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                                       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
                                       "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"pl\" lang=\"pl\">");
const QString compatibility = QStringLiteral("\n<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\" />");

// QSaveFile writes to a temporary file and replaces the target only on commit, so a short write or
// a failed commit leaves any earlier file at that path untouched. The result is false if the open,
// the write or the commit fails.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
}

QString viewableNewStatementPage(const QString& page)
{
    QString s = page;
    // Linked style sheets: the local copy.
    static const QRegularExpression cssRef(QStringLiteral(R"((href\s*=\s*["'])[^"']*\.css(\?[^"']*)?(["']))"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Keeps the attribute's opening and closing quotes (groups 1 and 3) and drops the path and any
    // query string: href="/css/a.css?v=2" becomes href="statement.css".
    s.replace(cssRef, QStringLiteral("\\1statement.css\\3"));
    // Pictures: the file name alone, written (the logos) or simply missing beside the page.
    static const QRegularExpression imageRef(QStringLiteral(R"((src\s*=\s*["'])[^"']*/([^"'/]+\.(?:gif|png|jpg|jpeg))(["']))"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The pattern needs a slash before the name, so only references with a folder change:
    // src="/img/x/logo_druk.gif" becomes src="logo_druk.gif", while a bare name is left as it is.
    s.replace(imageRef, QStringLiteral("\\1\\2\\3"));
    static const QRegularExpression charset(QStringLiteral("iso-8859-2|windows-1250"), QRegularExpression::CaseInsensitiveOption);
    // Replaced wherever the text occurs in the page, not only in its meta element.
    s.replace(charset, QStringLiteral("utf-8"));
    const qsizetype head = s.indexOf(QStringLiteral("<head>"), 0, Qt::CaseInsensitive);
    // mid(head, 6) keeps the tag as the page spelt it, since the search ignored case.
    if (head >= 0)
        s = doctype + s.mid(head, 6) + compatibility + s.mid(head + 6);
    else
        s = doctype + s;
    static const QRegularExpression script(QStringLiteral(R"(<script\b.*?</script\s*>)"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Each pass searches again from the start and the match is non-greedy, so each pass takes one
    // whole script element and at most two are removed.
    for (int removed = 0; removed < 2; ++removed) {
        const QRegularExpressionMatch m = script.match(s);
        if (!m.hasMatch())
            break;
        s.remove(m.capturedStart(), m.capturedLength());
    }
    return s;
}

QString viewableOldStatementPage(const QString& page)
{
    QString s = page;
    // Only this folder is removed from the paths; every other path stays as it is.
    s.replace(QStringLiteral("/gif/shared/"), QString());
    return s;
}

QString statementStyleSheet(const QDate& day)
{
    // A date equal to statementStyleChange, or an invalid date, gets the older sheet.
    return QString::fromUtf8(day.isValid() && day > statementStyleChange ? styleAfter2014 : styleUpTo2014);
}

QString oldStatementStyleSheet()
{
    return QString::fromUtf8(styleOld);
}

QString writeStatementPage(Database& db, const StatementRegister& reg, qint64 id, const QString& folder, QString* error)
{
    // The table name comes from the register; only the id is bound as a parameter.
    Query q(db, QStringLiteral("select data, wyciag, new from %1 where id= :id").arg(reg.table));
    q.bind(QStringLiteral("id"), id).exec();
    if (!q.next()) {
        *error = QStringLiteral("Wyciąg został usunięty.");
        return {};
    }
    const QString stored = q.text(QStringLiteral("wyciag"));
    // A row added from a file has no page text, so there is nothing to show.
    if (stored.trimmed().isEmpty()) {
        *error = QStringLiteral("Wyciąg wczytano z pliku: nie ma zapisanej strony banku.");
        return {};
    }
    const bool isNew = q.flag(QStringLiteral("new"));
    const QDir dir(folder);
    QString page;
    bool written;
    if (isNew) {
        page = viewableNewStatementPage(stored);
        // The style sheet is written under the name the rewritten page links: statement.css for
        // the newer layout and style.css for the older one.
        written = writeFile(dir.filePath(QStringLiteral("statement.css")), statementStyleSheet(q.date(QStringLiteral("data"))).toUtf8());
    } else {
        page = viewableOldStatementPage(stored);
        written = writeFile(dir.filePath(QStringLiteral("style.css")), oldStatementStyleSheet().toUtf8());
    }
    // The logos are written for both layouts. Any failure up to here means the page itself is not
    // written.
    written = written && writeFile(dir.filePath(QStringLiteral("logo_druk.gif")), QByteArray(reinterpret_cast<const char*>(logoGif), sizeof logoGif))
              && writeFile(dir.filePath(QStringLiteral("_logo.png")), QByteArray(reinterpret_cast<const char*>(logoPng), sizeof logoPng));
    int i = 1;
    // Earlier pages go while they can; one still open in a browser stays and
    // the new page takes the first free name after it.
    while (QFile::exists(dir.filePath(QStringLiteral("wyciag%1.htm").arg(i))) && QFile::remove(dir.filePath(QStringLiteral("wyciag%1.htm").arg(i))))
        ++i;
    // The first loop stops at the first page it cannot delete. This loop starts again from 1 and
    // takes the first name not in use, so a wyciag1.htm still open in a browser pushes the new
    // page to a later number.
    for (i = 1; QFile::exists(dir.filePath(QStringLiteral("wyciag%1.htm").arg(i)));)
        ++i;
    const QString path = dir.filePath(QStringLiteral("wyciag%1.htm").arg(i));
    // The page is written last, and only when every support file was written.
    if (!written || !writeFile(path, page.toUtf8())) {
        *error = QStringLiteral("Nie można zapisać pliku w katalogu ") + QDir::toNativeSeparators(folder);
        return {};
    }
    return path;
}
