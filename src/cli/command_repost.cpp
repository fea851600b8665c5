/*
 * Runs the repost command. After checking its options it either prints the student's archive
 * payments as tab-separated rows, or moves one payment to the student and then recalculates that
 * student's balance. Exit code 2 means bad usage, 1 means the repost was refused (RepostRefused),
 * and 0 means success. Any other exception propagates to the caller.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/recalculation_service.h"
#include "core/register/reposting.h"

// repost --student ID [--payment IDW]: without --payment lists the payments
// of the student's other records; with it moves that payment to the student.
int commandRepost(CliContext& context)
{
    const auto o = CliOptions::parse(context.args, {QStringLiteral("student"), QStringLiteral("payment")});
    const auto student = o ? parseKey(o->value(QStringLiteral("student"))) : std::nullopt;
    const auto payment = o && o->has(QStringLiteral("payment")) ? parseKey(o->value(QStringLiteral("payment"))) : std::nullopt;
    // Bad usage is any of these: the options failed to parse, --student is missing or not a key,
    // --payment is present but not a key, or positional words are left over.
    if (!o || !student || (o->has(QStringLiteral("payment")) && !payment) || !o->words.isEmpty()) {
        err() << "Użycie: repost --student ID [--payment IDW]\n";
        return 2;
    }
    auto db = context.openDatabase();
    const QString who = QStringLiteral("solvarenta-cli");
    try {
        if (!payment) {
            for (const ArchivePayment& p : archivePayments(*db, *student))
                out() << p.idw << "\t" << p.studentId << "\t" << p.dataZaplaty.toString(Qt::ISODate) << "\t" << p.kwota.toDecimalString(2) << "\t"
                      << p.zaco << "\n";
            return 0;
        }
        // The repost is recorded under the fixed name held in who, the same name the statement
        // commands use.
        const Reposted r = repostPayment(*db, who, *student, *payment);
        // The recalculation runs only after repostPayment returns, so the student's balance
        // includes the moved payment. A RepostRefused throw skips it and leaves the balance
        // untouched.
        BalanceRecalculation(*db, who, holidayCalendar()).recalculate(*student);
        out() << r.newIdw << "\t" << r.paymentFor << "\n";
        return 0;
    } catch (const RepostRefused& e) {
        err() << e.message() << "\n";
        return 1;
    }
}
