/*
 * Keeps the e-mail defaults in an INI file and sends a statement PDF. send checks, in order, the
 * session's configuration, the parsed recipients and that there is at least one recipient. It then
 * builds the message from the session's sender and writes the history entry only after the server
 * has accepted the message.
 */
#include "core/collection/statement_mail.h"

#include "core/data/settings.h"
#include "core/history/history_writer.h"
#include "core/mail/mail_session.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"

#include <QFileInfo>
#include <QSettings>

namespace {
QString optionsFile()
{
    const QString own = programFolder() + QStringLiteral("opcje.dat");
    // The program folder's file is used when that folder is writable or the file already exists
    // there. Otherwise the file in writableFolder() is used.
    return QFileInfo(programFolder()).isWritable() || QFileInfo::exists(own) ? own : writableFolder() + QStringLiteral("opcje.dat");
}
}

StatementMail::Options StatementMail::readOptions()
{
    QSettings ini(optionsFile(), QSettings::IniFormat);
    // Missing keys read as empty strings.
    return {ini.value(QStringLiteral("Wysylka/Temat")).toString(), ini.value(QStringLiteral("Wysylka/Tresc")).toString(),
            ini.value(QStringLiteral("Wysylka/Mail")).toString()};
}

QString StatementMail::writeOptions(const Options& options)
{
    QSettings ini(optionsFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Wysylka/Temat"), options.temat);
    ini.setValue(QStringLiteral("Wysylka/Tresc"), options.tresc);
    ini.setValue(QStringLiteral("Wysylka/Mail"), options.mail);
    // sync() writes the file now, so status() reports the outcome of this write.
    ini.sync();
    return ini.status() == QSettings::NoError ? QString() : QStringLiteral("Nie można zapisać pliku ") + ini.fileName();
}

QString StatementMail::send(Database& db, MailSession& session, qint64 student, const QString& to, const QString& subject,
                            const QString& body, const QByteArray& pdf, const QString& who)
{
    const QString setup = session.settings().problem();
    if (!setup.isEmpty())
        return failureText + QStringLiteral(": ") + setup;
    const AddressList recipients = parseAddressList(to);
    if (!recipients.problem.isEmpty())
        return failureText + QStringLiteral(": ") + recipients.problem;
    if (recipients.addresses.isEmpty())
        return failureText + QStringLiteral(": student nie ma adresu e-mail.");
    MailMessage message;
    message.from = session.sender();
    const QString shortName = Settings::text(QStringLiteral("uczelnia/skrot"));
    // The setting uczelnia/skrot, when set, replaces the sender's display name; the address stays
    // the session's.
    if (!shortName.isEmpty())
        message.from.name = shortName;
    for (const QString& a : recipients.addresses)
        message.to.append({a, {}});
    message.subject = subject;
    message.body = body;
    message.attachments.append({QStringLiteral("document.pdf"), "application/pdf", pdf});
    const MailSession::Result result = session.send(message);
    if (!result.sent())
        return failureText + QStringLiteral(": ") + result.message;
    // Reached only when the send succeeded.
    DodajHis(db, who, historyText, student);
    return {};
}
