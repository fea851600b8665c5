/*
 * Builds the printable correction. It takes the ordinary invoice print of the payment in
 * Correction mode and then overwrites its heading, payment fields, lines and totals with the
 * correction's data from Corrections::show. The invoice print and the correction lines are paired
 * by position, so both must list the payment's charges in the same order. Gathering also writes
 * the total into `faktury.KwotaKor`, so it is not a read-only operation.
 */
#include "core/invoicing/correction_print.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/invoicing/corrections.h"
#include "core/util/amount_in_words.h"
#include "core/util/polish_dates.h"

namespace {
// Fills a print line. Only `numbered` rows carry a position number.
InvoiceLine row(const QString& title, const Money& amount, int lcid, const QString& label, const QString& quantity, bool numbered)
{
    InvoiceLine line;
    line.title = title;
    line.kwota = amount;
    line.lcid = lcid;
    line.label = label;
    line.quantity = quantity;
    line.numbered = numbered;
    return line;
}
}

InvoicePrint gatherCorrection(Database& db, qint64 idw, const InvoicePrintOptions& options, const InvoiceSeller& seller)
{
    // Corrections::show returns the K document when there is one, otherwise the NK document.
    const std::optional<CorrectionView> correction = Corrections(db, options.login).show(idw);
    if (!correction)
        throw InvoiceRefused(QStringLiteral("Wpłata %1 nie ma korekty.").arg(idw));
    const QString corrected = baseDocumentNumber(db, idw);

    InvoicePrintOptions base = options;
    base.mode = InvoicePrintMode::Correction;
    // The invoice print supplies the line titles and the issue date of the corrected document. A
    // different line count means the payment's charges changed between the two reads, and the
    // printout is refused.
    InvoicePrint print = gatherInvoice(db, idw, base, seller);
    if (print.lines.size() != correction->lines.size())
        throw InvoiceRefused(QStringLiteral("Obciążenia wpłaty %1 zmieniły się podczas drukowania; spróbuj ponownie.").arg(idw));

    // Gives the payment method and the student's account number, used as fallbacks below.
    Query payment(db, QStringLiteral("select w.Sposob, s.konto from wplaty w left join studenci s on s.ID=w.IDStudenta where w.IDW= :w"));
    payment.bind(QStringLiteral("w"), idw).exec();
    payment.next();
    const bool note = correction->kind == DocumentKind::NoteCorrection;

    print.fullNumber = correction->fullNumber;
    print.titleLine = correctionTitleLine(correction->kind, correction->fullNumber);
    // The subtitle names the corrected base document and its issue date, which comes from the
    // invoice print, not the correction's own date.
    print.subtitle = (note ? QStringLiteral("do noty numer ") : QStringLiteral("do faktury numer ")) + corrected + QStringLiteral(" z dnia ")
        + DateInWords(print.issued.date()) + QStringLiteral(" r.");
    print.reasonLine = QStringLiteral("Podstawa korekty: ")
        + (correction->podstawa.trimmed().isEmpty() ? QStringLiteral("-") : correction->podstawa);
    print.placeAndDate = seller.miasto + QStringLiteral(", ") + DateInWords(correction->data) + QStringLiteral(" r.");
    // Any method other than exactly "Przelew", after trimming, is printed as cash.
    print.paymentMethod = payment.text(QStringLiteral("Sposob")).trimmed() == QLatin1String("Przelew") ? QStringLiteral("Przelew")
                                                                                                       : QStringLiteral("Gotówka");
    // The account entered on the correction takes precedence. Otherwise the student's account is
    // used.
    print.account = correction->kontoDruk.trimmed().isEmpty() ? payment.text(QStringLiteral("konto")) : correction->kontoDruk;
    print.issuer = options.displayName;

    const int lcid = correction->lcid;
    QList<InvoiceLine> rows;
    // Three rows per charge. A withdrawn line of 1000 prints "after" as an empty amount with
    // quantity "0" and the difference -1000 with quantity "-1". A line repriced from 1000 to 800
    // prints 800 with quantity "1" and the difference -200.
    for (int i = 0; i < correction->lines.size(); ++i) {
        const CorrectionLine& l = correction->lines[i];
        const QString title = print.lines[i].title;
        rows << row(title, l.kwota, lcid, QStringLiteral("Przed korektą"), QStringLiteral("1"), true)
             << row(title, l.iloscKor != 0 ? l.kwotaKor : Money(), lcid, QStringLiteral("Po korekcie"), QString::number(l.iloscKor), false)
             << row(QString(), lineDifference(l), lcid, QStringLiteral("Różnica"), l.iloscKor == 0 ? QStringLiteral("-1") : QStringLiteral("1"),
                    false);
    }
    print.lines = rows;
    print.total = correction->total;
    print.totalsLcid = lcid;
    print.dueLabel = correctionDueLabel(print.total).trimmed();
    // Printed as the formatted zero amount, a slash, then the total, both in the correction's
    // currency.
    print.paidLeft = CurrFormatFromLCID(lcid, Money()) + QLatin1Char('/') + CurrFormatFromLCID(lcid, print.total);
    print.wordsPl = liczbanaslownie(print.total, currencyWordForLcid(lcid));
    print.wordsEn = amountInWordsEnglish(print.total);

    // Stores the total just printed, so the saved `KwotaKor` matches the document.
    db.exec(QStringLiteral("update faktury set KwotaKor= :k where IDFaktury= :f"),
            {{QStringLiteral("k"), print.total}, {QStringLiteral("f"), correction->idFaktury}});
    return print;
}
