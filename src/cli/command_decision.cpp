/*
 * Implements the "decision" command. It adds a decision or a summons for a student, lists a
 * student's decisions, prints a summary report, and shows, publishes or deletes one decision by
 * its IDD. The local parse splits the arguments into plain words and a map of options keyed with
 * their leading dashes, and commandDecision dispatches on the first word. Each verb calls a
 * DecisionService built on the opened database and the portal settings, and report turns a
 * DecisionOutcome into output and an exit code. Requested files are written through writeOut.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "cli/decision_usage.h"
#include "core/data/database.h"
#include "core/decisions/decision_report.h"
#include "core/decisions/decision_service.h"
#include "core/decisions/decision_texts.h"
#include "core/util/private_files.h"
#include "print/html_pdf.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString who = QStringLiteral("solvarenta-cli");
// Options in this list take no value and are stored as "1"; every other option beginning with "--"
// consumes the next argument.
const QStringList flags = {QStringLiteral("--no-publish"), QStringLiteral("--refused"), QStringLiteral("--json")};

// Option keys keep their "--" prefix, which is why callers look up names such as "--student".
struct Args {
    QStringList words;
    QMap<QString, QString> values;
    QString problem;
    bool has(const char* name) const { return values.contains(QLatin1String(name)); }
    QString value(const char* name) const { return values.value(QLatin1String(name)); }
};

// A repeated option keeps its last value. The next argument is taken even when it starts with
// "--", so "--other --json" stores "--json" as the text of --other. A valued option left without a
// value at the end sets problem, which commandDecision turns into a usage error.
Args parse(const QStringList& args)
{
    Args a;
    for (int i = 0; i < args.size(); ++i) {
        const QString& w = args[i];
        if (!w.startsWith(QLatin1String("--"))) {
            a.words << w;
        } else if (flags.contains(w)) {
            a.values.insert(w, QStringLiteral("1"));
        } else if (i + 1 < args.size()) {
            a.values.insert(w, args[++i]);
        } else {
            a.problem = QStringLiteral("Brak wartości opcji ") + w;
        }
    }
    return a;
}

// Parses a comma-separated list of numbers in the range 1..max. With max 5, "1, 3" gives [1, 3],
// while "0" or "6" rejects the whole list. Empty parts are skipped, so an absent option yields an
// empty list, but a part made only of spaces fails to convert.
std::optional<QList<int>> numbers(const QString& text, int max)
{
    QList<int> list;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > max)
            return std::nullopt;
        list << n;
    }
    return list;
}

// A refusal is printed alone and gives 1. Otherwise the messages go to standard error and the
// outcome to standard output. The exit code is code only when the decision ended up published, so
// an unpublished outcome exits with 1 even after being printed.
int report(int code, const DecisionOutcome& o, bool json)
{
    if (!o.refusal.isEmpty()) {
        err() << o.refusal << "\n";
        return 1;
    }
    for (const QString& m : o.messages)
        err() << m << "\n";
    if (json)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("idd"), o.idd}, {QStringLiteral("numer"), o.numer}, {QStringLiteral("plik"), o.plik},
                                           {QStringLiteral("published"), o.published}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    else
        out() << o.idd << "\t" << o.numer << "\t" << o.plik << "\t" << (o.published ? "opublikowana" : "nieopublikowana") << "\n";
    return o.published ? code : 1;
}

int writeOut(const QString& path, const QByteArray& bytes)
{
    // writePrivateFile returns an error text, which is empty on success.
    if (const QString p = writePrivateFile(path, bytes); !p.isEmpty()) {
        err() << p << "\n";
        return 1;
    }
    return 0;
}
}

int commandDecision(CliContext& context)
{
    const Args a = parse(context.args);
    // JSON can be switched on by the shared context or by this command's own --json flag.
    const bool json = context.json || a.has("--json");
    if (!a.problem.isEmpty() || a.words.isEmpty())
        return usageError(decisionUsage, a.problem);
    const QString verb = a.words.first();
    auto db = context.openDatabase();
    const PortalSettings portal = PortalSettings::fromSettings();
    DecisionService service(*db, who, decisionPdfRenderer(portal), portal);
    // An absent option leaves the target date untouched and counts as valid; a present one must
    // parse as RRRR-MM-DD.
    auto date = [&](const char* name, QDate& into) {
        if (!a.has(name))
            return true;
        into = QDate::fromString(a.value(name), Qt::ISODate);
        return into.isValid();
    };
    auto key = [&](const QString& text) { return parseKey(text); };

    if (verb == QLatin1String("add") || verb == QLatin1String("summons")) {
        const auto ids = key(a.value("--student"));
        DecisionInput in;
        // For add, ok is overwritten by the --kind conversion, and ids is tested again below. For
        // summons the kind is fixed, so ok only reflects the student key. The 0..6 range of --kind
        // is checked only for add.
        bool ok = ids.has_value();
        in.kind = verb == QLatin1String("summons") ? DecisionTexts::Wezwanie : a.value("--kind").toInt(&ok);
        bool aidOk = false;
        in.aid = a.value("--aid").toInt(&aidOk);
        if (!ok || !aidOk || !ids || (verb == QLatin1String("add") && (in.kind < 0 || in.kind > 6)))
            return usageError(decisionUsage, QStringLiteral("Podaj --student, --kind i --aid."));
        QDate from, to, appeal;
        if (!date("--date", in.date) || !date("--from", from) || !date("--to", to) || !date("--earlier-date", in.earlierDate)
            || !date("--premise-date", in.premiseDate) || !date("--appeal-date", appeal))
            return usageError(decisionUsage, QStringLiteral("Nieprawidłowa data (oczekiwano RRRR-MM-DD)."));
        in.from = from;
        in.to = to;
        // Giving just one of the two period dates is refused; giving neither is allowed.
        if (a.has("--from") != a.has("--to")) {
            err() << "Podaj obie daty okresu (od i do).\n";
            return 1;
        }
        // appeal stays an invalid QDate when --appeal-date is absent, so appealDate is set only
        // when that option was given.
        if (appeal.isValid())
            in.appealDate = appeal;
        in.amountText = a.value("--amount");
        in.other = a.value("--other");
        in.earlierNumber = a.value("--earlier-number");
        in.refusalDescription = a.value("--description");
        in.refused = a.has("--refused");
        in.studentClaims = a.value("--claims");
        // The maximums come from the text tables, so the numbers index from 1 into refusalReasons
        // and summonsDocuments.
        const auto reasons = numbers(a.value("--reasons"), DecisionTexts::refusalReasons().size());
        const auto documents = numbers(a.value("--documents"), DecisionTexts::summonsDocuments().size());
        if (!reasons || !documents)
            return usageError(decisionUsage, QStringLiteral("Nieprawidłowa lista numerów powodów lub dokumentów."));
        in.reasons = *reasons;
        in.documents = *documents;
        if (verb == QLatin1String("summons"))
            return report(0, service.summons(*ids, in), json);
        const DecisionOutcome o = service.add(*ids, in, !a.has("--no-publish"));
        // The copies are written from the stored text only after an add without refusal, and
        // before the outcome is printed. A write failure exits with 1 and skips the report.
        if (o.refusal.isEmpty() && (a.has("--pdf") || a.has("--html"))) {
            QString html;
            service.storedText(o.idd, html);
            if (a.has("--html") && writeOut(a.value("--html"), html.toUtf8()) != 0)
                return 1;
            if (a.has("--pdf") && writeOut(a.value("--pdf"), decisionPdfRenderer(portal)(html)) != 0)
                return 1;
        }
        return report(0, o, json);
    }
    if (verb == QLatin1String("list")) {
        const auto ids = key(a.value("--student"));
        if (!ids)
            return usageError(decisionUsage, QStringLiteral("Podaj --student."));
        QJsonArray rows;
        for (const DecisionRow& r : service.list(*ids)) {
            // A rodzaj outside kindNames gives an empty kind name.
            const QString kind = DecisionTexts::kindNames().value(r.rodzaj);
            // JSON mode writes one compact object per decision, each on its own line, rather than
            // a single array. DataOdb becomes an empty string when that date is not valid.
            if (json)
                out() << QJsonDocument(QJsonObject{{QStringLiteral("idd"), r.idd},
                                                   {QStringLiteral("numer"), r.numer},
                                                   {QStringLiteral("rodzaj"), kind},
                                                   {QStringLiteral("DataUtw"), r.dataUtw.toString(Qt::ISODate)},
                                                   {QStringLiteral("DataDec"), r.dataDec.toString(Qt::ISODate)},
                                                   {QStringLiteral("DataOdb"), r.dataOdb.isValid() ? r.dataOdb.toString(Qt::ISODate) : QString()},
                                                   {QStringLiteral("KtoUtw"), r.ktoUtw},
                                                   {QStringLiteral("Plik"), r.plik},
                                                   {QStringLiteral("published"), r.published}})
                             .toJson(QJsonDocument::Compact)
                      << "\n";
            else
                out() << r.idd << "\t" << r.numer << "\t" << kind << "\t" << r.dataDec.toString(QStringLiteral("dd.MM.yyyy")) << "\t" << r.ktoUtw
                      << "\t" << r.plik << "\t" << (r.published ? "opublikowana" : "nieopublikowana") << "\n";
        }
        return 0;
    }
    if (verb == QLatin1String("report")) {
        const DecisionReport r = buildDecisionReport(*db);
        // An empty line separates the refused memo from the granted one.
        for (const QString& line : r.refusedMemo() + QStringList{QString()} + r.grantedMemo())
            out() << line << "\n";
        if (a.has("--csv")) {
            if (const QString p = r.writeCsv(a.value("--csv")); !p.isEmpty()) {
                err() << p << "\n";
                return 1;
            }
        }
        return 0;
    }
    // The remaining verbs need exactly the verb and one IDD; any extra word leaves idd empty and
    // makes the call a usage error.
    const auto idd = a.words.size() == 2 ? key(a.words[1]) : std::nullopt;
    if (!idd)
        return usageError(decisionUsage, QStringLiteral("Podaj numer decyzji (IDD)."));
    if (verb == QLatin1String("show")) {
        if (!a.has("--pdf") && !a.has("--html"))
            return usageError(decisionUsage, QStringLiteral("Podaj --pdf lub --html."));
        QString html;
        if (const QString p = service.storedText(*idd, html); !p.isEmpty()) {
            err() << p << "\n";
            return 1;
        }
        if (a.has("--html") && writeOut(a.value("--html"), html.toUtf8()) != 0)
            return 1;
        // From the stored text alone: the images come only if the portal gives them.
        if (a.has("--pdf")) {
            const QByteArray pdf = renderHtmlPdf(html, {});
            if (pdf.isEmpty()) {
                err() << "Nie udało się wygenerować pliku PDF z decyzją.\n";
                return 1;
            }
            return writeOut(a.value("--pdf"), pdf);
        }
        return 0;
    }
    if (verb == QLatin1String("publish"))
        return report(0, service.publish(*idd), json);
    if (verb == QLatin1String("delete")) {
        if (const QString p = service.remove(*idd); !p.isEmpty()) {
            err() << p << "\n";
            return 1;
        }
        return 0;
    }
    // By this point, even for an unknown verb, the database has already been opened and the
    // service built.
    return usageError(decisionUsage, QStringLiteral("Nieznane polecenie decision ") + verb);
}
