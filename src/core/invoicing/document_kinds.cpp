/*
 * Maps document kinds to and from their faktury.status marks, gives their Polish names, and builds
 * full numbers and the payment view's number display. statusOf and kindOfStatus convert both ways
 * for the five kinds, with unknown statuses read as the invoice, while kindFromMark refuses
 * unknown marks. fullNumber and numberDisplay share the album and mark helpers, so the number in
 * the view has the document's form.
 */
#include "core/invoicing/document_kinds.h"

QString statusOf(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Invoice:
        return QString();
    case DocumentKind::Note:
        return QStringLiteral("N");
    case DocumentKind::Credit:
        return QStringLiteral("U");
    case DocumentKind::Correction:
        return QStringLiteral("K");
    case DocumentKind::NoteCorrection:
        return QStringLiteral("NK");
    }
    // Reached only when kind holds a value outside the enumerators; gives the invoice's empty
    // status.
    return QString();
}

DocumentKind kindOfStatus(const QString& status)
{
    // Trimming lets a padded stored value such as "N " match; empty and unknown text both fall
    // through to Invoice.
    const QString s = status.trimmed();
    if (s == QLatin1String("N"))
        return DocumentKind::Note;
    if (s == QLatin1String("U"))
        return DocumentKind::Credit;
    if (s == QLatin1String("K"))
        return DocumentKind::Correction;
    if (s == QLatin1String("NK"))
        return DocumentKind::NoteCorrection;
    return DocumentKind::Invoice;
}

std::optional<DocumentKind> kindFromMark(const QString& mark)
{
    // Upper-casing lets "nk" give NoteCorrection; the loop matches the four marked kinds against
    // statusOf, so any other text yields no value.
    const QString m = mark.toUpper();
    if (m.isEmpty() || m == QLatin1String("F"))
        return DocumentKind::Invoice;
    for (DocumentKind k : {DocumentKind::Note, DocumentKind::Credit, DocumentKind::Correction, DocumentKind::NoteCorrection})
        if (statusOf(k) == m)
            return k;
    return std::nullopt;
}

DocumentKind kindOfNewPayment(const QString& status)
{
    // Unlike kindOfStatus, the status is not trimmed and "NK" is not recognised, so both end as
    // the invoice.
    if (status == QLatin1String("N"))
        return DocumentKind::Note;
    if (status == QLatin1String("U"))
        return DocumentKind::Credit;
    if (status == QLatin1String("K"))
        return DocumentKind::Correction;
    return DocumentKind::Invoice;
}

bool yearFromDocumentDate(DocumentKind kind)
{
    return kind == DocumentKind::Correction || kind == DocumentKind::NoteCorrection;
}

QString kindName(DocumentKind kind, int year)
{
    // Years up to and including 2013 name invoices and invoice corrections as receipts; notes keep
    // one name.
    const bool receipt = year <= 2013;
    switch (kind) {
    case DocumentKind::Invoice:
        return receipt ? QStringLiteral("Rachunek") : QStringLiteral("Faktura");
    case DocumentKind::Note:
        return QStringLiteral("Nota odsetkowa");
    case DocumentKind::Credit:
        return QStringLiteral("Nota uznaniowa");
    case DocumentKind::Correction:
        return receipt ? QStringLiteral("Rachunek korygujący") : QStringLiteral("Faktura korygująca");
    case DocumentKind::NoteCorrection:
        return QStringLiteral("Nota-korekta");
    }
    return QString();
}

namespace {
QString albumPart(const QString& numerAlbumu)
{
    return numerAlbumu + QStringLiteral("/P");
}

QString markPart(DocumentKind kind)
{
    // The invoice has no mark, so fullNumber(12, Invoice, "4471", 2024) gives "12/4471/P/2024",
    // while Correction gives "12/K/4471/P/2024".
    return kind == DocumentKind::Invoice ? QStringLiteral("/") : QLatin1Char('/') + statusOf(kind) + QLatin1Char('/');
}
}

QString fullNumber(int numer, DocumentKind kind, const QString& numerAlbumu, int year)
{
    return QString::number(numer) + markPart(kind) + albumPart(numerAlbumu) + QLatin1Char('/') + QString::number(year);
}

NumberDisplay numberDisplay(const QList<PaymentDocument>& documents, const QString& numerAlbumu, const QDate& paymentDate)
{
    auto find = [&](const QString& status) -> const PaymentDocument* {
        for (const PaymentDocument& d : documents)
            if (d.status == status)
                return &d;
        return nullptr;
    };
    // The suffix takes the payment date's year, while captions take each document's own date year,
    // so a correction dated a year later shows that later year.
    const QString year = QString::number(paymentDate.year());
    const QString album = albumPart(numerAlbumu);
    auto suffix = [&](DocumentKind base) { return markPart(base) + album + QLatin1Char('/') + year; };
    auto own = [&](const PaymentDocument& d, DocumentKind kind) { return fullNumber(d.numer, kind, numerAlbumu, d.data.year()); };

    NumberDisplay display;
    // The first status found wins in the order NK, K, N, U; only the final branch, with none of
    // them, sets the heading.
    if (const PaymentDocument* nk = find(QStringLiteral("NK"))) {
        display.suffix = suffix(DocumentKind::Note);
        display.caption = QStringLiteral("Nota-korekta numer ") + own(*nk, DocumentKind::NoteCorrection);
    } else if (const PaymentDocument* k = find(QStringLiteral("K"))) {
        display.suffix = suffix(DocumentKind::Invoice);
        display.caption = (k->data.year() > 2013 ? QStringLiteral("Faktura korygująca numer ") : QStringLiteral("Rachunek korygujący numer "))
            + own(*k, DocumentKind::Correction);
    } else if (find(QStringLiteral("N"))) {
        display.suffix = suffix(DocumentKind::Note);
        display.caption = QStringLiteral("NOTA ODSETKOWA");
    } else if (const PaymentDocument* u = find(QStringLiteral("U"))) {
        display.suffix = suffix(DocumentKind::Credit);
        display.caption = QStringLiteral("NOTA UZNANIOWA ") + own(*u, DocumentKind::Credit);
    } else {
        display.heading = paymentDate.year() > 2013 ? QStringLiteral("Faktura numer: ") : QStringLiteral("Rachunek numer: ");
        display.suffix = suffix(DocumentKind::Invoice);
    }
    return display;
}
