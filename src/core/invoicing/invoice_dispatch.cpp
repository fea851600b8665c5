/*
 * Sends payments' invoices by e-mail as PDF attachments and builds the same message for preview.
 * The pending lists give payments with NeedInv=1 and InvSend=0. send claims one by setting
 * InvSend=1 in a conditional update, gathers and renders the invoice and sends it through the mail
 * session. When the payment should be tried again, it resets InvSend to 0. The seller data is read
 * from settings once per dispatcher and reused.
 */
#include "core/invoicing/invoice_dispatch.h"

#include "core/data/database.h"
#include "core/data/settings.h"
#include "core/data/transaction.h"
#include "core/invoicing/invoice_print.h"
#include "core/mail/mail_session.h"
#include "core/history/history_writer.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"

#include <algorithm>
#include <unordered_set>

namespace {
// Prefixes of history entries, followed by the invoice's title line or the problem text.
const QString sentText = QStringLiteral("Wysłano maila z fakturą ");
const QString problemText = QStringLiteral("Wystąpił problem przy wysłaniu maila z fakturą ");

// Payments waiting for e-mail are few among millions: a partial index holds
// just them, so a night with nothing to send costs a look into an empty index.
const QString pendingSelect = QStringLiteral(
    "select w.IDW, w.IDStudenta, s.[E-mail] as email from wplaty w%1 join studenci s on s.ID=w.IDStudenta "
    "where w.NeedInv=1 and w.InvSend=0 and ");

std::vector<InvoiceDispatch::Pending> readPending(Query& q)
{
    std::vector<InvoiceDispatch::Pending> list;
    while (q.next())
        list.push_back({q.toInt64(QStringLiteral("IDW")), q.toInt64(QStringLiteral("IDStudenta")), q.text(QStringLiteral("email"))});
    return list;
}

InvoicePrintOptions dispatchOptions(const QString& who)
{
    InvoicePrintOptions o;
    o.mode = InvoicePrintMode::Dispatch;
    // The login comes from settings with "serwis" as default, while the shown name is the
    // dispatcher's who.
    o.login = Settings::text(QStringLiteral("serwis/login"), QStringLiteral("serwis"));
    o.displayName = who;
    return o;
}
}

QString dispatchFileName(qint64 idw)
{
    return QStringLiteral("f%1.pdf").arg(idw);
}

DispatchTexts DispatchTexts::fromSettings()
{
    DispatchTexts t;
    t.shortName = Settings::text(QStringLiteral("uczelnia/skrot"));
    t.replyTo = Settings::text(QStringLiteral("wysylka/odpowiedz")).trimmed();
    // Signature lines are read from podpis1 upward, stopping at the first empty one and at twenty
    // at most.
    for (int i = 1; i <= 20; ++i) {
        const QString line = Settings::text(QStringLiteral("wysylka/podpis%1").arg(i));
        if (line.isEmpty())
            break;
        t.signature << line;
    }
    // The university's full name, address, tax number, REGON and register
    // entry, after an empty line: the seller block of its documents.
    const InvoiceSeller seller = InvoiceSeller::fromSettings();
    QStringList block;
    for (const QString& line : {seller.nazwa, seller.adres, seller.nip.isEmpty() ? QString() : QStringLiteral("NIP: ") + seller.nip,
                                seller.regon.isEmpty() ? QString() : QStringLiteral("REGON: ") + seller.regon, seller.rejestr})
        if (!line.isEmpty())
            block << line;
    // The empty string adds the blank line before the seller block; nothing is added when every
    // seller field is empty.
    if (!block.isEmpty())
        t.signature << QString() << block;
    return t;
}

QString DispatchTexts::body() const
{
    QStringList lines = {QStringLiteral("Dzień dobry,"), QString(), QStringLiteral("W załączniku przesyłamy fakturę do dokonanej wpłaty."),
                         QString(), QStringLiteral("--")};
    lines << signature;
    return lines.join(QLatin1Char('\n'));
}

QString DispatchTexts::subject(const QString& titleLine) const
{
    // An empty short name leaves the subject starting with " - ".
    return shortName + QStringLiteral(" - ") + titleLine;
}

InvoiceDispatch::InvoiceDispatch(Database& db, QString who, PdfRenderer renderer, MailSession& session, DispatchTexts texts)
    : db_(db), who_(std::move(who)), renderer_(std::move(renderer)), session_(session), texts_(std::move(texts))
{
}

std::vector<InvoiceDispatch::Pending> InvoiceDispatch::pending(Database& db, const std::vector<qint64>& studentIds)
{
    if (studentIds.empty())
        return {};
    // The walk's groups are runs of keys: the range between the first and the
    // last costs two values, where a list of a thousand bound keys costs more
    // to bind than the empty index costs to read. Students of the range
    // outside the group are left out here.
    const auto [low, high] = std::minmax_element(studentIds.begin(), studentIds.end());
    Query q(db, pendingSelect.arg(db.dialect().useIndex(QStringLiteral("wplaty_do_wysylki")))
                    + QStringLiteral("w.IDStudenta between :lo and :hi order by w.IDStudenta, w.IDW"));
    q.bind({{QStringLiteral("lo"), *low}, {QStringLiteral("hi"), *high}}).exec();
    std::vector<Pending> found = readPending(q);
    if (found.empty())
        return found;
    // Students inside the range but not in the list are dropped: ids {5, 9} read students 5 to 9
    // and drop 6, 7 and 8.
    const std::unordered_set<qint64> wanted(studentIds.begin(), studentIds.end());
    std::erase_if(found, [&wanted](const Pending& p) { return !wanted.count(p.studentId); });
    return found;
}

std::vector<InvoiceDispatch::Pending> InvoiceDispatch::pendingOfActiveStudents(Database& db)
{
    Query q(db, pendingSelect.arg(db.dialect().useIndex(QStringLiteral("wplaty_do_wysylki")))
                    + QStringLiteral("s.status=0 order by w.IDStudenta, w.IDW"));
    q.exec();
    return readPending(q);
}

void InvoiceDispatch::history(qint64 studentId, const QString& text)
{
    DodajHis(db_, who_, text, studentId);
}

void InvoiceDispatch::giveBack(qint64 idw)
{
    try {
        // The InvSend=1 condition leaves the row untouched when the flag is already reset.
        db_.exec(QStringLiteral("update wplaty set InvSend=0 where IDW= :w and InvSend=1"), {{QStringLiteral("w"), idw}});
    } catch (const DbError& e) {
        // Without its claim back the invoice would never be sent: say so.
        const QString text = QStringLiteral("Wysyłanie faktur: wpłata %1 została oznaczona jako wysłana, choć jej nie wysłano: %2").arg(idw).arg(e.fullText());
        WriteLog(text);
        // The error is logged first so the stuck flag is recorded, then passed on to the caller.
        throw;
    }
}

InvoicePrint InvoiceDispatch::gather(qint64 idw)
{
    // Loaded on the first gather and kept for every later payment of this dispatcher.
    if (!seller_)
        seller_ = InvoiceSeller::fromSettings();
    return gatherInvoice(db_, idw, dispatchOptions(who_), *seller_);
}

MailMessage InvoiceDispatch::buildMessage(const InvoicePrint& invoice, const QStringList& to) const
{
    MailMessage m;
    m.from = session_.sender();
    if (isPlainAddress(texts_.replyTo))
        m.replyTo = MailAddress{texts_.replyTo, {}};
    for (const QString& a : to)
        m.to << MailAddress{a, {}};
    m.subject = texts_.subject(invoice.titleLine);
    m.body = texts_.body();
    return m;
}

InvoiceDispatch::Attempt InvoiceDispatch::send(const Pending& p)
{
    Attempt a{p.idw, p.studentId, Result::Retry, {}};
    // A stopped session leaves the payment unclaimed, with Result::Retry and the session's stop
    // reason.
    if (session_.stopped()) {
        a.text = session_.stopReason();
        return a;
    }
    // The conditional update is the claim: a second run finds InvSend already 1, changes no row
    // and reports Taken without touching the payment.
    const int claimed = db_.exec(QStringLiteral("update wplaty set InvSend=1 where IDW= :w and NeedInv=1 and InvSend=0"),
                                 {{QStringLiteral("w"), p.idw}});
    if (claimed != 1) {
        a.result = Result::Taken;
        a.text = QStringLiteral("Fakturę wpłaty %1 wysyła już inny przebieg.").arg(p.idw);
        return a;
    }
    const AddressList to = parseAddressList(p.email);
    // A bad address keeps the claim, so InvSend stays 1 and the payment is not picked again; the
    // problem goes to the history.
    if (!to.problem.isEmpty()) {
        a.result = Result::Refused;
        a.text = to.problem;
        history(p.studentId, problemText + to.problem);
        return a;
    }

    InvoicePrint invoice;
    QByteArray pdf;
    try {
        invoice = gather(p.idw);
        // A missing renderer or an empty PDF counts as a failed preparation and is handled like
        // InvoiceRefused.
        pdf = renderer_ ? renderer_(invoice) : QByteArray();
        if (pdf.isEmpty())
            throw InvoiceRefused(QStringLiteral("Nie udało się utworzyć pliku PDF faktury."));
    } catch (const InvoiceRefused& e) {
        // No document yet: as with a failed print, the next run tries again.
        giveBack(p.idw);
        a.text = QStringLiteral("Nie można przygotować faktury wpłaty %1: %2").arg(p.idw).arg(e.message());
        WriteLog(QStringLiteral("Wysyłanie faktur: ") + a.text);
        return a;
    } catch (const DbError&) {
        giveBack(p.idw);
        throw;
    }

    MailMessage m = buildMessage(invoice, to.addresses);
    m.attachments << MailAttachment{dispatchFileName(p.idw), "application/pdf", pdf};
    const MailSession::Result r = session_.send(m, m.toMime(Clock::now()));
    // Sent and Refused keep InvSend=1; only Temporary gives the claim back, and its result stays
    // Retry so the next run sends it.
    switch (r.outcome) {
    case MailSession::Outcome::Sent:
        a.result = Result::Sent;
        a.text = invoice.titleLine;
        history(p.studentId, sentText + invoice.titleLine);
        break;
    case MailSession::Outcome::Refused:
        a.result = Result::Refused;
        a.text = r.message;
        history(p.studentId, problemText + r.message);
        break;
    case MailSession::Outcome::Temporary:
        giveBack(p.idw);
        a.text = r.message;
        history(p.studentId, problemText + r.message + QStringLiteral(" Faktura zostanie wysłana przy następnym przebiegu."));
        break;
    }
    return a;
}

MailMessage InvoiceDispatch::message(qint64 idw)
{
    InvoicePrint invoice;
    QString email;
    {
        // The first print's issue date is written by the gathering; here it
        // is taken back, so that looking at a message changes nothing.
        Transaction t(db_);
        Query q(db_, QStringLiteral("select s.[E-mail] as email from wplaty w join studenci s on s.ID=w.IDStudenta where w.IDW= :w"));
        q.bind(QStringLiteral("w"), idw).exec();
        // A missing payment, or one whose student row is missing, yields no row from the join and
        // is refused.
        if (!q.next())
            throw InvoiceRefused(QStringLiteral("Nie ma wpłaty %1.").arg(idw));
        email = q.text(QStringLiteral("email"));
        invoice = gather(idw);
    }
    // Unlike send, address and rendering problems are thrown as InvoiceRefused, and no history is
    // written.
    const AddressList to = parseAddressList(email);
    if (!to.problem.isEmpty())
        throw InvoiceRefused(to.problem);
    const QByteArray pdf = renderer_ ? renderer_(invoice) : QByteArray();
    if (pdf.isEmpty())
        throw InvoiceRefused(QStringLiteral("Nie udało się utworzyć pliku PDF faktury."));
    MailMessage m = buildMessage(invoice, to.addresses);
    m.attachments << MailAttachment{dispatchFileName(idw), "application/pdf", pdf};
    return m;
}
