/*
 * Reads the [poczta] keys into MailSettings and checks them. problem() returns the first reason
 * nothing can be sent, and MailSession stops on it. caPath() turns the configured certificate name
 * into a path.
 */
#include "core/mail/mail_settings.h"

#include "core/data/settings.h"
#include "core/mail/mail_message.h"
#include "core/util/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

MailSettings MailSettings::fromSettings()
{
    MailSettings s;
    // Server, sender and CA name are trimmed; login and password are kept exactly as written.
    s.server = Settings::text(QStringLiteral("poczta/serwer")).trimmed();
    s.port = Settings::number(QStringLiteral("poczta/port"), 587);
    s.login = Settings::text(QStringLiteral("poczta/login"));
    s.password = Settings::text(QStringLiteral("poczta/haslo"));
    s.senderAddress = Settings::text(QStringLiteral("poczta/nadawca")).trimmed();
    // Without poczta/nazwa, the display name falls back to sprzedawca/nazwa.
    s.senderName = Settings::text(QStringLiteral("poczta/nazwa"), Settings::text(QStringLiteral("sprzedawca/nazwa")));
    s.caFile = Settings::text(QStringLiteral("poczta/ca")).trimmed();
    s.connectTimeoutSeconds = Settings::number(QStringLiteral("poczta/limit_polaczenia"), 15);
    s.transferTimeoutSeconds = Settings::number(QStringLiteral("poczta/limit_wysylki"), 120);
    return s;
}

QString MailSettings::caPath() const
{
    if (caFile.isEmpty())
        return {};
    // A relative name is joined to programFolder() by plain string concatenation.
    return QDir::isAbsolutePath(caFile) ? caFile : programFolder() + caFile;
}

QString MailSettings::problem() const
{
    // Every missing key is collected first, so a single message names them all, e.g. "brak
    // poczta/login, poczta/haslo".
    QStringList missing;
    if (server.isEmpty())
        missing << QStringLiteral("poczta/serwer");
    if (login.isEmpty())
        missing << QStringLiteral("poczta/login");
    if (password.isEmpty())
        missing << QStringLiteral("poczta/haslo");
    if (senderAddress.isEmpty())
        missing << QStringLiteral("poczta/nadawca");
    if (!missing.isEmpty())
        return QStringLiteral("Poczta nie jest skonfigurowana: brak %1 w pliku solvarenta.ini.").arg(missing.join(QStringLiteral(", ")));
    // The server's name goes into a URL: nothing but a host name may.
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    // Only letters, digits, dots and hyphens pass, and the name must start and end with a letter
    // or digit: "smtp.a-b.pl" passes, while "-a", "a b" and "host:25" fail.
    if (!host.match(server).hasMatch())
        return QStringLiteral("Nieprawidłowa nazwa serwera poczty (poczta/serwer): „%1”.").arg(server);
    if (port < 1 || port > 65535)
        return QStringLiteral("Nieprawidłowy port serwera poczty (poczta/port): %1.").arg(port);
    if (!isPlainAddress(senderAddress))
        return QStringLiteral("Nieprawidłowy adres nadawcy (poczta/nadawca): „%1”.").arg(senderAddress);
    if (connectTimeoutSeconds < 1 || transferTimeoutSeconds < 1)
        return QStringLiteral("Limity czasu poczty (poczta/limit_polaczenia, poczta/limit_wysylki) muszą być dodatnie.");
    // An unreadable certificate file is reported here, before any connection is tried.
    if (!caFile.isEmpty() && !QFileInfo(caPath()).isReadable())
        return QStringLiteral("Nie można odczytać pliku certyfikatów poczty (poczta/ca): %1.").arg(caPath());
    return {};
}
