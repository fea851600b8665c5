/*
 * Saves a statement's report as a PDF. The statement comes either from a file or from the csv text
 * kept in the Wyciagi row for a date. The analysis is forced into dry-run mode, its lines go to
 * statementReport, and saveReportPdf writes the result. The output path is printed on success.
 */
#include "cli/cli_context.h"
#include "core/data/database.h"
#include "core/statements/statement_analysis.h"
#include "print/report_output.h"
#include "print/statement_report.h"

namespace {
const char* const usage = "Użycie: statement report (PLIK | --date RRRR-MM-DD) --pdf WYJŚCIE [--old-layout]\n";

}

// statement report: "Raport z dnia ..." of a statement as its trial analysis
// sees it now, from the file or from the text its register row keeps. The
// analysis writes nothing: a report never splits or titles a charge.
int commandStatementReport(CliContext& context)
{
    QStringList words;
    QString pdf;
    QDate date;
    StatementAnalysis::Options options;
    // dryRun is set before the options are read, and no option can clear it.
    options.dryRun = true;
    const QStringList& args = context.args;
    // Parsing starts at index 1 because args[0] is the word "report", which commandStatement
    // already matched.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--old-layout")) {
            options.newLayout = false;
        } else if (a == QLatin1String("--pdf") || a == QLatin1String("--date")) {
            // --pdf and --date both need a following value. A missing value is a usage error
            // rather than an empty value.
            if (i + 1 >= args.size())
                return usageError(usage, QStringLiteral("Brak wartości opcji ") + a);
            const QString value = args[++i];
            if (a == QLatin1String("--pdf")) {
                pdf = value;
            } else {
                date = QDate::fromString(value, Qt::ISODate);
                if (!date.isValid())
                    return usageError(usage, QStringLiteral("Nieprawidłowa data: ") + value);
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            return usageError(usage, QStringLiteral("Nieznana opcja: ") + a);
        } else {
            words << a;
        }
    }
    // Exactly one source is allowed. A file with no --date gives 1 + 0 = 1 and is accepted. A file
    // together with --date gives 2, and neither gives 0, and both are rejected. --pdf is always
    // required.
    if (pdf.isEmpty() || words.size() + (date.isValid() ? 1 : 0) != 1)
        return usageError(usage);

    auto db = context.openDatabase();
    StatementAnalysis analysis(*db, QStringLiteral("solvarenta-cli"));
    StatementLoad load;
    if (date.isValid()) {
        // If several rows share the date, min(id) picks the one with the lowest id.
        const QVariant csv = db->scalar(QStringLiteral("select csv from Wyciagi where id=(select min(id) from Wyciagi where data= :d)"),
                                        {{QStringLiteral("d"), date}});
        if (!csv.isValid() || csv.toString().isEmpty()) {
            err() << "Nie ma wyciągu z dnia " << date.toString(Qt::ISODate) << ".\n";
            return 1;
        }
        // The stored text is analysed directly, while a file goes through Wczytaj. Both use the
        // same dry-run options.
        load = analysis.analyse(csv.toString(), options);
    } else {
        load = analysis.Wczytaj(words[0], options);
    }
    if (load.outcome != StatementLoad::Outcome::Loaded) {
        err() << (load.message.isEmpty() ? StatementAnalysis::noTransfers : load.message) << "\n";
        return 1;
    }
    // saveReportPdf returns an error text, or an empty string on success.
    const QString failure = saveReportPdf(statementReport(load.lines, load.dataWyciagu), pdf);
    if (!failure.isEmpty()) {
        err() << failure << "\n";
        return 1;
    }
    out() << pdf << "\n";
    return 0;
}
