/*
 * Provides three collection commands. letter makes demand letters from templates or shows the
 * letter log, demands lists and edits a student's register of demands, and student hold turns a
 * student's hold on or off with an optional end date. Arguments go through parseCollectionArgs,
 * with each command's own sets of switches and valued options, and each verb checks its required
 * options before the database is opened. The work is done by DemandLetters and DemandRegister;
 * their non-empty problem strings reach the error stream with exit code 1 through fail.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "cli/collection_options.h"
#include "core/collection/demand_letters.h"
#include "core/collection/demand_register.h"
#include "core/data/database.h"
#include "core/util/clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const letterUsage =
    "Użycie: letter make --student ID --kind 1..4 [--no-annotation] --out NAZWA [--no-pdf] [--force] [--overwrite] [--values]\n"
    "        letter log [--student ID] [--json]\n"
    "  Rodzaje: 1 wezwanie do zapłaty, 2 ostateczne wezwanie, 3 wezwanie z rezygnacji, 4 zawiadomienie o zaległości.\n"
    "  --values wypisuje wartości pól szablonu (JSON) i niczego nie zapisuje; --force: także dla studenta bez zadłużenia.\n";
const char* const demandsUsage =
    "Użycie: demands list --student ID [--json]\n"
    "        demands add --student ID --amount KWOTA [--date RRRR-MM-DD]\n"
    "        demands change ID --student ID [--amount KWOTA] [--date RRRR-MM-DD]\n"
    "        demands delete ID --student ID\n";
const char* const holdUsage = "Użycie: student hold ID on|off [--until RRRR-MM-DD]\n";

// Writes one compact JSON object per line on stdout.
void print(const QJsonObject& o)
{
    out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << "\n";
}

// Prints the message on the error stream and returns 1.
int fail(const QString& message)
{
    err() << message << "\n";
    return 1;
}

// Returns nullopt both when --student is missing and when its value is not a valid key; letterLog
// checks values first to tell these cases apart.
std::optional<qint64> studentOf(const CollectionArgs& a)
{
    return a.values.contains(QStringLiteral("student")) ? parseKey(a.value(QStringLiteral("student"))) : std::nullopt;
}

int letterMake(CliContext& context, const CollectionArgs& a)
{
    const std::optional<qint64> student = studentOf(a);
    const int kind = a.value(QStringLiteral("kind")).toInt();
    // kind must be 1 to 4, and a non-numeric kind converts to 0, which is refused. --out is
    // required unless --values only prints the template fields.
    if (!student || kind < 1 || kind > 4 || (!a.has(QStringLiteral("values")) && a.value(QStringLiteral("out")).isEmpty()))
        return usageError(letterUsage);
    const bool annotation = !a.has(QStringLiteral("no-annotation"));
    auto db = context.openDatabase();
    // The student is looked up before --values is handled, so an unknown student fails in both
    // modes.
    const std::optional<LetterStudent> s = DemandLetters::student(*db, *student);
    if (!s)
        return fail(QStringLiteral("Nie ma studenta o numerze %1.").arg(*student));
    if (a.has(QStringLiteral("values"))) {
        QJsonObject values;
        // The field values are computed for Clock::today() and printed as one JSON object; nothing
        // is saved.
        for (const auto& [name, value] : DemandLetters::values(*db, *s, kind, annotation, Clock::today()))
            values.insert(name, value);
        print(values);
        return 0;
    }
    // A non-empty owesNothingText means the student owes nothing, and without --force no letter is
    // made.
    if (const QString nothing = DemandLetters::owesNothingText(*s); !nothing.isEmpty() && !a.has(QStringLiteral("force")))
        return fail(nothing + QStringLiteral(" Wezwania nie utworzono (--force, aby je utworzyć)."));
    DemandLetters::Request r;
    r.student = *student;
    r.kind = kind;
    r.annotation = annotation;
    r.target = a.value(QStringLiteral("out"));
    r.makePdf = !a.has(QStringLiteral("no-pdf"));
    r.overwrite = a.has(QStringLiteral("overwrite"));
    // make takes a list of requests; value(0) takes the first outcome, or a default-constructed
    // one if none comes back.
    const DemandLetters::Outcome o = DemandLetters::make(*db, {r}).value(0);
    if (!o.ok())
        return fail(o.problem);
    out() << "Pomyślnie zapisano dokument MS Word: " << o.docx << "\n";
    if (!o.pdf.isEmpty())
        out() << "PDF: " << o.pdf << "\n";
    // The Word document is saved by now; a PDF problem alone still makes the exit code 1.
    if (!o.pdfProblem.isEmpty()) {
        err() << o.pdfProblem << "\n";
        return 1;
    }
    return 0;
}

int letterLog(CliContext& context, const CollectionArgs& a)
{
    // Without --student, 0 is passed to log; a --student that is given but not a valid key is a
    // usage error.
    qint64 student = 0;
    if (a.values.contains(QStringLiteral("student"))) {
        const std::optional<qint64> id = studentOf(a);
        if (!id)
            return usageError(letterUsage);
        student = *id;
    }
    auto db = context.openDatabase();
    for (const DemandLetters::LogRow& r : DemandLetters::log(*db, student)) {
        // Either the global JSON flag or this command's own --json switch selects JSON output.
        if (context.json || a.has(QStringLiteral("json")))
            print({{QStringLiteral("id"), r.id}, {QStringLiteral("idS"), r.student}, {QStringLiteral("rodzajWezwania"), r.kind},
                   {QStringLiteral("kwota"), r.kwota.toDecimalString()}, {QStringLiteral("data"), r.data.toString(Qt::ISODate)}});
        else
            out() << r.data.toString(QStringLiteral("yyyy-MM-dd HH:mm")) << "\t" << r.student << "\t" << r.kind << "\t"
                  << r.kwota.toDecimalString(2) << "\n";
    }
    return 0;
}
}

// letter make | log: demand letters from the templates in "wezwania".
int commandLetter(CliContext& context)
{
    // The first set holds switches without values, the second holds options that take a value.
    const CollectionArgs a = parseCollectionArgs(context.args, {QStringLiteral("no-annotation"), QStringLiteral("no-pdf"), QStringLiteral("values"),
                                                                QStringLiteral("force"), QStringLiteral("overwrite"), QStringLiteral("json")},
                                                 {QStringLiteral("student"), QStringLiteral("kind"), QStringLiteral("out")});
    if (!a.problem.isEmpty())
        return usageError(letterUsage, a.problem);
    if (a.words == QStringList{QStringLiteral("make")})
        return letterMake(context, a);
    if (a.words == QStringList{QStringLiteral("log")})
        return letterLog(context, a);
    return usageError(letterUsage);
}

// demands list | add | change | delete: the register on the card's tab "Windykacja".
int commandDemands(CliContext& context)
{
    const CollectionArgs a = parseCollectionArgs(context.args, {QStringLiteral("json")},
                                                 {QStringLiteral("student"), QStringLiteral("amount"), QStringLiteral("date")});
    if (!a.problem.isEmpty())
        return usageError(demandsUsage, a.problem);
    const std::optional<qint64> student = studentOf(a);
    // Every demands verb needs a valid --student, so it is checked before the verb is looked at.
    if (a.words.isEmpty() || !student)
        return usageError(demandsUsage);
    const QString verb = a.words[0];
    // --amount and --date are parsed for every verb, so a malformed value fails even with list or
    // delete.
    std::optional<Money> amount;
    if (a.values.contains(QStringLiteral("amount"))) {
        QString problem;
        amount = DemandRegister::parseAmount(a.value(QStringLiteral("amount")), &problem);
        if (!amount)
            return fail(problem);
    }
    // Without --date the current time is used; a given date becomes midnight of that day.
    QDateTime when = Clock::now();
    if (a.values.contains(QStringLiteral("date"))) {
        const QDate d = QDate::fromString(a.value(QStringLiteral("date")), Qt::ISODate);
        if (!d.isValid())
            return fail(QStringLiteral("Nieprawidłowa data: ") + a.value(QStringLiteral("date")));
        when = QDateTime(d, QTime(0, 0));
    }
    auto db = context.openDatabase();
    if (verb == QLatin1String("list") && a.words.size() == 1) {
        for (const DemandRegister::Demand& d : DemandRegister::list(*db, *student)) {
            if (context.json || a.has(QStringLiteral("json")))
                print({{QStringLiteral("idwez"), d.idwez}, {QStringLiteral("data"), d.data.toString(Qt::ISODate)},
                       {QStringLiteral("NaKwote"), d.naKwote.toDecimalString()}});
            else
                out() << d.idwez << "\t" << d.data.toString(QStringLiteral("yyyy-MM-dd")) << "\t" << d.naKwote.toDecimalString(2) << "\n";
        }
        return 0;
    }
    if (verb == QLatin1String("add") && a.words.size() == 1) {
        if (!amount)
            return usageError(demandsUsage);
        qint64 id = 0;
        const QString problem = DemandRegister::add(*db, *student, when, *amount, &id);
        if (!problem.isEmpty())
            return fail(problem);
        out() << id << "\n";
        return 0;
    }
    // change and delete take the demand key as a second word, e.g. "demands delete 12 --student
    // 5".
    if ((verb == QLatin1String("change") || verb == QLatin1String("delete")) && a.words.size() == 2) {
        const std::optional<qint64> id = parseKey(a.words[1]);
        if (!id)
            return usageError(demandsUsage);
        QString problem;
        if (verb == QLatin1String("delete")) {
            problem = DemandRegister::remove(*db, *student, *id);
        } else {
            // change first looks up the student's current rows, so a key that is not among this
            // student's demands fails before any update. Options that were not given keep their
            // stored values.
            const QList<DemandRegister::Demand> rows = DemandRegister::list(*db, *student);
            const auto it = std::find_if(rows.begin(), rows.end(), [&id](const DemandRegister::Demand& d) { return d.idwez == *id; });
            if (it == rows.end())
                return fail(QStringLiteral("Student nie ma wezwania o numerze %1.").arg(*id));
            // when holds the current time if --date is absent, so in that case the stored date is
            // used instead.
            problem = DemandRegister::change(*db, *student, *id, a.values.contains(QStringLiteral("date")) ? when : it->data,
                                             amount.value_or(it->naKwote));
        }
        return problem.isEmpty() ? 0 : fail(problem);
    }
    return usageError(demandsUsage);
}

// student hold ID on|off [--until D]: "Nie drukuj na liście do dnia:".
int commandStudentHold(CliContext& context, const QStringList& args)
{
    const CollectionArgs a = parseCollectionArgs(args, {}, {QStringLiteral("until")});
    if (!a.problem.isEmpty())
        return usageError(holdUsage, a.problem);
    // Exactly two words are required: a valid student key, then "on" or "off".
    if (a.words.size() != 2 || !parseKey(a.words[0]) || (a.words[1] != QLatin1String("on") && a.words[1] != QLatin1String("off")))
        return usageError(holdUsage);
    std::optional<QDate> until;
    if (a.values.contains(QStringLiteral("until"))) {
        // --until is optional, but when given it must parse as YYYY-MM-DD.
        until = QDate::fromString(a.value(QStringLiteral("until")), Qt::ISODate);
        if (!until->isValid())
            return fail(QStringLiteral("Nieprawidłowa data: ") + a.value(QStringLiteral("until")));
    }
    auto db = context.openDatabase();
    // The dereference is safe only because the key was already checked to parse.
    const QString problem = DemandRegister::setHold(*db, *parseKey(a.words[0]), a.words[1] == QLatin1String("on"), until);
    return problem.isEmpty() ? 0 : fail(problem);
}

namespace {
// Both usage texts are registered under their command names at static initialisation.
[[maybe_unused]] const bool letterUsageRegistered = registerCommandUsage("letter", letterUsage);
[[maybe_unused]] const bool demandsUsageRegistered = registerCommandUsage("demands", demandsUsage);
}
