#pragma once

#include "core/invoicing/invoice_seller.h"
#include "core/mail/mail_message.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class Database;
class MailSession;
struct InvoicePrint;

// The texts of a mailed invoice, from solvarenta.ini: the subject's short
// name (uczelnia/skrot), the reply-to address (wysylka/odpowiedz) and the
// signature (wysylka/podpis1, podpis2, ..., then the seller's block).
struct DispatchTexts {
    QString shortName;
    QString replyTo;
    QStringList signature;

    static DispatchTexts fromSettings();
    QString body() const;
    QString subject(const QString& titleLine) const;
};

// Sends the invoices waiting for e-mail (payments with NeedInv set and
// InvSend not yet set) as PDF attachments. Core draws nothing: whoever runs
// it hands in the renderer of the print layer.
//
// Each payment is claimed first (InvSend set only where it is still unset),
// so two runs at once never mail one invoice twice. A failure that may pass
// (server unreachable, timeout, 4xx, the print itself) gives the claim back
// for the next run; a recipient the server refuses for good and an unusable
// address keep it, and the student's history says why.
class InvoiceDispatch {
public:
    using PdfRenderer = std::function<QByteArray(const InvoicePrint&)>;

    struct Pending {
        qint64 idw = 0;
        qint64 studentId = 0;
        QString email;
    };
    enum class Result {
        Sent,
        Retry,   // left waiting for the next run
        Refused, // attempted and not sent; not tried again
        Taken,   // another run had it already
    };
    struct Attempt {
        qint64 idw = 0;
        qint64 studentId = 0;
        Result result = Result::Retry;
        QString text; // the title line when sent, the Polish reason otherwise
    };

    InvoiceDispatch(Database& db, QString who, PdfRenderer renderer, MailSession& session,
                    DispatchTexts texts = DispatchTexts::fromSettings());

    // The waiting payments of these students, in one query.
    static std::vector<Pending> pending(Database& db, const std::vector<qint64>& studentIds);
    // The waiting payments of every student whose status is 0.
    static std::vector<Pending> pendingOfActiveStudents(Database& db);

    Attempt send(const Pending& payment);

    // The message a payment's invoice would go out in, with nothing stored
    // (not even the first print's issue date). Throws InvoiceRefused.
    MailMessage message(qint64 idw);

private:
    MailMessage buildMessage(const InvoicePrint& invoice, const QStringList& to) const;
    InvoicePrint gather(qint64 idw);
    void history(qint64 studentId, const QString& text);
    void giveBack(qint64 idw);

    Database& db_;
    QString who_;
    PdfRenderer renderer_;
    MailSession& session_;
    DispatchTexts texts_;
    std::optional<InvoiceSeller> seller_;
};

// The attachment's name: "f" + IDW + ".pdf", as the invoice file was named.
QString dispatchFileName(qint64 idw);
