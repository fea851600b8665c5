#include "core/invoicing/invoice_dispatch_step.h"

#include "core/data/data_module.h"
#include "core/mail/mail_session.h"
#include "core/util/log_file.h"

namespace {
// The mail session of one run, hung on the data module so that it lives as
// long as the run and closes its connection with it.
class DispatchRun : public QObject {
public:
    explicit DispatchRun(TdaneDB& data) : QObject(&data), session(MailSettings::fromSettings()) {}
    MailSession session;
    DispatchTexts texts = DispatchTexts::fromSettings();
    bool stopSaid = false;
};

DispatchRun& runOf(TdaneDB& data)
{
    for (QObject* child : data.children())
        if (auto* run = dynamic_cast<DispatchRun*>(child))
            return *run;
    return *new DispatchRun(data);
}
}

StudentGroupStep invoiceDispatchStep(InvoiceDispatch::PdfRenderer renderer)
{
    return [renderer = std::move(renderer)](TdaneDB& data, const std::vector<qint64>& ids) {
        std::vector<StudentFailure> failures;
        const std::vector<InvoiceDispatch::Pending> pending = InvoiceDispatch::pending(data.adoc(), ids);
        if (pending.empty())
            return failures;
        DispatchRun& run = runOf(data);
        InvoiceDispatch dispatch(data.adoc(), data.who(), renderer, run.session, run.texts);
        for (const InvoiceDispatch::Pending& p : pending) {
            if (run.session.stopped())
                break;
            try {
                const InvoiceDispatch::Attempt a = dispatch.send(p);
                if (a.result == InvoiceDispatch::Result::Retry || a.result == InvoiceDispatch::Result::Refused)
                    failures.push_back({p.studentId, QStringLiteral("faktura wpłaty %1 nie została wysłana: %2").arg(p.idw).arg(a.text),
                                        QStringLiteral("MailError")});
            } catch (const DbError& e) {
                failures.push_back({p.studentId, e.fullText(), QStringLiteral("DbError")});
            }
        }
        if (run.session.stopped() && !run.stopSaid) {
            run.stopSaid = true;
            // Settings that keep every message in (no server, no password)
            // fail no message on its own; the run must still end as failed.
            if (failures.empty())
                failures.push_back({pending.front().studentId, run.session.stopReason(), QStringLiteral("MailError")});
            WriteLog(QStringLiteral("Wysyłanie faktur: ") + run.session.stopReason());
            data.saveErrorLog(run.session.stopReason(), QStringLiteral("MailError"));
        }
        return failures;
    };
}

void registerInvoiceDispatch(InvoiceDispatch::PdfRenderer renderer)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    addBatchGroupStep(invoiceDispatchStep(std::move(renderer)));
}
