#pragma once

#include <QByteArray>
#include <QString>

class Database;
class MailSession;

// "Wyślij": the statement of debts by e-mail through the program's mail
// server, with the event in the student's history.
namespace StatementMail {
// The subject, body and sender address kept between runs in "opcje.dat"
// (section "Wysylka"); the password is never kept there: the mail server's
// account is the program's configuration.
struct Options {
    QString temat;
    QString tresc;
    QString mail;
};
Options readOptions();
// The Polish message when the file cannot be written, empty otherwise.
QString writeOptions(const Options& options);

inline const QString historyText = QStringLiteral("Wysłano maila z wezwaniem do zapłaty ");
inline const QString failureText = QStringLiteral("Nie udało się wysłać maila");

// Sends `pdf` as "document.pdf" to the addresses in `to` (the student's
// e-mail as the card shows it). Returns the Polish failure (beginning with
// failureText), empty when sent and written to the history.
QString send(Database& db, MailSession& session, qint64 student, const QString& to, const QString& subject,
             const QString& body, const QByteArray& pdf, const QString& who);
}
