/*
 * Fills the database with generated sample students, charges, payments and documents, then reports
 * the counts. Arguments are read as option-value pairs, and only --students, --years and --seed
 * are accepted, each with a numeric value. Anything else stops with exit code 2 before the
 * database is opened. One summary text is built and then printed, or its counts are sent as a
 * single JSON line. When user accounts were created, that text is also saved to a private file in
 * the writable folder.
 */
#include "cli/cli_context.h"
#include "core/data/database.h"
#include "core/demo/demo_data.h"
#include "core/util/private_files.h"
#include "core/util/program_folder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>
#include <unistd.h>

int commandDemo(CliContext& context)
{
    DemoOptions options;
    for (int i = 0; i < context.args.size(); ++i) {
        const QString a = context.args[i];
        // The next argument is read ahead as the candidate value. At the end of the list it is
        // empty, so ok stays false and a trailing option with no value falls to the error branch.
        const QString value = i + 1 < context.args.size() ? context.args[i + 1] : QString();
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if ((a == QLatin1String("--students") || a == QLatin1String("--years")) && ok) {
            const bool students = a == QLatin1String("--students");
            // Students may be zero but years start at one. For example, --years 0 or a --students
            // value above DemoOptions::maxStudents prints the bounds message and exits with 2.
            if (students ? (n < 0 || n > DemoOptions::maxStudents) : (n < 1 || n > DemoOptions::maxYears)) {
                err() << DemoOptions::boundsMessage() << "\n";
                return 2;
            }
            (students ? options.students : options.years) = int(n);
            // Skips the value just consumed, so it is not read as the next option.
            ++i;
        } else if (a == QLatin1String("--seed") && ok && n >= 0 && n <= std::numeric_limits<quint32>::max()) {
            // --seed takes any value that fits in an unsigned 32-bit number. A negative or larger
            // value falls through to the error below.
            options.seed = quint32(n);
            ++i;
        } else {
            err() << "Nieprawidłowy argument polecenia demo: " << a << "\n";
            return 2;
        }
    }
    auto db = context.openDatabase(true);
    // Progress is drawn only on an interactive stderr and never in JSON mode, so redirected logs
    // and machine output get no carriage-return lines.
    const bool terminal = isatty(fileno(stderr)) && !context.json;
    const DemoSummary summary = fillDemoData(*db, options, [terminal](int done, int total) {
        if (terminal)
            err() << "\rStudenci: " << done << " / " << total << Qt::flush;
    });
    // Ends the progress line so later output starts on a fresh line.
    if (terminal)
        err() << "\n";
    // The summary is built once into a string because it is both the printed report and the
    // contents of the accounts file.
    QString text;
    QTextStream summaryText(&text);
    summaryText << "Przykładowe dane w " << db->settings().dataSource << ":\n"
                << "  studenci:   " << summary.students << "\n"
                << "  obciążenia: " << summary.charges << "\n"
                << "  wpłaty:     " << summary.payments << "\n"
                << "  dokumenty:  " << summary.documents << "\n";
    if (!summary.accounts.isEmpty()) {
        summaryText << "Konta użytkowników (hasła wygenerowane teraz, zapisz je):\n";
        for (const QString& a : summary.accounts)
            summaryText << "  " << a << "\n";
    }
    summaryText.flush();
    // The JSON carries the counts and the account lines, but not the data source named in the
    // text.
    if (context.json) {
        QJsonObject o{{QStringLiteral("students"), summary.students}, {QStringLiteral("charges"), summary.charges},
                      {QStringLiteral("payments"), summary.payments}, {QStringLiteral("documents"), summary.documents},
                      {QStringLiteral("accounts"), QJsonArray::fromStringList(summary.accounts)}};
        out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << "\n";
    } else {
        out() << text;
    }
    // The passwords exist nowhere else: kept beside the data, for the owner only.
    if (!summary.accounts.isEmpty()) {
        const QString path = writableFolder() + QStringLiteral("demo-konta.txt");
        // If the file cannot be written, the summary has already been printed and the command
        // still exits with 1. The path notice that follows goes to stderr in JSON mode, so stdout
        // keeps a single JSON line.
        if (const QString failed = writePrivateFile(path, text.toUtf8()); !failed.isEmpty()) {
            err() << failed << "\n";
            return 1;
        }
        (context.json ? err() : out()) << "Dane logowania przykładowych kont zapisano w " << path << "\n";
    }
    return 0;
}
