/*
 * Carries out the part of invoice dispatch that needs the PDF layout: mailing pending invoices, or
 * writing one invoice's message to an .eml file. commandDispatchPrinting re-parses the arguments
 * and picks send or message by the first word. The argument combinations were already checked by
 * commandDispatch. Both paths build an InvoiceDispatch over the open database, with invoicePdf as
 * the renderer and a MailSession from the saved mail settings. Both pass the same fixed name as
 * who.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/invoicing/invoice_dispatch.h"
#include "core/invoicing/invoice_print.h"
#include "core/mail/mail_session.h"
#include "core/util/clock.h"
#include "print/invoice_layout.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
const QString who = QStringLiteral("solvarenta-cli");

// Maps each dispatch result to the word shown in the output. The empty fallback applies only to a
// value outside the four enumerators.
QString resultWord(InvoiceDispatch::Result r)
{
    switch (r) {
    case InvoiceDispatch::Result::Sent:
        return QStringLiteral("wysłano");
    case InvoiceDispatch::Result::Retry:
        return QStringLiteral("ponowi");
    case InvoiceDispatch::Result::Refused:
        return QStringLiteral("odrzucono");
    case InvoiceDispatch::Result::Taken:
        return QStringLiteral("inny przebieg");
    }
    return {};
}

int send(CliContext& context, const CliOptions& o, bool all)
{
    std::vector<qint64> students;
    // Every --student value is validated before the database is opened. With --all the list stays
    // empty and the pending set comes from the active students instead.
    for (const QString& s : o.values.value(QStringLiteral("student"))) {
        const auto id = parseKey(s);
        if (!id)
            return usageError("Użycie: dispatch send (--all | --student ID...) [--json]\n", QStringLiteral("Nieprawidłowy numer studenta: ") + s);
        students.push_back(*id);
    }
    auto db = context.openDatabase();
    const std::vector<InvoiceDispatch::Pending> pending =
        all ? InvoiceDispatch::pendingOfActiveStudents(*db) : InvoiceDispatch::pending(*db, students);
    MailSession session(MailSettings::fromSettings());
    InvoiceDispatch dispatch(*db, who, invoicePdf, session);
    // Counts failures only. Sent, and Taken by another run, do not make the exit code non-zero.
    int notSent = 0;
    for (const InvoiceDispatch::Pending& p : pending) {
        const InvoiceDispatch::Attempt a = dispatch.send(p);
        if (a.result == InvoiceDispatch::Result::Retry || a.result == InvoiceDispatch::Result::Refused)
            ++notSent;
        if (context.json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("idw"), a.idw},
                                               {QStringLiteral("student"), a.studentId},
                                               {QStringLiteral("wynik"), resultWord(a.result)},
                                               {QStringLiteral("tekst"), a.text}})
                         .toJson(QJsonDocument::Compact)
                  << "\n";
        else
            out() << a.idw << "\t" << a.studentId << "\t" << resultWord(a.result) << "\t" << a.text << "\n";
        // Flushed after each invoice so every result appears as it happens, while the remaining
        // mail is still being sent.
        out().flush();
    }
    // The session's stop reason is reported once, after the loop, and only when there was
    // something to send.
    if (session.stopped() && !pending.empty())
        err() << session.stopReason() << "\n";
    // Exit code 1 means at least one invoice was left for retry or refused.
    return notSent ? 1 : 0;
}

int message(CliContext& context, const CliOptions& o)
{
    // The second word is the payment key. words.value(1) yields an empty string rather than
    // failing when it is absent, so the key check rejects it.
    const auto idw = parseKey(o.words.value(1));
    if (!idw)
        return usageError("Użycie: dispatch message IDW --eml PLIK\n", QStringLiteral("Nieprawidłowy numer wpłaty: ") + o.words.value(1));
    auto db = context.openDatabase();
    MailSession session(MailSettings::fromSettings()); // gives the sender only; never connects here
    QByteArray mime;
    try {
        // Only the message is built, without connecting. An InvoiceRefused thrown while building
        // it ends the command with its message and exit code 1.
        const MailMessage m = InvoiceDispatch(*db, who, invoicePdf, session).message(*idw);
        // The MIME text is stamped with the current clock time.
        mime = m.toMime(Clock::now());
    } catch (const InvoiceRefused& e) {
        err() << e.message() << "\n";
        return 1;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file untouched.
    QSaveFile file(o.value(QStringLiteral("eml")));
    if (!file.open(QIODevice::WriteOnly) || file.write(mime) != mime.size() || !file.commit()) {
        err() << "Nie można zapisać pliku " << o.value(QStringLiteral("eml")) << ": " << file.errorString() << "\n";
        return 1;
    }
    return 0;
}
}

int commandDispatchPrinting(CliContext& context)
{
    QStringList args = context.args;
    // --json is dropped here because commandDispatch already stored it in context.json.
    args.removeAll(QStringLiteral("--json"));
    const bool all = args.removeAll(QStringLiteral("--all")) > 0;
    const auto o = CliOptions::parse(args, {QStringLiteral("student"), QStringLiteral("eml")});
    if (!o || o->words.isEmpty())
        return usageError("Użycie: dispatch send (--all | --student ID...) [--json]\n       dispatch message IDW --eml PLIK\n");
    // Any first word other than send is taken as message.
    return o->words.first() == QLatin1String("send") ? send(context, *o, all) : message(context, *o);
}
