#include "cli/cli_context.h"
#include "core/accounts/account_numbers.h"
#include "core/accounts/student_account.h"
#include "core/data/database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const accountUsage =
    "Użycie: account number --album A [--kadd D] [--kind K] [--prefix P]\n"
    "        account check NUMER...\n"
    "        account student ID... [--kind K | --new-kadd]\n";

int usage()
{
    err() << accountUsage;
    return 2;
}

// account number: the stored form of a virtual account, without touching a database.
int accountNumber(CliContext& context, QStringList args)
{
    QString album, prefix;
    std::optional<int> kadd;
    int kind = 1;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (args.isEmpty())
            return usage();
        const QString value = args.takeFirst();
        bool ok = true;
        if (a == QLatin1String("--album"))
            album = value;
        else if (a == QLatin1String("--kadd"))
            kadd = value.toInt(&ok);
        else if (a == QLatin1String("--kind"))
            kind = value.toInt(&ok);
        else if (a == QLatin1String("--prefix"))
            prefix = value;
        else
            return usage();
        if (!ok)
            return usage();
    }
    if (album.isEmpty())
        return usage();
    if (prefix.isEmpty())
        prefix = AccountConfig::fromSettings().prefixOf(kind);
    else
        prefix.remove(QLatin1Char(' '));
    const QString number = virtualNumberPart(kadd, album);
    if (number.isEmpty()) {
        err() << "Numer albumu \"" << album << "\" nie daje numeru konta (dozwolone cyfry, razem z cyfrą dodatkową najwyżej 12).\n";
        return 1;
    }
    const QString account = NumerWirtualny(number, prefix);
    if (account.isEmpty()) {
        err() << "Brak prefiksu rachunku rodzaju " << kind << " (12 cyfr: --prefix lub konta/prefiks" << kind << " w solvarenta.ini).\n";
        return 1;
    }
    const QString stored = QStringLiteral("PL") + GrupujRachunek(account);
    if (context.json)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("konto"), stored}, {QStringLiteral("cyfry"), account}}).toJson(QJsonDocument::Compact)
              << "\n";
    else
        out() << stored << "\n";
    return 0;
}

int accountCheck(CliContext& context, const QStringList& args)
{
    if (args.isEmpty())
        return usage();
    bool allValid = true;
    for (const QString& text : args) {
        const bool valid = SprawdzRachunek(text);
        allValid = allValid && valid;
        if (context.json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("numer"), text}, {QStringLiteral("poprawny"), valid}}).toJson(QJsonDocument::Compact)
                  << "\n";
        else
            out() << text << ": " << (valid ? "Numer konta poprawny" : "Numer konta NIE JEST poprawny") << "\n";
    }
    return allValid ? 0 : 1;
}

int accountStudent(CliContext& context, QStringList args)
{
    QList<qint64> ids;
    std::optional<int> kind;
    bool newKadd = false;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        bool ok = false;
        if (a == QLatin1String("--kind") && !args.isEmpty()) {
            kind = args.takeFirst().toInt(&ok);
            if (!ok)
                return usage();
        } else if (a == QLatin1String("--new-kadd")) {
            newKadd = true;
        } else if (const qint64 id = a.toLongLong(&ok); ok && id > 0) {
            ids << id;
        } else {
            return usage();
        }
    }
    if (ids.isEmpty() || (kind && newKadd))
        return usage();
    auto db = context.openDatabase();
    StudentAccounts accounts(*db, AccountConfig::fromSettings(), QStringLiteral("solvarenta-cli"));
    // The whole-table pass the client runs once at its start.
    accounts.maintainAll();
    int failures = 0;
    for (qint64 id : std::as_const(ids)) {
        QString message;
        if (kind)
            message = accounts.changeKind(id, *kind);
        else if (newKadd)
            message = accounts.generateNewKadd(id);
        const QString account = message.isEmpty() ? accounts.KontoStudenta(id) : QString();
        const QVariant stored = db->scalar(QStringLiteral("select konto from studenci where ID= :id"), {{QStringLiteral("id"), id}});
        if (!message.isEmpty())
            err() << id << ": " << message << "\n";
        else if (!stored.isValid())
            err() << id << ": Nie znaleziono studenta.\n";
        const bool ok = message.isEmpty() && stored.isValid() && !account.isEmpty();
        failures += ok ? 0 : 1;
        if (context.json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                               {QStringLiteral("konto"), stored.toString()},
                                               {QStringLiteral("wynik"), account}})
                         .toJson(QJsonDocument::Compact)
                  << "\n";
        else if (stored.isValid())
            out() << id << ": " << (stored.toString().isEmpty() ? QStringLiteral("<Brak>") : stored.toString()) << "\n";
    }
    return failures == 0 ? 0 : 1;
}
}

// account number | check | student: the virtual account numbers.
int commandAccount(CliContext& context)
{
    QStringList args = context.args;
    if (args.isEmpty())
        return usage();
    const QString verb = args.takeFirst();
    if (verb == QLatin1String("number"))
        return accountNumber(context, args);
    if (verb == QLatin1String("check"))
        return accountCheck(context, args);
    if (verb == QLatin1String("student"))
        return accountStudent(context, args);
    return usage();
}

namespace {
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("account", accountUsage);
}
