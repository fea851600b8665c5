#include "core/data/database.h"
#include "core/data/settings.h"
#include "core/demo/demo_data.h"
#include "core/security/new_security.h"
#include "core/security/password_hash.h"
#include "core/util/clock.h"

#include <QRandomGenerator>

namespace {
const QStringList allRights = {
    QStringLiteral("Logowanie"),   QStringLiteral("Studenci"),   QStringLiteral("Wyszukaj"),    QStringLiteral("Faktury"),
    QStringLiteral("Wplaty"),      QStringLiteral("Platnicy"),   QStringLiteral("Stypendia"),   QStringLiteral("Poczekalnia"),
    QStringLiteral("Bilans"),      QStringLiteral("Raporty"),    QStringLiteral("Czesne"),      QStringLiteral("Diagnostyka"),
    QStringLiteral("Modyfikacja"), QStringLiteral("Tylko stypendia"),
};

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
    db.exec(QStringLiteral("insert into programs (progname) values (:p), ('Quadrelo')"), {{QStringLiteral("p"), TNewSecurity::programKey}});
    const qint64 program = db.scalar(QStringLiteral("select idprog from programs where progname = :p"),
                                     {{QStringLiteral("p"), TNewSecurity::programKey}})
                               .toLongLong();
    Query name(db, QStringLiteral("insert into PermissionNames (pername) values (:n)"));
    for (const QString& right : allRights)
        name.bind(QStringLiteral("n"), right).exec();

    struct DemoUser {
        QString login;
        QString fullname;
        QString phone;
        QString description;
        QStringList rights;
    };
    QStringList everything = allRights;
    everything.removeAll(QStringLiteral("Tylko stypendia"));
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
    Query user(db, db.dialect().returningKey(QStringLiteral("insert into users (username, fullname, pass, pass2, ile, blokada, wygasa, lastlogin, canreset, phone, email) "
                                  "values (:u, :f, :p, '', 0, 0, :w, :l, 1, :ph, :e)"), QStringLiteral("idusera")));
    Query grant(db, QStringLiteral("insert into Permission (iduser, idprog, idpername) "
                                   "select :u, :prog, idpername from PermissionNames where pername = :n"));
    for (const DemoUser& u : users) {
        const QString password = generatedPassword();
        user.bind({{QStringLiteral("u"), u.login},
                   {QStringLiteral("f"), u.fullname},
                   {QStringLiteral("p"), getMd5HashString(password)},
                   {QStringLiteral("w"), Clock::now().addDays(28)},
                   {QStringLiteral("l"), Clock::now().addDays(-1)},
                   {QStringLiteral("ph"), u.phone},
                   {QStringLiteral("e"), u.login + QStringLiteral("@uczelnia.example")}})
            .exec();
        const qint64 id = user.insertedKey();
        for (const QString& right : u.rights)
            grant.bind({{QStringLiteral("u"), id}, {QStringLiteral("prog"), program}, {QStringLiteral("n"), right}}).exec();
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
