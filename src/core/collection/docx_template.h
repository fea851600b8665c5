#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A word-processor document (.docx) filled from a template: every
// placeholder of the body, the headers and the footers replaced by its value.
// A word processor may split one placeholder over several runs of a
// paragraph (spelling marks, an edit in the middle): the paragraph's text is
// searched as a whole, the value takes the formatting of the run the
// placeholder begins in, and the other runs keep theirs. Placeholders are
// found without regard to letter case; values are written as text, so "&"
// or "<" in a name stay what they are.
namespace DocxTemplate {
struct Filled {
    QByteArray docx;  // the filled document, empty on failure
    QString problem;  // Polish, empty on success
    int replaced = 0; // placeholders replaced, every part together
};
Filled fill(const QString& templateFile, const QList<QPair<QString, QString>>& values);

// The text of the document's parts that hold text (body, headers, footers),
// paragraphs on their own lines: what a test or a check reads back.
QString text(const QByteArray& docx, QString* problem = nullptr);
}
