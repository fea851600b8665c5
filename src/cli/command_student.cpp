/*
 * Implements the student command. It shows a student card, changes card and interest settings,
 * toggles financial archive and settled state, sets the payout account, and runs the mass status
 * change. hold is handed to commandStudentHold. Each verb parses its own arguments from the list
 * left after the verb. Most work goes through StudentCard and returns a message that report()
 * turns into an exit code: 0 for an empty message and 1 otherwise. Every change is recorded under
 * the fixed name cliWho. Usage errors exit with 2.
 */
#include "cli/cli_context.h"
#include "core/accounts/account_numbers.h"
#include "core/accounts/student_account.h"
#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/ledger/interest_options.h"
#include "core/register/mass_change.h"
#include "core/register/student_card.h"
#include "core/register/study_names.h"
#include "core/tuition/premium_discounts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlRecord>

namespace {
const char* const studentUsage =
    "Użycie: student show ID [--refresh]\n"
    "        student archive ID\n"
    "        student settled ID on|off\n"
    "        student hold ID on|off [--until RRRR-MM-DD]   \"Nie drukuj na liście do dnia:\"\n"
    "        student payout ID NUMER\n"
    "        student set ID [--send-invoices on|off] [--wants-invoice on|off] [--premium-ack] [--specialisation-name TEKST]\n"
    "                       [--remarks TEKST] [--services on|off] [--services-remarks TEKST]\n"
    "                       [--interest-kind 0|1] [--accrue on|off] [--write-off KWOTA] [--balance-change on|off]\n"
    "                       [--tuition KWOTA] [--reason TEKST] [--payer IDPLATNIKA|0]\n"
    "                       [--discount-field|--discount-specialisation|--discount-postgraduate|--discount-mba on|off]\n"
    "        student mass list --status S [--name TEKST]\n"
    "        student mass run --status S (--all | ID...) [--name TEKST] [--to S] [--settled] [--zero-balance]\n";

const QString cliWho = QStringLiteral("solvarenta-cli");

// Prints the whole usage text and returns 2, the code for bad usage.
int usage()
{
    err() << studentUsage;
    return 2;
}

// Accepts only positive whole numbers. Zero, negative numbers and non-numeric text give nullopt.
std::optional<qint64> parseId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

std::optional<bool> parseSwitch(const QString& text)
{
    if (text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("off"))
        return false;
    return std::nullopt;
}

// The page "Premium"'s discount an option names, or -1.
int discountOption(const QString& option)
{
    // The position in PremiumDiscounts::all() is the index that PremiumDiscounts::set expects.
    const auto& all = PremiumDiscounts::all();
    for (int i = 0; i < all.size(); ++i)
        if (option == QLatin1String(all[i].option))
            return i;
    return -1;
}

// An empty message means success. Callers add the returned 0 or 1 to their failure counts.
int report(const QString& message)
{
    if (message.isEmpty())
        return 0;
    err() << message << "\n";
    return 1;
}

// Reads the full studenci row with all its columns. A missing student gives nullopt.
std::optional<QSqlRecord> studentRow(Database& db, qint64 id)
{
    Query q(db, QStringLiteral("select * from studenci where ID= :id"));
    q.bind(QStringLiteral("id"), id).exec();
    if (!q.next())
        return std::nullopt;
    return q.raw().record();
}

// A missing amount is printed as an empty string instead of 0.
QString moneyText(const std::optional<Money>& m, int decimals)
{
    return m ? m->toDecimalString(decimals) : QString();
}

// The ID must come first. --refresh may follow it, and is removed however many times it appears.
// Any other leftover argument is a usage error.
int show(CliContext& context, QStringList args)
{
    if (args.isEmpty())
        return usage();
    const std::optional<qint64> id = parseId(args.takeFirst());
    const bool refresh = args.removeAll(QStringLiteral("--refresh")) > 0;
    if (!id || !args.isEmpty())
        return usage();
    auto db = context.openDatabase();
    std::optional<QSqlRecord> row = studentRow(*db, *id);
    if (!row) {
        err() << "Nie znaleziono studenta " << *id << ".\n";
        return 1;
    }
    if (refresh) {
        // What showing the card does to the row first.
        StudentCard(*db, cliWho).complete(*id, *row, false);
        // The row is read again, so the card is built from what is stored after complete ran.
        row = studentRow(*db, *id);
    }
    const StudyNames names(*db);
    const CardLines c = cardLines(*db, names, *row);
    // The account kind caption is looked up only for an index within AccountConfig::kindCount. Out
    // of range, it stays empty.
    const QString kind = c.rodzajKonta >= 0 && c.rodzajKonta < AccountConfig::kindCount
        ? AccountConfig::fromSettings().caption[c.rodzajKonta]
        : QString();
    if (context.json) {
        QJsonObject o{
            {QStringLiteral("id"), c.id},
            {QStringLiteral("nazwa"), c.name},
            {QStringLiteral("plan"), c.plan},
            {QStringLiteral("tryb"), c.tryb},
            {QStringLiteral("kierunek"), c.kierunek},
            {QStringLiteral("specjalnosc"), c.specjalnosc},
            {QStringLiteral("specjalnosc2"), c.specjalnosc2},
            {QStringLiteral("numerAlbumu"), c.numerAlbumu},
            {QStringLiteral("numerUmowy"), c.numerUmowy},
            {QStringLiteral("dataUmowy"), c.dataUmowy},
            {QStringLiteral("dataE"), c.dataE},
            {QStringLiteral("email"), c.email},
            {QStringLiteral("kontoWplaty"), c.kontoWplaty},
            {QStringLiteral("kontoWyplaty"), c.kontoWyplaty},
            {QStringLiteral("rodzajKonta"), c.rodzajKonta},
            {QStringLiteral("rodzajKontaNazwa"), kind},
            {QStringLiteral("platnik"), c.platnik},
            {QStringLiteral("saldo"), moneyText(c.saldo, 4)},
            {QStringLiteral("wplaty"), c.wplaty.toDecimalString(4)},
            {QStringLiteral("odsetki"), moneyText(c.odsetki, 2)},
            {QStringLiteral("rodzajOdsetek"), c.interestKind},
            {QStringLiteral("status"), c.status},
            {QStringLiteral("kodPromocyjny"), c.promotion},
            {QStringLiteral("premiumDoAkceptacji"), c.premiumWaiting},
            {QStringLiteral("wysylanieFaktur"), c.invoiceSending},
            {QStringLiteral("faktura"), c.invoiceWish.caption},
            {QStringLiteral("zgoda"), c.showAverage ? c.consent : QString()},
            {QStringLiteral("rozliczone"), c.rozliczone},
            {QStringLiteral("archiwumFinansowe"), c.zaleglosci},
            {QStringLiteral("dodatkoweUslugi"), c.dodatkoweUwagi},
            {QStringLiteral("ktoWpisal"), c.servicesPerson},
            {QStringLiteral("uwagi"), c.uwagi},
        };
        out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << "\n";
        return 0;
    }
    auto line = [](const char* caption, const QString& value) { out() << QString::fromUtf8(caption) << " " << value << "\n"; };
    out() << c.name << "\n";
    line("Plan:", c.plan);
    line("Tryb:", c.tryb);
    line("Kierunek:", c.kierunek);
    line("Specjalność:", c.specjalnosc2.isEmpty() ? c.specjalnosc : c.specjalnosc + QStringLiteral(" (na fakturze: ") + c.specjalnosc2 + QLatin1Char(')'));
    line("Numer albumu:", c.numerAlbumu);
    line("Numer umowy:", c.numerUmowy);
    line("Data umowy:", c.dataUmowy);
    line("Data eRekrutacji:", c.dataE);
    line("Adres e-mail:", c.email);
    line("Konto bankowe (wpłaty):", c.kontoWplaty);
    line("Konto bankowe (wypłaty):", c.kontoWyplaty);
    line("Rodzaj konta:", kind);
    line("Płatnik:", c.platnik);
    // The balance is formatted with saldoLcid, while payments and interest use lcid.
    line("Saldo:", c.saldo ? CurrFormatFromLCID(c.saldoLcid, *c.saldo) : QString());
    line("Informacje o płatnościach:", CurrFormatFromLCID(c.lcid, c.wplaty));
    line("Odsetki:", c.odsetki ? CurrFormatFromLCID(c.lcid, *c.odsetki) : QString());
    if (!c.status.isEmpty())
        out() << c.status << "\n";
    if (!c.promotion.isEmpty())
        out() << c.promotion << "\n";
    if (c.premiumWaiting)
        out() << "Premium: do akceptacji\n";
    out() << c.invoiceSending << "\n" << c.invoiceWish.caption << "\n";
    if (c.showAverage)
        line("Zgoda:", c.consent);
    if (c.rozliczone)
        out() << "Konto rozliczone\n";
    line("Kto wpisał:", c.servicesPerson);
    return 0;
}

// Applies the options in the order given. Card changes take effect option by option, through
// StudentCard and PremiumDiscounts. Interest options are only gathered here and saved together at
// the end. An unknown option or a bad value stops the loop, and options already applied stay
// applied.
int setStudent(CliContext& context, QStringList args)
{
    if (args.isEmpty())
        return usage();
    const std::optional<qint64> id = parseId(args.takeFirst());
    if (!id || args.isEmpty())
        return usage();
    auto db = context.openDatabase();
    StudentCard card(*db, cliWho);
    std::optional<InterestOptions> interest;
    // Interest options are loaded on first use, with defaults if none are stored. interest stays
    // empty if no interest option is given, so nothing is saved then.
    auto interestOptions = [&]() -> InterestOptions& {
        if (!interest)
            interest = loadInterestOptions(*db, *id).value_or(InterestOptions{});
        return *interest;
    };
    // Blank text clears the amount. Otherwise the amount is parsed, and false is returned when the
    // text is not a valid amount.
    auto money = [&](const QString& text, std::optional<Money>& into) {
        if (text.trimmed().isEmpty()) {
            into.reset();
            return true;
        }
        into = Money::parse(text);
        return into.has_value();
    };
    int failures = 0;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        // --premium-ack is the only option without a value.
        if (option == QLatin1String("--premium-ack")) {
            failures += report(card.acknowledgePremium(*id));
            continue;
        }
        if (args.isEmpty())
            return usage();
        const QString value = args.takeFirst();
        const std::optional<bool> on = parseSwitch(value);
        // The row is read again for each option, so the toggles below compare against the state
        // left by earlier options.
        const std::optional<QSqlRecord> row = studentRow(*db, *id);
        if (!row)
            return report(QStringLiteral("Nie znaleziono studenta. Mógł zostać usunięty."));
        const CardLines now = cardLines(*db, StudyNames(*db), *row);
        // The toggles are called only when the current state differs from the one requested. For
        // example, asking for on when it is already on calls nothing.
        if (option == QLatin1String("--send-invoices") && on) {
            if (now.studentNeedInv != *on)
                failures += report(card.toggleStudentNeedInv(*id));
        } else if (option == QLatin1String("--wants-invoice") && on) {
            if (now.invoiceWish.bold != *on)
                failures += report(card.toggleChceFakture(*id));
        } else if (option == QLatin1String("--specialisation-name")) {
            failures += report(card.setSpecjalnosc2(*id, value));
        } else if (option == QLatin1String("--remarks")) {
            failures += report(card.setUwagiSolvarenta(*id, value));
        } else if (option == QLatin1String("--services-remarks")) {
            failures += report(card.setDodatkoweUwagiText(*id, value));
        } else if (option == QLatin1String("--services") && on) {
            failures += report(card.setDodatkoweUwagi(*id, *on, true));
        } else if (option == QLatin1String("--interest-kind") && (value == QLatin1String("0") || value == QLatin1String("1"))) {
            interestOptions().jakieodsetki = value.toInt();
        } else if (option == QLatin1String("--accrue") && on) {
            interestOptions().od = *on;
        } else if (option == QLatin1String("--balance-change") && on) {
            interestOptions().zmiana = *on;
        } else if (option == QLatin1String("--write-off")) {
            // A bad amount returns at once. Interest options gathered so far are not saved, and
            // earlier card changes remain.
            if (!money(value, interestOptions().ileu))
                return report(QStringLiteral("Nieprawidłowa kwota: ") + value);
        } else if (option == QLatin1String("--tuition")) {
            if (!money(value, interestOptions().jakiesaldo))
                return report(QStringLiteral("Nieprawidłowa kwota: ") + value);
        } else if (option == QLatin1String("--reason")) {
            interestOptions().powodzmiany = value;
        } else if (const int d = discountOption(option); d >= 0 && on) {
            failures += report(PremiumDiscounts::set(*db, *id, d, *on, cliWho));
        } else if (option == QLatin1String("--payer")) {
            // 0: the student pays; any other number names a party of the register.
            const std::optional<qint64> payer = value == QLatin1String("0") ? std::optional<qint64>(0) : parseId(value);
            if (!payer)
                return usage();
            failures += report(card.setPayer(*id, *payer));
        } else {
            return usage();
        }
    }
    // Saving once at the end writes every interest field that was changed, in a single call.
    if (interest)
        failures += report(saveInterestOptions(*db, *id, *interest, cliWho));
    return failures == 0 ? 0 : 1;
}

// --status is required for both list and run. list accepts only --status and --name. run needs at
// least one change, and either --all or explicit IDs.
int mass(CliContext& context, QStringList args)
{
    if (args.isEmpty())
        return usage();
    const QString verb = args.takeFirst();
    std::optional<int> status;
    QString name;
    bool all = false;
    QList<qint64> ids;
    MassChangeOptions options;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        bool ok = false;
        // A value option with nothing after it is not taken here. It then reaches parseId, which
        // fails, so the command ends in usage.
        if ((a == QLatin1String("--status") || a == QLatin1String("--to") || a == QLatin1String("--name")) && !args.isEmpty()) {
            const QString value = args.takeFirst();
            if (a == QLatin1String("--name")) {
                name = value;
                continue;
            }
            const int code = value.toInt(&ok);
            if (!ok)
                return usage();
            (a == QLatin1String("--status") ? status : options.status) = code;
        } else if (a == QLatin1String("--all")) {
            all = true;
        } else if (a == QLatin1String("--settled")) {
            options.settled = true;
        } else if (a == QLatin1String("--zero-balance")) {
            options.clearBalance = true;
        } else if (const std::optional<qint64> id = parseId(a)) {
            ids << *id;
        } else {
            return usage();
        }
    }
    if (!status)
        return usage();
    auto db = context.openDatabase();
    MassChangeList list(*db);
    // The list is built before the verb is checked, because run also chooses students from it.
    list.rebuild(*status, name);
    if (verb == QLatin1String("list")) {
        // The change options and the student choices belong to run only.
        if (!ids.isEmpty() || all || options.any())
            return usage();
        for (const MassChangeList::Item& item : list.items()) {
            if (context.json)
                out() << QJsonDocument(QJsonObject{{QStringLiteral("id"), item.id}, {QStringLiteral("nazwa"), item.text}}).toJson(QJsonDocument::Compact)
                      << "\n";
            else
                out() << item.id << "\t" << item.text << "\n";
        }
        return 0;
    }
    // all == !ids.isEmpty() is true when both --all and IDs are given, or when neither is, and
    // both cases are rejected.
    if (verb != QLatin1String("run") || all == !ids.isEmpty())
        return usage();
    if (!options.any()) {
        err() << "Wybierz co najmniej jedną zmianę: --to, --settled lub --zero-balance.\n";
        return 2;
    }
    // A refusal for the chosen change stops the run before any student is changed.
    if (const QString refused = massChangeRefusal(*db, options); !refused.isEmpty())
        return report(refused);
    // As the window does: the ticked students of the status, in list order.
    QList<qint64> chosen;
    // IDs that are not in the status list are silently skipped. Only IDs that are listed for this
    // status are changed, in list order.
    for (const MassChangeList::Item& item : list.items())
        if (all || ids.contains(item.id))
            chosen << item.id;
    const int changed = applyMassChange(*db, chosen, options);
    out() << "Gotowe: zmieniono " << changed << " studentów.\n";
    // With explicit IDs, exit 1 signals that fewer students changed than were named. For example,
    // 3 IDs with 2 of them listed, changing 2 students, gives 1.
    return all || changed == ids.size() ? 0 : 1;
}
}

// student show | archive | settled | payout | set | mass: the student card's
// account-status actions and the mass change, as the windows run them.
int commandStudent(CliContext& context)
{
    // The verb is taken off a copy, so each handler receives only the arguments that follow it.
    QStringList args = context.args;
    if (args.isEmpty())
        return usage();
    const QString verb = args.takeFirst();
    if (verb == QLatin1String("show"))
        return show(context, args);
    if (verb == QLatin1String("set"))
        return setStudent(context, args);
    if (verb == QLatin1String("mass"))
        return mass(context, args);
    // hold gets the remaining arguments and parses the ID itself.
    if (verb == QLatin1String("hold"))
        return commandStudentHold(context, args);
    // archive, settled and payout all need an ID next.
    if (args.isEmpty())
        return usage();
    const std::optional<qint64> id = parseId(args.takeFirst());
    if (!id)
        return usage();
    if (verb == QLatin1String("archive") && args.isEmpty()) {
        auto db = context.openDatabase();
        bool archived = false;
        // toggleFinancialArchive sets archived to the new state, which chooses the text printed on
        // success.
        const QString message = StudentCard(*db, cliWho).toggleFinancialArchive(*id, &archived);
        if (message.isEmpty())
            out() << (archived ? "Student przeniesiony do archiwum finansowego" : "Student przywrócony z archiwum finansowego") << "\n";
        return report(message);
    }
    // settled needs exactly one on or off value. Any other value falls through to usage.
    if (verb == QLatin1String("settled") && args.size() == 1 && parseSwitch(args[0])) {
        auto db = context.openDatabase();
        return report(StudentCard(*db, cliWho).setSettled(*id, *parseSwitch(args[0])));
    }
    if (verb == QLatin1String("payout") && args.size() == 1) {
        auto db = context.openDatabase();
        const QString message = StudentAccounts(*db, AccountConfig::fromSettings(), cliWho).setPayoutAccount(*id, args[0]);
        // After a successful save, the number is printed grouped, along with whether
        // SprawdzRachunek accepts it.
        if (message.isEmpty())
            out() << GrupujRachunek(args[0]) << ": " << (SprawdzRachunek(args[0]) ? "Numer konta poprawny" : "Numer konta NIE JEST poprawny") << "\n";
        return report(message);
    }
    // Reached for an unknown verb, or a known verb with the wrong arguments.
    return usage();
}

namespace {
// Registers the student usage text in the same way as the other commands.
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("student", studentUsage);
}
