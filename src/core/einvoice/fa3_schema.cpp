/*
 * Checks an XML document against the FA(3) schema with libxml2. On the first call, a
 * function-local static Schema copies the bundled schema resources out of the Qt resource tree
 * into a temporary folder, loads the catalogue found there and parses the schema once. Later calls
 * reuse the parsed schema, or return the stored failure text if that first setup failed. Every
 * call runs under one process-wide mutex. libxml2 reports errors through C callbacks, which append
 * them to a QStringList passed in as the context pointer.
 */
#include "core/einvoice/fa3_schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

namespace {
const char* const schemaFile = "schemat_FA(3)_v1-0E.xsd";

// Printf-style callback used while the schema is parsed. `ctx` must be the QStringList given to
// xmlSchemaSetParserErrors. vsnprintf cuts any message longer than 1023 bytes.
void collect(void* ctx, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char buffer[1024];
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    static_cast<QStringList*>(ctx)->append(QString::fromUtf8(buffer).trimmed());
}

// Callback used during validation. Each error becomes "wiersz N: message" with libxml2's line
// number. An error that has no message text is dropped.
void collectStructured(void* ctx, xmlErrorPtr error)
{
    if (error && error->message)
        static_cast<QStringList*>(ctx)->append(QStringLiteral("wiersz %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed()));
}

// The schema parsed once per process. libxml2 reads files, so the resources
// are copied to a private temporary folder first; the catalogue beside them
// sends the schema's import address there instead of to the network.
struct Schema {
    QTemporaryDir dir;
    xmlSchemaPtr schema = nullptr;
    QString failure;

    Schema()
    {
        if (!dir.isValid()) {
            failure = QStringLiteral("nie można utworzyć katalogu tymczasowego dla schematu FA(3)");
            return;
        }
        QDirIterator it(QStringLiteral(":/einvoice/schema"), QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            if (it.fileInfo().isDir())
                continue;
            // Strips the resource prefix but keeps any subfolders: ":/einvoice/schema/a/b.xsd" is
            // copied to "a/b.xsd" inside the temporary folder, so relative imports between schema
            // files still resolve.
            const QString to = dir.filePath(from.mid(QStringLiteral(":/einvoice/schema/").size()));
            QDir().mkpath(QFileInfo(to).path());
            if (!QFile::copy(from, to)) {
                failure = QStringLiteral("nie można przygotować schematu FA(3) (%1)").arg(to);
                return;
            }
        }
        // The loader that refuses network fetches is installed before the catalogue is loaded.
        // Imports can then resolve only through the catalogue's mapping to the local copies.
        xmlInitParser();
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
        xmlLoadCatalog(QFile::encodeName(dir.filePath(QStringLiteral("catalog.xml"))).constData());
        QStringList errors;
        xmlSchemaParserCtxtPtr ctxt = xmlSchemaNewParserCtxt(QFile::encodeName(dir.filePath(QString::fromLatin1(schemaFile))).constData());
        xmlSchemaSetParserErrors(ctxt, collect, collect, &errors);
        schema = xmlSchemaParse(ctxt);
        xmlSchemaFreeParserCtxt(ctxt);
        // On success `failure` stays empty. On failure `schema` stays null, and because the static
        // is never rebuilt, every later validateFa3 call returns this same text.
        if (!schema)
            failure = QStringLiteral("nie można wczytać schematu FA(3): ") + errors.join(QStringLiteral("; "));
    }
};

// A single lock for the whole process. It serialises the first-use setup and every validation that
// uses the shared parsed schema.
QMutex mutex;
}

QString validateFa3(const QByteArray& xml)
{
    QMutexLocker lock(&mutex);
    // Built on the first call while the lock is held. A failed setup is not retried.
    static Schema schema;
    if (!schema.schema)
        return schema.failure;
    // XML_PARSE_NONET keeps the document from fetching anything. "faktura.xml" only names the
    // document in libxml2's messages.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "faktura.xml", nullptr, XML_PARSE_NONET);
    if (!doc)
        return QStringLiteral("dokument nie jest poprawnym XML");
    QStringList errors;
    xmlSchemaValidCtxtPtr ctxt = xmlSchemaNewValidCtxt(schema.schema);
    xmlSchemaSetValidStructuredErrors(ctxt, collectStructured, &errors);
    // A return code of 0 means the document is valid. Any other code is reported as a failure.
    const int rc = xmlSchemaValidateDoc(ctxt, doc);
    xmlSchemaFreeValidCtxt(ctxt);
    xmlFreeDoc(doc);
    if (rc == 0)
        return {};
    // If the callback collected no messages, the bare code is returned so the result is never
    // empty for an invalid document.
    if (errors.isEmpty())
        errors << QStringLiteral("błąd walidacji %1").arg(rc);
    return errors.join(QStringLiteral("; "));
}
