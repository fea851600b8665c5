/*
 * Renders HTML into A4 PDF bytes in memory through QTextDocument and QPdfWriter, with each image
 * the mark-up references registered beforehand as a document resource so nothing is loaded while
 * drawing. decisionImages fetches the decision images from a portal once and keeps them in a
 * mutex-guarded cache keyed by the portal's base address. decisionPdfRenderer joins the two into
 * the callable the decision service uses.
 */
#include "print/html_pdf.h"

#include "core/decisions/decision_document.h"
#include "core/util/log_file.h"

#include <QBuffer>
#include <QImage>
#include <QMutex>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

QByteArray renderHtmlPdf(const QString& html, const QHash<QString, QByteArray>& images)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        // Widths in the mark-up are screen pixels.
        writer.setResolution(96);
        writer.setCreator(QStringLiteral("Solvarenta"));
        QTextDocument doc;
        // An image the portal did not give stays an empty space of its
        // size, never the "missing picture" sign, in a legal document.
        static const QRegularExpression sources(QStringLiteral("<img[^>]*src=\"([^\"]*)\""));
        for (auto m = sources.globalMatch(html); m.hasNext();) {
            // The pattern captures the raw attribute text, so "&amp;" is turned back into "&" to
            // match the URL QTextDocument resolves after parsing the entities.
            const QString src = m.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            QImage image;
            if (!image.loadFromData(images.value(src))) {
                image = QImage(100, 1, QImage::Format_ARGB32); // flat: its width comes from the mark-up
                image.fill(Qt::transparent);
            }
            doc.addResource(QTextDocument::ImageResource, QUrl(src), image);
        }
        doc.setHtml(html);
        // The text layout page is the printable rectangle at 96 dpi, so mark-up widths in pixels
        // map onto A4 less the 15 mm margins.
        doc.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
        doc.print(&writer);
    }
    buffer.close();
    // Bytes not starting with the PDF signature are treated as a failed render and returned empty.
    return pdf.startsWith("%PDF") ? pdf : QByteArray();
}

const QHash<QString, QByteArray>& decisionImages(const PortalSettings& portal)
{
    static QMutex lock;
    static QHash<QString, QHash<QString, QByteArray>> byPortal;
    QMutexLocker guard(&lock);
    // User info is dropped from the key, so settings that differ only in credentials share one
    // cache entry.
    const QString base = portal.base.toString(QUrl::RemoveUserInfo);
    auto it = byPortal.find(base);
    if (it != byPortal.end())
        return it.value();
    QHash<QString, QByteArray> images;
    PortalClient client(portal);
    for (const QString& path : decisionImagePaths()) {
        QByteArray bytes;
        // A failed fetch is logged and the path left out; renderHtmlPdf then draws a transparent
        // placeholder for it.
        if (const QString problem = client.fetch(path, bytes); problem.isEmpty())
            images.insert(base + path, bytes);
        else
            WriteLog(QStringLiteral("Obraz decyzji ") + path + QStringLiteral(": ") + problem);
    }
    // The set is cached even when some fetches failed, so they are not retried within the run.
    return byPortal.insert(base, images).value();
}

DecisionPdfRenderer decisionPdfRenderer(const PortalSettings& portal)
{
    // The portal settings are captured by value, so the renderer does not depend on the caller's
    // object.
    return [portal](const QString& html) { return renderHtmlPdf(html, decisionImages(portal)); };
}
