#include "core/data/database.h"
#include "core/data/settings.h"
#include "core/demo/demo_data.h"
#include "core/security/new_security.h"
#include "core/security/user_accounts.h"
#include "core/util/clock.h"

#include <QRandomGenerator>

namespace {
// Drawn per run from the system's secure source, never from the demo seed:
// the printed list is the only place these passwords exist.
QString generatedPassword()
{
    static const QString letters = QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ");
    static const QString digits = QStringLiteral("23456789");
    QRandomGenerator* random = QRandomGenerator::system();
    QString p;
    for (int i = 0; i < 7; ++i)
        p += letters[int(random->bounded(letters.size()))];
    for (int i = 0; i < 3; ++i)
        p += digits[int(random->bounded(digits.size()))];
    return p;
}

QString generatedCode()
{
    return QString::number(QRandomGenerator::system()->bounded(1000, 10000));
}
}

void fillDemoUsers(Database& db, DemoSummary& summary)
{
    // A second program of the system, so that rights are seen to be per program.
    db.exec(QStringLiteral("insert into programs (progname) values ('Quadrelo')"));

    struct DemoUser {
        QString login;
        QString fullname;
        QString phone;
        QString description;
        QStringList rights;
    };
    const QStringList everything = UserAccounts::fullRights();
    QStringList readOnly = everything;
    readOnly.removeAll(QStringLiteral("Modyfikacja"));
    const QList<DemoUser> users = {
        {QStringLiteral("kwestor"), QStringLiteral("Anna Kwiatkowska"), QStringLiteral("48600100200"),
         QStringLiteral("wszystkie uprawnienia"), everything},
        {QStringLiteral("podglad"), QStringLiteral("Tomasz Lis"), QStringLiteral("48600100201"),
         QStringLiteral("wszystko bez \"Modyfikacja\" (tylko odczyt karty)"), readOnly},
        {QStringLiteral("stypendia"), QStringLiteral("Ewa Nowak"), QStringLiteral("48600100202"),
         QStringLiteral("\"Tylko stypendia\""),
         {QStringLiteral("Logowanie"), QStringLiteral("Studenci"), QStringLiteral("Wyszukaj"), QStringLiteral("Stypendia"),
          QStringLiteral("Raporty"), QStringLiteral("Modyfikacja"), QStringLiteral("Tylko stypendia")}},
    };
    UserAccounts accounts(db);
    for (const DemoUser& u : users) {
        const QString password = generatedPassword();
        const qint64 id = accounts.insert({u.login, u.fullname, password, u.rights, u.phone, u.login + QStringLiteral("@uczelnia.example")});
        // The desktop shows the previous login: a demo account has one.
        db.exec(QStringLiteral("update users set lastlogin = :l where idusera = :id"),
                {{QStringLiteral("l"), Clock::now().addDays(-1)}, {QStringLiteral("id"), id}});
        summary.accounts << QStringLiteral("%1 / %2 / %3").arg(u.login, password, u.description);
    }

    // The operator codes unlock closed months; a demo installation gets its own.
    for (const QString& key : {QStringLiteral("kody/karta"), QStringLiteral("kody/inne")}) {
        if (Settings::text(key).isEmpty())
            Settings::setText(key, generatedCode());
    }
    summary.accounts << QStringLiteral("kod operatora (karta studenta): %1, kod operatora (inne strony): %2")
                            .arg(Settings::text(QStringLiteral("kody/karta")), Settings::text(QStringLiteral("kody/inne")));
}
