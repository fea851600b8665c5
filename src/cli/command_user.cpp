/*
 * Implements the "user" command for login accounts and their rights. --all-rights is stripped
 * before CliOptions parses --name and --rights. Then the verb is matched, and every verb except
 * list needs exactly one login word after it. Option conflicts and checks on the rights themselves
 * are settled before the database is opened or a password is asked for. Each database refusal
 * comes back as a string that report turns into an exit code.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "cli/password_input.h"
#include "core/data/database.h"
#include "core/security/user_accounts.h"
#include "core/util/clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const userUsage =
    "Użycie: user add LOGIN --name \"IMIĘ NAZWISKO\" [--rights U1,U2,... | --all-rights]\n"
    "        user list\n"
    "        user rights LOGIN (--rights U1,U2,... | --all-rights)\n"
    "        user lock|unlock LOGIN\n"
    "        user password LOGIN\n"
    "Hasło podaje się na terminalu (dwa razy, bez echa) albo w pierwszym wierszu standardowego wejścia.\n"
    "Uprawnienia: Logowanie, Studenci, Wyszukaj, Faktury, Wplaty, Platnicy, Stypendia, Poczekalnia, Bilans,\n"
    "Raporty, Czesne, Diagnostyka, Modyfikacja, \"Tylko stypendia\"; --all-rights: wszystkie bez \"Tylko stypendia\".\n";

int report(const QString& refusal)
{
    // An empty refusal means success and gives 0. Anything else is printed and gives 1.
    if (refusal.isEmpty())
        return 0;
    err() << refusal << "\n";
    return 1;
}

// The rights the options name; empty when neither option is given.
std::optional<QStringList> chosenRights(const CliOptions& o, bool allRights)
{
    if (allRights)
        return UserAccounts::fullRights();
    if (!o.has(QStringLiteral("rights")))
        return std::nullopt;
    QStringList rights;
    // Values are joined with spaces and then split on commas, and each piece is trimmed. Blanks
    // and repeats are dropped, and the first order is kept. For example, "Logowanie,
    // Studenci,,Logowanie" gives [Logowanie, Studenci].
    for (const QString& part : o.values.value(QStringLiteral("rights")).join(QLatin1Char(' ')).split(QLatin1Char(',')))
        if (const QString r = part.trimmed(); !r.isEmpty() && !rights.contains(r))
            rights << r;
    return rights;
}

void warnWithoutLogin(const QStringList& rights)
{
    // This is only a warning, and the account is still saved.
    if (!rights.contains(QStringLiteral("Logowanie")))
        err() << "Uwaga: bez uprawnienia \"Logowanie\" użytkownik nie zaloguje się do programu.\n";
}

int list(Database& db, bool json)
{
    const QDateTime now = Clock::now();
    for (const UserAccount& a : UserAccounts(db).list()) {
        if (json) {
            // Dates are written in ISO form, and an invalid date gives an empty string.
            const QJsonObject o{{QStringLiteral("id"), a.id},
                                {QStringLiteral("login"), a.login},
                                {QStringLiteral("nazwa"), a.fullname},
                                {QStringLiteral("zablokowane"), a.locked},
                                {QStringLiteral("nieudaneProby"), a.failures},
                                {QStringLiteral("wygasa"), a.expiry.toString(Qt::ISODate)},
                                {QStringLiteral("ostatnieLogowanie"), a.lastLogin.toString(Qt::ISODate)},
                                {QStringLiteral("uprawnienia"), QJsonArray::fromStringList(a.rights)}};
            out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << "\n";
            continue;
        }
        QStringList state;
        if (a.locked)
            state << QStringLiteral("zablokowane");
        // An account is shown as needing a password change when its expiry is missing or not later
        // than now.
        if (!a.expiry.isValid() || a.expiry <= now)
            state << QStringLiteral("zmiana hasła przy logowaniu");
        // Fields are separated by tabs. "aktywne" is shown when there is no state to report.
        out() << a.login << "\t" << a.fullname << "\t" << (state.isEmpty() ? QStringLiteral("aktywne") : state.join(QStringLiteral(", ")))
              << "\t" << a.rights.join(QStringLiteral(", ")) << "\n";
    }
    return 0;
}
}

// user: the accounts that log in to the client and their rights. The tool is
// the administrator's: it runs with the rights of whoever may open the
// database and checks none of its own.
int commandUser(CliContext& context)
{
    QStringList args = context.args;
    // Removing --all-rights first keeps it away from CliOptions, which accepts only name and
    // rights.
    const bool allRights = args.removeAll(QStringLiteral("--all-rights")) > 0;
    const std::optional<CliOptions> o = CliOptions::parse(args, {QStringLiteral("name"), QStringLiteral("rights")});
    if (!o)
        return usageError(userUsage);
    const QString verb = o->words.value(0);
    const QString login = o->words.value(1);
    if (allRights && o->has(QStringLiteral("rights")))
        return usageError(userUsage, QStringLiteral("Opcje --rights i --all-rights wykluczają się."));
    const bool hasRights = allRights || o->has(QStringLiteral("rights"));

    // List accepts no other word, option or flag.
    if (verb == QLatin1String("list") && o->words.size() == 1 && o->values.isEmpty() && !allRights) {
        auto db = context.openDatabase();
        return list(*db, context.json);
    }
    if (o->words.size() != 2)
        return usageError(userUsage);
    if (verb == QLatin1String("add") && o->has(QStringLiteral("name"))) {
        // Add without either rights option creates the account with no rights.
        const QStringList rights = chosenRights(*o, allRights).value_or(QStringList());
        NewUserAccount account{login, o->values.value(QStringLiteral("name")).join(QLatin1Char(' ')), {}, rights, {}, {}};
        // Refusals that need no password come before it is asked for.
        if (const QString refused = UserAccounts::checkRights(rights); !refused.isEmpty())
            return report(refused);
        auto db = context.openDatabase();
        const std::optional<QString> password = readPassword();
        if (!password)
            return 1;
        account.password = *password;
        qint64 id = 0;
        // The id of the new account is printed only when add reports no refusal.
        if (const int code = report(UserAccounts(*db).add(account, &id)); code != 0)
            return code;
        warnWithoutLogin(rights);
        out() << id << "\n";
        return 0;
    }
    if (verb == QLatin1String("rights") && hasRights && !o->has(QStringLiteral("name"))) {
        // hasRights guarantees that chosenRights returns a value here.
        const QStringList rights = *chosenRights(*o, allRights);
        auto db = context.openDatabase();
        if (const int code = report(UserAccounts(*db).setRights(login, rights)); code != 0)
            return code;
        warnWithoutLogin(rights);
        return 0;
    }
    // The remaining verbs take no options at all.
    if (!o->values.isEmpty() || allRights)
        return usageError(userUsage);
    if (verb == QLatin1String("lock") || verb == QLatin1String("unlock")) {
        auto db = context.openDatabase();
        // The same call locks or unlocks, depending on whether the verb is "lock".
        return report(UserAccounts(*db).setLocked(login, verb == QLatin1String("lock")));
    }
    if (verb == QLatin1String("password")) {
        auto db = context.openDatabase();
        const std::optional<QString> password = readPassword();
        if (!password)
            return 1;
        if (const int code = report(UserAccounts(*db).setTemporaryPassword(login, *password)); code != 0)
            return code;
        out() << "Hasło ustawione; przy najbliższym logowaniu program poprosi o nowe.\n";
        return 0;
    }
    return usageError(userUsage);
}

namespace {
// Registers the usage text at static initialisation, like the other commands.
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("user", userUsage);
}
