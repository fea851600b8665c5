/*
 * Dispatches the scholarship subcommands award, list, change and delete on the first argument,
 * after parsing options with a set that depends on the verb. award validates every parameter
 * before opening the database, then hands all students to ScholarshipAwards::awardGroup. It
 * reports each student through a callback, either as a JSON line or as text. change loads one
 * award, overwrites only the fields given on the command line and passes the whole record back. A
 * DbError from any verb becomes a refusal.
 */
#include "cli/cli_context.h"
#include "cli/scholarship_arguments.h"
#include "core/data/database.h"
#include "core/scholarship/award_rules.h"
#include "core/scholarship/awards.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage =
    "Użycie: scholarship award --student ID... --tranche T --from RRRR-MM-DD --months M --amount A\n"
    "                          [--compensate] [--polon] [--dry-run] [--json]\n"
    "       scholarship list --student ID [--json]\n"
    "       scholarship change IDSTYP [--tranche T] [--description OPIS] [--from D] [--to D] [--amount A]\n"
    "                                 [--polon on|off] [--compensate on|off]\n"
    "       scholarship delete IDSTYP\n";

// Registering at static initialisation makes the usage text known under "scholarship" before any
// command runs. The flag itself is never read.
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("scholarship", usage);

// Parses an on|off value for change. Any other text gives nullopt, which the caller turns into a
// usage error.
std::optional<bool> onOff(const QString& text)
{
    if (text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("off"))
        return false;
    return std::nullopt;
}

// The student ID is checked before the required options are, so a bad ID reports itself even when
// other options are also missing.
int award(CliContext& context, const ScholarshipArguments& a)
{
    QList<qint64> students;
    for (const QString& s : a.values("student")) {
        const auto id = parseKey(s);
        if (!id)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer studenta: ") + s);
        students << *id;
    }
    // Missing options print the usage. Options that are present but invalid are refused below with
    // a specific message instead.
    if (students.isEmpty() || !a.has("tranche") || !a.has("from") || !a.has("months") || !a.has("amount"))
        return usageError(usage);
    AwardParams p;
    const auto tranche = parseKey(a.value("tranche"));
    if (!tranche)
        return refusedWith(QStringLiteral("Nie ma takiej transzy."));
    p.trancheId = *tranche;
    p.from = QDate::fromString(a.value("from"), Qt::ISODate);
    if (!p.from.isValid())
        return refusedWith(QStringLiteral("Nieprawidłowa data początku stypendium: %1").arg(a.value("from")));
    bool ok = false;
    // toInt sets ok to false for text that is not a number. checkMonths(0) is called only to get
    // the rule's own refusal text for an unusable month count.
    p.months = a.value("months").toInt(&ok);
    if (!ok)
        return refusedWith(AwardRules::checkMonths(0));
    if (QString refused = AwardRules::parseMonthly(a.value("amount"), p.monthly); !refused.isEmpty())
        return refusedWith(refused);
    p.compensate = a.flag("compensate");
    p.polon = a.flag("polon");
    // The combined parameters are checked before the database is opened, so a bad award never
    // touches it.
    if (QString refused = ScholarshipAwards::checkParams(p); !refused.isEmpty())
        return refusedWith(refused);

    auto db = context.openDatabase();
    // The callback runs once per student. A non-empty refused string means that student failed,
    // and r is then not read.
    int failures = 0;
    ScholarshipAwards(*db, cliWho).awardGroup(
        students, p,
        [&](qint64 student, const QString& refused, const AwardResult& r) {
            // In JSON mode a failed student is reported twice, as text on stderr and as a JSON
            // line with "blad". This lets a JSON consumer see every student.
            if (!refused.isEmpty()) {
                ++failures;
                err() << "Student " << student << ": " << refused << "\n";
                if (context.json)
                    printJsonLine({{QStringLiteral("idstudenta"), student}, {QStringLiteral("blad"), refused}});
                return;
            }
            if (context.json) {
                QJsonArray links;
                // Amounts are written with four decimals in JSON and with two in the text output
                // below. idoReszty is copied as is, even when the charge was not split.
                for (const LinkedCharge& l : r.links)
                    links.append(QJsonObject{{QStringLiteral("ido"), l.ido},
                                             {QStringLiteral("powiazano"), l.linked.toDecimalString(4)},
                                             {QStringLiteral("reszta"), l.rest.toDecimalString(4)},
                                             {QStringLiteral("idoReszty"), l.splitId}});
                printJsonLine({{QStringLiteral("idstudenta"), student},
                           {QStringLiteral("idstyp"), r.idstyp},
                           {QStringLiteral("obciazenia"), links},
                           {QStringLiteral("razem"), r.linked.toDecimalString(4)},
                           {QStringLiteral("innaWaluta"), r.otherCurrency}});
                return;
            }
            out() << "Student " << student << ": stypendium " << r.idstyp << ", powiązano " << r.linked.toDecimalString(2) << "\n";
            for (const LinkedCharge& l : r.links) {
                out() << "  obciążenie " << l.ido << ": " << l.linked.toDecimalString(2);
                // A non-zero splitId marks a charge that was only partly linked. Its remainder is
                // printed under that split's id.
                if (l.splitId)
                    out() << " (reszta " << l.rest.toDecimalString(2) << " jako " << l.splitId << ")";
                out() << "\n";
            }
            if (r.otherCurrency)
                out() << "  obciążenia w innej walucie pominięte: " << r.otherCurrency << "\n";
        },
        a.flag("dry-run"));
    // The exit code is 1 as soon as any student was refused, even if the others were awarded.
    return failures == 0 ? 0 : 1;
}

int list(CliContext& context, const ScholarshipArguments& a)
{
    // An absent --student gives an empty string, which parseKey rejects, so the usage is printed.
    const auto student = parseKey(a.value("student"));
    if (!student)
        return usageError(usage);
    auto db = context.openDatabase();
    for (const Award& w : ScholarshipAwards(*db, cliWho).list(*student)) {
        if (context.json)
            printJsonLine({{QStringLiteral("idstyp"), w.idstyp},
                       {QStringLiteral("stypendium"), w.stypendium},
                       {QStringLiteral("kwota"), w.kwota.toDecimalString(4)},
                       {QStringLiteral("idTranszyStyp"), w.trancheId},
                       {QStringLiteral("DataOd"), w.dataOd.toString(Qt::ISODate)},
                       {QStringLiteral("DataDo"), w.dataDo.toString(Qt::ISODate)},
                       {QStringLiteral("polon"), w.polon},
                       {QStringLiteral("kompensata"), w.kompensata}});
        else
            out() << w.idstyp << "\t" << w.stypendium << "\t" << w.kwota.toDecimalString(2) << "\t" << w.dataOd.toString(Qt::ISODate) << "\t"
                  << w.dataDo.toString(Qt::ISODate) << "\n";
    }
    return 0;
}

int change(CliContext& context, const ScholarshipArguments& a)
{
    // words[0] is the verb itself, so exactly two words are required and the second must be the
    // award key. For a missing word, value(1) yields an empty string, which parseKey rejects.
    const auto id = parseKey(a.words.value(1));
    if (a.words.size() != 2 || !id)
        return usageError(usage);
    auto db = context.openDatabase();
    ScholarshipAwards awards(*db, cliWho);
    // The award is edited in a local copy returned by find. Nothing is written until
    // awards.change, so any early refusal below leaves the stored award unchanged.
    auto w = awards.find(*id);
    if (!w)
        return refusedWith(QStringLiteral("Nie ma takiego stypendium."));
    if (a.has("tranche")) {
        const auto t = parseKey(a.value("tranche"));
        if (!t)
            return refusedWith(QStringLiteral("Nie ma takiej transzy."));
        w->trancheId = *t;
    }
    if (a.has("description"))
        w->stypendium = a.value("description");
    // Each pair ties an option name to the field it overwrites. An invalid date refuses at once,
    // before change is reached.
    for (const auto& [name, field] : {std::pair{"from", &w->dataOd}, std::pair{"to", &w->dataDo}})
        if (a.has(name)) {
            *field = QDate::fromString(a.value(name), Qt::ISODate);
            if (!field->isValid())
                return refusedWith(QStringLiteral("Nieprawidłowa data: %1").arg(a.value(name)));
        }
    // parseMonthly writes into w->kwota. Its refusal text, when non-empty, ends the command.
    if (a.has("amount"))
        if (QString refused = AwardRules::parseMonthly(a.value("amount"), w->kwota); !refused.isEmpty())
            return refusedWith(refused);
    // Unlike award, here --polon and --compensate take a value, and anything other than on or off
    // is a usage error.
    for (const auto& [name, field] : {std::pair{"polon", &w->polon}, std::pair{"compensate", &w->kompensata}})
        if (a.has(name)) {
            const auto v = onOff(a.value(name));
            if (!v)
                return usageError(usage);
            *field = *v;
        }
    // change validates the edited record as a whole and returns a refusal text, or an empty string
    // when it was saved.
    if (QString refused = awards.change(*w); !refused.isEmpty())
        return refusedWith(refused);
    return 0;
}
}

int commandScholarship(CliContext& context)
{
    const QString verb = context.args.value(0);
    ScholarshipArguments a;
    // award takes --compensate and --polon as switches, change as on|off.
    const bool parsed = verb == QLatin1String("award")
                            ? a.parse(context,
                                      {QStringLiteral("student"), QStringLiteral("tranche"), QStringLiteral("from"), QStringLiteral("months"),
                                       QStringLiteral("amount")},
                                      {QStringLiteral("compensate"), QStringLiteral("polon"), QStringLiteral("dry-run")})
                            : a.parse(context,
                                      {QStringLiteral("student"), QStringLiteral("tranche"), QStringLiteral("from"), QStringLiteral("to"),
                                       QStringLiteral("amount"), QStringLiteral("description"), QStringLiteral("polon"), QStringLiteral("compensate")},
                                      {});
    if (!parsed)
        return usageError(usage);
    // The try covers every verb, so a DbError from award, list, change or delete becomes a refusal
    // message.
    try {
        if (verb == QLatin1String("award"))
            return award(context, a);
        if (verb == QLatin1String("list"))
            return list(context, a);
        if (verb == QLatin1String("change"))
            return change(context, a);
        if (verb == QLatin1String("delete")) {
            // delete takes its key as the second positional word, checked the same way as in
            // change.
            const auto id = parseKey(a.words.value(1));
            if (a.words.size() != 2 || !id)
                return usageError(usage);
            auto db = context.openDatabase();
            if (QString refused = ScholarshipAwards(*db, cliWho).remove(*id); !refused.isEmpty())
                return refusedWith(refused);
            return 0;
        }
    } catch (const DbError& e) {
        return refusedWith(e.message());
    }
    // Reached only for a verb that none of the branches above recognised.
    return usageError(usage);
}
