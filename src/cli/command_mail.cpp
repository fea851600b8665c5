/*
 * Sends one fixed test message to the addresses given with --to, using the mail settings as they
 * are stored. It checks the argument shape, parses the address list and builds a session, then
 * sends the message rendered to MIME with the current time. Each failure prints its reason to
 * err() and returns 1; a malformed command gets the usage text instead.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/mail/mail_session.h"
#include "core/util/clock.h"

namespace {
const char* const usage = "Użycie: mail test --to ADRES\n";
}

// mail test: one plain message through the configured server, so that the
// settings can be checked before the night's run needs them.
int commandMail(CliContext& context)
{
    const auto o = CliOptions::parse(context.args, {QStringLiteral("to")});
    // The --to option must appear exactly once, but that one value may hold several addresses,
    // which parseAddressList splits and the final message joins with commas.
    if (!o || o->words != QStringList{QStringLiteral("test")} || o->values.value(QStringLiteral("to")).size() != 1)
        return usageError(usage);
    const AddressList to = parseAddressList(o->value(QStringLiteral("to")));
    if (!to.problem.isEmpty()) {
        err() << to.problem << "\n";
        return 1;
    }
    MailSession session(MailSettings::fromSettings());
    if (session.stopped()) {
        err() << session.stopReason() << "\n";
        return 1;
    }
    MailMessage m;
    m.from = session.sender();
    for (const QString& a : to.addresses)
        m.to << MailAddress{a, {}};
    m.subject = QStringLiteral("Wiadomość próbna");
    m.body = QStringLiteral("To jest wiadomość próbna wysłana z programu Solvarenta.\nUstawienia poczty są poprawne.");
    const MailSession::Result r = session.send(m, m.toMime(Clock::now()));
    if (!r.sent()) {
        err() << r.message << "\n";
        return 1;
    }
    out() << "Wysłano wiadomość próbną do " << to.addresses.join(QStringLiteral(", ")) << "\n";
    return 0;
}
