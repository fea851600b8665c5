/*
 * Implements the statement commands. It reads a bank statement file through
 * StatementAnalysis::Wczytaj and then does one of three things. With analyse it prints each
 * analysed line (TADane) as text or as one compact JSON document. With post it hands the lines to
 * StatementPosting and prints the result grouped by outcome. With other it stores one chosen line
 * via addOtherTransaction. The report verb is handed to commandStatementReport before anything is
 * parsed. Options may appear anywhere among the positional words. Warnings from loading always go
 * to stderr, with carriage returns turned into newlines.
 */
#include "cli/cli_context.h"
#include "core/data/database.h"
#include "core/statements/other_transactions.h"
#include "core/statements/statement_analysis.h"
#include "core/statements/statement_format.h"
#include "core/statements/statement_posting.h"
#include "core/statements/statement_suggestions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage = "Użycie: statement analyse PLIK [--format csv|mt940|camt053] [--old-layout] [--json] [--dry-run]\n"
                          "       statement post PLIK [--format csv|mt940|camt053] [--old-layout] [--json] [--accept-suggestions]\n"
                          "       statement report PLIK --pdf WYJŚCIE [--old-layout]\n"
                          "       statement other PLIK WIERSZ [--old-layout]\n";

// Copies charge ids into a JSON array, keeping their order.
QJsonArray idsJson(const QList<qint64>& ids)
{
    QJsonArray a;
    for (qint64 id : ids)
        a.append(id);
    return a;
}

// Builds one analysed line as JSON. bankReference and invalid appear only when they apply. student
// is an object only for a positive idstudenta, otherwise null.
QJsonObject lineJson(const TADane& l)
{
    QJsonObject o{{QStringLiteral("date"), l.Data},
                  {QStringLiteral("amount"), l.kwota.toDecimalString()},
                  {QStringLiteral("reference"), l.reference},
                  {QStringLiteral("kadd"), l.kadd},
                  {QStringLiteral("counterparty"), l.wiersz1},
                  {QStringLiteral("title"), l.wiersz2},
                  {QStringLiteral("charges"), idsJson(l.ido)},
                  {QStringLiteral("zaco"), l.zaco},
                  {QStringLiteral("number"), l.numer},
                  {QStringLiteral("alreadyEntered"), l.juzWprowadzona},
                  {QStringLiteral("posted"), l.wprowadzona},
                  {QStringLiteral("chargesDiffer"), l.niezgodna}};
    if (l.referencjaBanku)
        o.insert(QStringLiteral("bankReference"), l.identyfikator);
    if (l.idstudenta > 0)
        o.insert(QStringLiteral("student"), QJsonObject{{QStringLiteral("id"), l.idstudenta}, {QStringLiteral("album"), l.album},
                                                        {QStringLiteral("name"), l.dokogo}});
    else
        o.insert(QStringLiteral("student"), QJsonValue::Null);
    if (!l.blad.isEmpty())
        o.insert(QStringLiteral("invalid"), l.blad);
    // A present suggestion is always written. An explicit null is written only when idstudenta is
    // exactly 0, so a negative idstudenta without a suggestion has no suggestion key at all.
    if (l.sugestia)
        o.insert(QStringLiteral("suggestion"), QJsonObject{{QStringLiteral("student"), QJsonObject{{QStringLiteral("id"), l.sugestia->student},
                                                                                                  {QStringLiteral("album"), l.sugestia->album},
                                                                                                  {QStringLiteral("name"), l.sugestia->name}}},
                                                           {QStringLiteral("reason"), l.sugestia->reason},
                                                           {QStringLiteral("charges"), idsJson(l.sugestia->charges)}});
    else if (l.idstudenta == 0)
        o.insert(QStringLiteral("suggestion"), QJsonValue::Null);
    // The split key appears only when the analysis planned to split a charge. newCharge is copied
    // as is.
    if (l.split)
        o.insert(QStringLiteral("split"), QJsonObject{{QStringLiteral("charge"), l.split->charge},
                                                      {QStringLiteral("from"), l.split->from.toDecimalString()},
                                                      {QStringLiteral("to"), l.split->to.toDecimalString()},
                                                      {QStringLiteral("newCharge"), l.split->newCharge},
                                                      {QStringLiteral("newAmount"), l.split->newAmount.toDecimalString()}});
    return o;
}

// Prints one line in text. The checks run in order and each ends the line: first an error, then an
// unassigned student (with any suggestion), then already posted, then possibly posted before, then
// no charges. Only a line that passes all of them lists its charges.
void printLine(int n, const TADane& l)
{
    out() << n << ". " << l.Data << " " << l.kwotaTekst << " zł";
    if (l.referencjaBanku)
        out() << "  nr ref. " << l.identyfikator;
    if (!l.blad.isEmpty()) {
        out() << "  BŁĄD: " << l.blad << "\n";
        return;
    }
    out() << "  ref=" << l.reference << " kadd=" << l.kadd;
    if (l.idstudenta <= 0) {
        out() << "  " << nieprzypisano;
        // A suggestion with an empty charge list still names the student, but notes that the
        // charges do not cover the amount.
        if (l.sugestia)
            out() << "  propozycja: " << l.sugestia->name << " (id " << l.sugestia->student << ", " << l.sugestia->reason << ")"
                  << (l.sugestia->charges.isEmpty() ? QStringLiteral(", obciążenia nie pokrywają kwoty") : QString());
        out() << "\n";
        return;
    }
    out() << "  -> " << l.dokogo << " (id " << l.idstudenta << ", album " << l.album << ")";
    if (l.wprowadzona) {
        out() << "  wprowadzona (wpłata " << l.idw << ")\n";
        return;
    }
    if (l.juzWprowadzona) {
        out() << "  już wprowadzona?\n";
        return;
    }
    if (l.ido.isEmpty()) {
        out() << "  brak obciążeń\n";
        return;
    }
    QStringList ids;
    for (qint64 id : l.ido)
        ids << QString::number(id);
    out() << "  obciążenia " << ids.join(QStringLiteral(",")) << " [" << l.zaco << "] "
          << (l.niezgodna ? QStringLiteral("nie sumują się do kwoty wpłaty") : QStringLiteral("nr %1").arg(l.numer)) << "\n";
    // A positive newCharge is the id of the charge created by the split. Otherwise the split is
    // shown as a trial that was not saved.
    if (l.split)
        out() << "     podział obciążenia " << l.split->charge << ": " << l.split->from.toDecimalString(2) << " -> "
              << l.split->to.toDecimalString(2) << ", nowe " << l.split->newAmount.toDecimalString(2)
              << (l.split->newCharge > 0 ? QStringLiteral(" (id %1)").arg(l.split->newCharge) : QStringLiteral(" (próba: niezapisane)")) << "\n";
}

// Turns 0-based line indexes into the 1-based numbers the user sees. For example, index 0 becomes
// 1.
QJsonArray indexes(const QList<int>& lines)
{
    QJsonArray a;
    for (int i : lines)
        a.append(i + 1);
    return a;
}

// Posts what the analysis matched whole; everything else is listed. The
// exit code is 1 when any line with something to post stayed unposted.
int post(Database& db, const StatementLoad& load, bool json, bool acceptSuggestions)
{
    // Works on a copy, because acceptSuggestion changes lines in place and load is const. The
    // posted entries below read idw, idwNoty, idPoczekalni and numer from this copy after posting.
    QList<TADane> lines = load.lines;
    if (acceptSuggestions)
        for (TADane& l : lines)
            acceptSuggestion(l);
    StatementPosting posting(db, QStringLiteral("solvarenta-cli"));
    // The statement date from the file is passed along with the lines. PostingResult sorts line
    // indexes into posted, earlier, notRecorded, refused and untried.
    const PostingResult r = posting.post(lines, load.dataWyciagu);
    // In JSON mode every group is a list of 1-based line numbers. Posted entries and refusals are
    // objects carrying the line number.
    if (json) {
        QJsonArray refused;
        for (const PostingResult::Refusal& f : r.refused)
            refused.append(QJsonObject{{QStringLiteral("line"), f.line + 1}, {QStringLiteral("message"), f.message}});
        QJsonArray posted;
        for (int i : r.posted)
            posted.append(QJsonObject{{QStringLiteral("line"), i + 1},
                                      {QStringLiteral("idw"), lines[i].idw},
                                      {QStringLiteral("idwNoty"), lines[i].idwNoty},
                                      {QStringLiteral("poczekalnia"), lines[i].idPoczekalni},
                                      {QStringLiteral("number"), lines[i].numer}});
        out() << QJsonDocument(QJsonObject{{QStringLiteral("date"), load.dataWyciagu.toString(Qt::ISODate)},
                                           {QStringLiteral("posted"), posted},
                                           {QStringLiteral("notRecorded"), indexes(r.notRecorded)},
                                           {QStringLiteral("earlier"), indexes(r.earlier)},
                                           {QStringLiteral("refused"), refused},
                                           {QStringLiteral("untried"), indexes(r.untried)},
                                           {QStringLiteral("stopped"), r.stopped},
                                           {QStringLiteral("summary"), r.summary()}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    } else {
        for (int i : r.posted) {
            const TADane& l = lines[i];
            out() << i + 1 << ". " << l.Data << " " << l.kwota.toDecimalString(2) << " zł  ";
            // A positive idPoczekalni means the line went to poczekalnia rather than to a student.
            // Otherwise the student, the payment and any note id are shown.
            if (l.idPoczekalni > 0)
                out() << "poczekalnia (id " << l.idPoczekalni << ", nr " << l.numer << ")\n";
            else
                out() << l.dokogo << "  wpłata " << l.idw << (l.idwNoty > 0 ? QStringLiteral(", nota %1").arg(l.idwNoty) : QString()) << "\n";
        }
        for (int i : r.earlier) {
            const TADane& l = lines[i];
            out() << i + 1 << ". " << l.Data << " " << l.kwota.toDecimalString(2) << " zł  wprowadzona wcześniej\n";
        }
        // The reason follows the same order of checks as printLine: an error, then an unassigned
        // student, then possibly entered before, and otherwise no charges.
        for (int i : r.notRecorded) {
            const TADane& l = lines[i];
            out() << i + 1 << ". " << l.Data << " " << l.kwota.toDecimalString(2) << " zł  nie wprowadzono: "
                  << (!l.blad.isEmpty()          ? l.blad
                      : l.idstudenta <= 0      ? nieprzypisano
                      : l.juzWprowadzona       ? QStringLiteral("już wprowadzona?")
                                               : QStringLiteral("brak obciążeń"))
                  << "\n";
        }
        for (const PostingResult::Refusal& f : r.refused)
            out() << f.line + 1 << ". " << lines[f.line].Data << " " << lines[f.line].kwota.toDecimalString(2) << " zł  odrzucona\n";
        // untried lines are the ones not attempted, shown as interrupted.
        for (int i : r.untried)
            out() << i + 1 << ". " << lines[i].Data << " " << lines[i].kwota.toDecimalString(2) << " zł  nie wprowadzono: przerwano\n";
    }
    // Warnings and the summary go to stderr, so stdout stays parseable in JSON mode.
    for (const QString& w : load.warnings)
        err() << QString(w).replace(QLatin1Char('\r'), QLatin1Char('\n')) << "\n";
    err() << r.summary() << "\n";
    // complete() alone decides the exit code, whatever the output mode.
    return r.complete() ? 0 : 1;
}
}

// statement analyse: reads a bank statement file and proposes, line by
// line, the student and the charges, as "Wczytaj" of the statement window.
int commandStatement(CliContext& context)
{
    // The report prints, which only the sibling program can.
    if (context.args.value(0) == QLatin1String("report"))
        return commandStatementReport(context);
    // Positional words collect the subcommand, the file and, for other, the line number. Options
    // may be placed anywhere among them.
    QStringList words;
    StatementAnalysis::Options options;
    bool json = context.json;
    bool acceptSuggestions = false;
    for (qsizetype i = 0; i < context.args.size(); ++i) {
        const QString& a = context.args[i];
        // --format consumes the following argument. The unknown-format message shows that same
        // argument.
        if (a == QLatin1String("--format")) {
            const auto format = statementFormatNamed(context.args.value(++i));
            if (!format)
                return usageError(usage, QStringLiteral("Nieznany format wyciągu: ") + context.args.value(i));
            options.format = *format;
        } else if (a == QLatin1String("--accept-suggestions"))
            acceptSuggestions = true;
        else if (a == QLatin1String("--old-layout"))
            options.newLayout = false;
        else if (a == QLatin1String("--dry-run"))
            options.dryRun = true;
        else if (a == QLatin1String("--json"))
            json = true;
        else if (a.startsWith(QLatin1String("--")))
            return usageError(usage, QStringLiteral("Nieznana opcja: ") + a);
        else
            words << a;
    }
    const bool other = words.value(0) == QLatin1String("other");
    // other needs exactly three words (other, the file and the line number). analyse and post need
    // exactly two. Any other first word is a usage error.
    if (other ? words.size() != 3 : words.size() != 2 || (words[0] != QLatin1String("analyse") && words[0] != QLatin1String("post")))
        return usageError(usage);
    const bool posting = words[0] == QLatin1String("post");
    // The options are checked against the subcommand only after parsing, because they may come
    // before it.
    if (acceptSuggestions && !posting)
        return usageError(usage, QStringLiteral("Opcja --accept-suggestions dotyczy tylko wprowadzania (post)."));
    if ((posting || other) && options.dryRun)
        return usageError(usage, QStringLiteral("Opcja --dry-run dotyczy tylko analizy."));
    bool numbered = false;
    // toInt reports in numbered whether the word was a number. The line number is 1-based, so 0
    // and negative values are rejected here. The upper bound is checked once the file is loaded.
    const int otherLine = other ? words[2].toInt(&numbered) : 0;
    if (other && (!numbered || otherLine < 1))
        return usageError(usage, QStringLiteral("Nieprawidłowy numer wiersza: ") + words[2]);
    // "Inne" reads the file as the window shows it, without writing the analysis.
    options.dryRun = options.dryRun || other;
    // The database opens only after all arguments are valid.
    auto db = context.openDatabase();
    StatementAnalysis analysis(*db, QStringLiteral("solvarenta-cli"));
    // Any outcome other than Loaded stops the command with exit 1. An empty message is replaced by
    // StatementAnalysis::noTransfers.
    const StatementLoad load = analysis.Wczytaj(words[1], options);
    if (load.outcome != StatementLoad::Outcome::Loaded) {
        err() << (load.message.isEmpty() ? StatementAnalysis::noTransfers : load.message) << "\n";
        return 1;
    }
    if (posting)
        return post(*db, load, json, acceptSuggestions);
    if (other) {
        // otherLine counts only the transfer lines the analysis returned. For example, with 5
        // lines, 5 maps to load.lines[4] and 6 is refused.
        if (otherLine > load.lines.size()) {
            err() << "Wyciąg ma " << load.lines.size() << " wierszy przelewów.\n";
            return 1;
        }
        addOtherTransaction(*db, load.dataWyciagu, load.lines[otherLine - 1]);
        out() << "Wiersz " << otherLine << " zapisano wśród innych operacji wyciągu z dnia " << load.dataWyciagu.toString(Qt::ISODate) << ".\n";
        return 0;
    }
    // The JSON form also carries the register, the statement value and whether this was a dry run.
    if (json) {
        QJsonArray lines;
        for (const TADane& l : load.lines)
            lines.append(lineJson(l));
        QJsonArray warnings;
        for (const QString& w : load.warnings)
            warnings.append(w);
        out() << QJsonDocument(QJsonObject{{QStringLiteral("date"), load.dataWyciagu.toString(Qt::ISODate)},
                                           {QStringLiteral("nextNumber"), load.kolejnaFaktura},
                                           {QStringLiteral("value"), load.wartosc.toDecimalString()},
                                           {QStringLiteral("register"), load.wyciag},
                                           {QStringLiteral("dryRun"), options.dryRun},
                                           {QStringLiteral("lines"), lines},
                                           {QStringLiteral("warnings"), warnings}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    } else {
        out() << "Data wyciagu: " << load.dataWyciagu.toString(Qt::ISODate) << "\n";
        out() << "Kolejna faktura: " << load.kolejnaFaktura << "\n";
        for (int i = 0; i < load.lines.size(); ++i)
            printLine(i + 1, load.lines[i]);
        out() << "Wartość wyciągu: " << load.wartosc.toDecimalString(2) << "\n";
    }
    // Warnings do not change the exit code. Analysis returns 0 whenever the file loaded.
    for (const QString& w : load.warnings)
        err() << QString(w).replace(QLatin1Char('\r'), QLatin1Char('\n')) << "\n";
    return 0;
}
