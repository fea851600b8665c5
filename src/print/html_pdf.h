#pragma once

#include "core/decisions/decision_service.h"
#include "core/net/portal_client.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// An HTML document (what QTextDocument reads: tables, alignment, bold,
// underline, headings, font family and size) as A4 PDF bytes, its fonts
// embedded. `images` maps the addresses the document references to the
// image bytes; nothing is fetched while drawing. Empty on failure.
QByteArray renderHtmlPdf(const QString& html, const QHash<QString, QByteArray>& images);

// The decision documents' four portal images, fetched once per run of the
// program (a missing one is logged and left out of the documents).
const QHash<QString, QByteArray>& decisionImages(const PortalSettings& portal);

// The renderer the decision service uses: the portal's images as resources.
DecisionPdfRenderer decisionPdfRenderer(const PortalSettings& portal);
