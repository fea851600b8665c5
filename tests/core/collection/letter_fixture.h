/*
 * Builds a minimal .docx template for the collection tests as a zip through `makeZip`.
 * `letterBody` and `letterHeader` give the XML of the two parts that carry placeholders, and
 * `makeLetterTemplate` packs them with the content types and relationship parts that tie the
 * package together.
 */
#pragma once

#include "support/zip_maker.h"

#include <QByteArray>
#include <QString>

// A small word-processor document as a word processor leaves it: the
// placeholders of the body split over several runs (one of them bold), and
// one in the page header.
inline QByteArray letterBody()
{
    // "<<MrsGender>>" is split over three runs with a proofing mark between them, "<<Saldo>>"
    // starts in a bold run and ends in a plain one, "<<gender>>" is lower case and "<<Inne>>" has
    // no value; the section properties point to the header through rId1.
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<w:body>
<w:p><w:r><w:t xml:space="preserve">Kraków, </w:t></w:r><w:r><w:t>&lt;&lt;Data&gt;&gt;</w:t></w:r></w:p>
<w:p><w:r><w:t>&lt;&lt;Mrs</w:t></w:r><w:proofErr w:type="spellStart"/><w:r><w:t>Gen</w:t></w:r><w:r><w:t>der&gt;&gt;,</w:t></w:r></w:p>
<w:p><w:r><w:t xml:space="preserve">wzywamy </w:t></w:r><w:r><w:t>&lt;&lt;gender&gt;&gt; do zapłaty </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>&lt;&lt;Saldo</w:t></w:r><w:r><w:t>&gt;&gt; zł</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t xml:space="preserve"> (słownie: &lt;&lt;SaldoSlownie&gt;&gt;)</w:t></w:r></w:p>
<w:p><w:r><w:t>Student: &lt;&lt;ImieNazwisko&gt;&gt;, &lt;&lt;Adres&gt;&gt;. Nieznane: &lt;&lt;Inne&gt;&gt;</w:t></w:r></w:p>
<w:sectPr><w:headerReference w:type="default" r:id="rId1"/></w:sectPr>
</w:body>
</w:document>)";
}

inline QByteArray letterHeader()
{
    // The album number placeholder is split over two runs, so header filling must join runs as the
    // body does.
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:p><w:r><w:t>Album &lt;&lt;Numer</w:t></w:r><w:r><w:t>Albumu&gt;&gt;</w:t></w:r></w:p></w:hdr>)";
}

// `body` replaces the document part, for example with broken XML; `withDocument` false leaves the
// document part out of the archive entirely.
inline bool makeLetterTemplate(const QString& path, const QByteArray& body = letterBody(), bool withDocument = true)
{
    // The content types declare the document and the header; the package relationships point to
    // word/document.xml, and the document's rId1 points to header1.xml, matching the body's header
    // reference.
    QList<ZipEntry> entries = {
        {"[Content_Types].xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/></Types>)"},
        {"_rels/.rels", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
        {"word/_rels/document.xml.rels", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/></Relationships>)"},
        {"word/header1.xml", letterHeader()},
    };
    // Without the document the content types still name /word/document.xml, which gives the "brak
    // word/document.xml" case its archive.
    if (withDocument)
        entries.append({"word/document.xml", body});
    // Returns false if the archive could not be written, which the callers assert on.
    return makeZip(path, entries);
}
