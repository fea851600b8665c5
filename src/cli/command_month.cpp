/*
 * Handles the month verbs. list recomputes and prints a year's office months, close-all closes
 * every month of one student, and close/open change a single month, either for the office or, with
 * --student, for that student. The --student value is validated before the verb is matched, so a
 * bad key fails even for list, where it is otherwise ignored. Each branch opens the database only
 * after its own arguments pass.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/ledger/months.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage =
    "Użycie: month close|open RRRR-MM [--student ID]\n"
    "       month close-all --student ID\n"
    "       month list ROK                    przelicza sumy miesięcy roku i je wypisuje\n";

}

// month close|open|close-all|list: the office's months (the "bilans" page)
// and, with --student, the student's own months.
int commandMonth(CliContext& context)
{
    const auto o = CliOptions::parse(context.args, {QStringLiteral("student")});
    if (!o || o->words.isEmpty())
        return usageError(usage);
    const QString verb = o->words.first();
    // Actor name passed to the student-month calls; the office-month calls do not take it.
    const QString who = QStringLiteral("solvarenta-cli");
    std::optional<qint64> student;
    if (o->has(QStringLiteral("student"))) {
        student = parseKey(o->value(QStringLiteral("student")));
        if (!student)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer studenta: ") + o->value(QStringLiteral("student")));
    }
    if (verb == QLatin1String("list")) {
        bool ok = false;
        const int year = o->words.value(1).toInt(&ok);
        // The words must be exactly "list" and a year from 1900 to 2999; for example "month list
        // 2024" passes, while "month list 24" fails the range check.
        if (o->words.size() != 2 || !ok || year < 1900 || year > 2999)
            return usageError(usage);
        auto db = context.openDatabase();
        for (const OfficeMonth& m : rebuildOfficeMonths(*db, year)) {
            // With --json each month is one compact JSON line with the sums at four decimals;
            // otherwise it is a tab-separated line with the sums at two decimals and "Tak"/"Nie"
            // for the closed flag.
            if (context.json)
                out() << QJsonDocument(QJsonObject{{QStringLiteral("rok"), m.rok}, {QStringLiteral("miesiac"), m.miesiac},
                                                   {QStringLiteral("zamkniety"), m.zamkniety}, {QStringLiteral("sumag"), m.sumag.toDecimalString(4)},
                                                   {QStringLiteral("sumap"), m.sumap.toDecimalString(4)},
                                                   {QStringLiteral("sumak"), m.sumak.toDecimalString(4)}})
                             .toJson(QJsonDocument::Compact)
                      << "\n";
            else
                out() << m.rok << "\t" << monthName(m.miesiac) << "\t" << (m.zamkniety ? "Tak" : "Nie") << "\t" << m.sumag.toDecimalString(2)
                      << "\t" << m.sumap.toDecimalString(2) << "\t" << m.sumak.toDecimalString(2) << "\n";
        }
        return 0;
    }
    if (verb == QLatin1String("close-all")) {
        if (!student)
            return usageError(usage);
        auto db = context.openDatabase();
        out() << "Zamknięto miesięcy: " << closeAllStudentMonths(*db, who, *student) << "\n";
        return 0;
    }
    if (verb != QLatin1String("close") && verb != QLatin1String("open"))
        return usageError(usage, QStringLiteral("Nieznane polecenie month ") + verb);
    // Appending "-01" turns "2024-03" into an ISO date, so a bad month such as "2024-13" or a
    // missing word yields an invalid QDate and is rejected below.
    const QDate month = QDate::fromString(o->words.value(1) + QStringLiteral("-01"), Qt::ISODate);
    if (o->words.size() != 2 || !month.isValid())
        return usageError(usage, QStringLiteral("Nieprawidłowy miesiąc: ") + o->words.value(1) + QStringLiteral(" (oczekiwano RRRR-MM)"));
    const bool close = verb == QLatin1String("close");
    auto db = context.openDatabase();
    if (student) {
        // A false result means the student has no row for that month; the office branch has no
        // such outcome to report.
        if (!setStudentMonthClosed(*db, who, *student, month.year(), month.month(), close)) {
            err() << "Student " << *student << " nie ma miesiąca " << o->words[1] << ".\n";
            return 1;
        }
    } else {
        setOfficeMonthClosed(*db, month.year(), month.month(), close);
    }
    out() << (close ? "Zamknięto miesiąc " : "Otwarto miesiąc ") << o->words[1] << "\n";
    return 0;
}

namespace {
// Registers the usage text while statics are initialized; the flag itself is never read.
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("month", usage);
}
