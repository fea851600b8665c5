/*
 * Implements the tuition and promo commands: listing tuition schemes, generating tuition charges
 * for one student or a whole specialisation, adding incidental charges from a scheme, and
 * resolving a student's promotion code. The file carries its own Args parser, in which a valued
 * option collects every following word until the next option, and a key helper that accepts only
 * positive integers. Each handler validates its options before opening the database, then builds a
 * TSchematy or TNaliczanie service with the fixed who name. Output is compact JSON or plain text,
 * depending on context.json, and usage errors return 2.
 */
#include "cli/cli_context.h"
#include "core/data/database.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/recalculation_service.h"
#include "core/tuition/generation.h"
#include "core/tuition/promotion_codes.h"
#include "core/tuition/schemes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <unistd.h>

namespace {
const char* const tuitionUsage =
    "Użycie:\n"
    "  tuition schemes (--specialisation ID | --names SPECJALNOSC KIERUNEK TRYB [--code K]) [--kind 0..3]\n"
    "  tuition generate --student ID [--replace-unpaid]\n"
    "  tuition generate --specialisation ID [--tab miesieczne|semestralne|roczne|raty6] [--code K] [--only IDRATY]\n"
    "  tuition incidental --student ID --scheme IDI [--replace-unpaid]\n"
    "  promo resolve --student ID\n";

// Passed as the second argument to every service and recalculation constructed in this file.
const QString who = QStringLiteral("solvarenta-cli");

// Prints an optional message and then the help text to stderr; exit code 2 separates usage errors
// from the 1 returned when work fails.
int usage(const QString& message = {})
{
    if (!message.isEmpty())
        err() << message << "\n";
    err() << tuitionUsage;
    return 2;
}

// "--name v1 v2 ..." up to the next option; bare flags have no values.
struct Args {
    // Maps each valued option seen to all of its words in order; a repeated option appends to the
    // same list.
    QMap<QString, QStringList> values;
    // Bare flags in order of appearance, duplicates kept.
    QStringList flags;
    // Splits args into options and positional words. schemes --names A B C gives words [schemes]
    // and --names [A, B, C], whereas --names A B C schemes puts schemes into --names as a fourth
    // value. An unknown --option stops parsing with false.
    bool parse(const QStringList& args, const QStringList& valued, const QStringList& bare, QStringList& words)
    {
        QString current;
        for (const QString& a : args) {
            if (a.startsWith(QLatin1String("--"))) {
                if (bare.contains(a)) {
                    flags << a;
                    // A bare flag ends the current option, so words after it are positional again.
                    current.clear();
                } else if (valued.contains(a)) {
                    current = a;
                    // Creates the entry even before any value arrives, so the check after the loop
                    // can report an option given without values.
                    values[a];
                } else {
                    err() << "Nieznana opcja: " << a << "\n";
                    return false;
                }
            } else if (!current.isEmpty()) {
                values[current] << a;
            } else {
                words << a;
            }
        }
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.value().isEmpty()) {
                err() << "Brak wartości opcji " << it.key() << "\n";
                return false;
            }
        return true;
    }
    // Returns the option's first value, or an empty string when the option is absent; names
    // include the leading dashes.
    QString value(const char* name) const { return values.value(QString::fromLatin1(name)).value(0); }
    bool has(const char* name) const { return values.contains(QString::fromLatin1(name)); }
};

// Accepts only positive integers: "12" gives 12, while "0", "-3", "abc" and an empty string give
// nullopt, which callers treat alike for missing and invalid options.
std::optional<qint64> key(const QString& text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok && v > 0 ? std::optional<qint64>(v) : std::nullopt;
}

// An absent lcid becomes JSON null, whereas the text output shows 1045 in its place.
QJsonObject rataJson(const Rata& r)
{
    return {{QStringLiteral("idraty"), r.idraty},
            {QStringLiteral("tytul"), r.tytul},
            {QStringLiteral("czesne"), r.czesne.toDecimalString(4)},
            {QStringLiteral("data"), r.data.toString(Qt::ISODate)},
            {QStringLiteral("lcid"), r.lcid ? QJsonValue(*r.lcid) : QJsonValue()},
            {QStringLiteral("rodzaj"), r.rodzaj},
            {QStringLiteral("kod"), r.kod}};
}

void printScheme(const CliContext& c, int kind, const Schemat& rows, const QString& family)
{
    if (c.json) {
        QJsonArray list;
        for (const Rata& r : rows)
            list.append(rataJson(r));
        out() << QJsonDocument(QJsonObject{{QStringLiteral("rodzaj"), kind}, {QStringLiteral("rodzina"), family}, {QStringLiteral("raty"), list}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
        return;
    }
    out() << TuitionRules::kindName(kind) << " (" << family << "): " << rows.size() << "\n";
    for (const Rata& r : rows)
        out() << "  " << r.idraty << "\t" << r.data.toString(QStringLiteral("dd.MM.yyyy")) << "\t" << r.czesne.toDecimalString(2) << "\t"
              << r.lcid.value_or(1045) << "\t" << r.tytul << "\n";
}

// Without --kind, all four kinds 0 to 3 are shown; --kind narrows this to one after a range check.
int schemes(CliContext& c, const Args& a)
{
    auto db = c.openDatabase();
    TSchematy service(*db, who);
    QList<int> kinds = {0, 1, 2, 3};
    if (a.has("--kind")) {
        bool ok = false;
        const int k = a.value("--kind").toInt(&ok);
        if (!ok || k < 0 || k > 3)
            return usage(QStringLiteral("Rodzaj musi być z zakresu 0-3."));
        kinds = {k};
    }
    // A specialisation ID shows both the non-standard and the standard scheme for each kind. The
    // standard one is looked up by the specialisation's names and the optional --code.
    if (a.has("--specialisation")) {
        const auto specialisation = key(a.value("--specialisation"));
        if (!specialisation)
            return usage(QStringLiteral("Nieprawidłowy numer specjalności."));
        const StandardNames names = service.namesOf(*specialisation);
        for (int k : kinds) {
            // Kind 3 gets an empty non-standard scheme, which is counted in the header but not
            // printed.
            const Schemat ns = k < 3 ? service.nonStandard(*specialisation, k) : Schemat();
            const Schemat st = service.standard(names, k, a.value("--code"));
            // The comparison header is text-only, so JSON output stays one object per scheme.
            if (!c.json)
                out() << TuitionRules::whichSchemeText(true, false, int(ns.size()), int(st.size())) << "\n";
            if (k < 3)
                printScheme(c, k, ns, QStringLiteral("niestandardowy"));
            printScheme(c, k, st, QStringLiteral("standardowy"));
        }
        return 0;
    }
    // Otherwise --names must give exactly three values, passed in the order of the usage text;
    // this path prints standard schemes only.
    const QStringList n = a.values.value(QStringLiteral("--names"));
    if (n.size() != 3)
        return usage();
    for (int k : kinds)
        printScheme(c, k, service.standard({n[0], n[1], n[2]}, k, a.value("--code")), QStringLiteral("standardowy"));
    return 0;
}

// Maps the --tab word to an OpenTab. A missing option gives None with ok true, while an unknown
// word sets ok false so that the caller can reject it.
TuitionRules::OpenTab tabFrom(const QString& text, bool& ok)
{
    ok = true;
    if (text.isEmpty())
        return TuitionRules::OpenTab::None;
    if (text == QLatin1String("miesieczne"))
        return TuitionRules::OpenTab::Monthly;
    if (text == QLatin1String("semestralne"))
        return TuitionRules::OpenTab::Semester;
    if (text == QLatin1String("roczne"))
        return TuitionRules::OpenTab::Yearly;
    if (text == QLatin1String("raty6"))
        return TuitionRules::OpenTab::Raty6;
    ok = false;
    return TuitionRules::OpenTab::None;
}

// Returns 1 after printing the failure message to stderr. On success it reports the written and
// deleted counts, and text mode mentions kept settled charges only when there are any.
int printResult(const CliContext& c, qint64 student, const GenerationResult& r)
{
    if (!r.ok()) {
        err() << r.message << "\n";
        return 1;
    }
    if (c.json)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("student"), student}, {QStringLiteral("naliczono"), r.written},
                                           {QStringLiteral("usunieto"), r.deleted}, {QStringLiteral("zachowano_zaplacone"), r.keptSettled}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    else
        out() << "Naliczono obciążeń: " << r.written << ", usunięto: " << r.deleted
              << (r.keptSettled ? QStringLiteral(", zapłacone pozostały: %1").arg(r.keptSettled) : QString()) << "\n";
    return 0;
}

int generate(CliContext& c, const Args& a)
{
    // Exactly one of --student and --specialisation must be given; both or neither is a usage
    // error.
    if (a.has("--student") == a.has("--specialisation"))
        return usage();
    if (a.has("--student")) {
        const auto student = key(a.value("--student"));
        if (!student)
            return usage(QStringLiteral("Nieprawidłowy numer studenta."));
        auto db = c.openDatabase();
        const bool replace = a.flags.contains(QStringLiteral("--replace-unpaid"));
        // Seryjne asks its questions through this callback. The answer is always the
        // --replace-unpaid setting, and in text mode the question and that answer are echoed to
        // stderr.
        const GenerationResult r = TNaliczanie(*db, who).Seryjne(*student, [&](const QString& question) {
            if (!c.json)
                err() << question << (replace ? " Tak (--replace-unpaid)\n" : " Nie\n");
            return replace;
        });
        return printResult(c, *student, r);
    }
    const auto specialisation = key(a.value("--specialisation"));
    if (!specialisation)
        return usage(QStringLiteral("Nieprawidłowy numer specjalności."));
    bool ok = false;
    NaliczSnapshot snap;
    snap.tab = tabFrom(a.value("--tab"), ok);
    if (!ok)
        return usage(QStringLiteral("Nieznana karta: ") + a.value("--tab"));
    if (a.has("--only")) {
        const auto only = key(a.value("--only"));
        if (!only)
            return usage(QStringLiteral("Nieprawidłowy numer raty."));
        // The same rate ID is written into eight grid cells, one for each of the four kinds under
        // both values of the gridKey flag, so every cell selects that one rate.
        snap.onlySelected = true;
        for (int k = 0; k < 4; ++k) {
            snap.selected[NaliczSnapshot::gridKey(false, k)] = *only;
            snap.selected[NaliczSnapshot::gridKey(true, k)] = *only;
        }
    }
    auto db = c.openDatabase();
    snap.specialisation = *specialisation;
    snap.names = TSchematy(*db, who).namesOf(*specialisation);
    // An empty specialisation name from namesOf is taken as an unknown specialisation, before any
    // charges are generated.
    if (snap.names.specjalnosc.isEmpty()) {
        err() << "Nie ma specjalności " << *specialisation << ".\n";
        return 1;
    }
    snap.code = a.value("--code");
    BalanceRecalculation recalc(*db, who, holidayCalendar());
    // Progress is drawn only when stderr is a terminal and output is not JSON, so redirected or
    // JSON runs get no carriage-return updates.
    const bool terminal = isatty(fileno(stderr)) && !c.json;
    // The progress callback always returns true. Each update starts with a carriage return and
    // overwrites the same line, and the newline after Nalicz ends that line.
    const NaliczCounts counts = TNaliczanie(*db, who).Nalicz(snap, &recalc, [terminal](int done, int total) {
        if (terminal)
            err() << "\rStudenci: " << done << " / " << total << Qt::flush;
        return true;
    });
    if (terminal)
        err() << "\n";
    for (const QString& m : counts.messages)
        err() << m << "\n";
    if (c.json)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("naliczono"), counts.generated}, {QStringLiteral("pominieto"), counts.skipped},
                                           {QStringLiteral("bledy"), counts.failed}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    else
        out() << "Naliczono: " << counts.generated << ", pominięto: " << counts.skipped << ", błędy: " << counts.failed << "\n";
    // Exit code 1 when any student failed, even if others were charged.
    return counts.failed ? 1 : 0;
}

int incidental(CliContext& c, const Args& a)
{
    // Missing options reach key as empty strings and fail, giving a usage error. Unlike generate,
    // the replace question is answered silently here.
    const auto student = key(a.value("--student"));
    const auto scheme = key(a.value("--scheme"));
    if (!student || !scheme)
        return usage();
    auto db = c.openDatabase();
    const bool replace = a.flags.contains(QStringLiteral("--replace-unpaid"));
    const GenerationResult r = TNaliczanie(*db, who).Incydentalne(*student, *scheme, [&](const QString&) { return replace; });
    return printResult(c, *student, r);
}
}

// tuition schemes | generate | incidental
int commandTuition(CliContext& context)
{
    // Positional words must come before the options, since a word after a valued option becomes
    // its value; exactly one word, the subcommand, is allowed.
    QStringList words;
    Args a;
    if (!a.parse(context.args, {QStringLiteral("--specialisation"), QStringLiteral("--names"), QStringLiteral("--code"), QStringLiteral("--kind"),
                                QStringLiteral("--student"), QStringLiteral("--specialisation"), QStringLiteral("--tab"),
                                QStringLiteral("--only"), QStringLiteral("--scheme")},
                 {QStringLiteral("--replace-unpaid")}, words)
        || words.size() != 1)
        return usage();
    if (words[0] == QLatin1String("schemes"))
        return schemes(context, a);
    if (words[0] == QLatin1String("generate"))
        return generate(context, a);
    if (words[0] == QLatin1String("incidental"))
        return incidental(context, a);
    return usage();
}

// promo resolve --student ID
int commandPromo(CliContext& context)
{
    QStringList words;
    Args a;
    // Only the single word resolve is accepted.
    if (!a.parse(context.args, {QStringLiteral("--student")}, {}, words) || words != QStringList{QStringLiteral("resolve")})
        return usage();
    const auto student = key(a.value("--student"));
    if (!student)
        return usage(QStringLiteral("Nieprawidłowy numer studenta."));
    auto db = context.openDatabase();
    // The student's stored promotion code is read first and passed to resolvePromotionCode with
    // the student ID; JSON output reports both the stored and the resolved code.
    const QString kodprom = db->scalar(QStringLiteral("select kodprom from studenci where ID= :i"), {{QStringLiteral("i"), *student}}).toString();
    const QString code = resolvePromotionCode(*db, *student, kodprom);
    // Text mode prints only the resolved code, or Bez promocji when it is empty.
    if (context.json)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("student"), *student}, {QStringLiteral("kodprom"), kodprom}, {QStringLiteral("kod"), code}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    else
        out() << (code.isEmpty() ? QStringLiteral("Bez promocji") : code) << "\n";
    return 0;
}
