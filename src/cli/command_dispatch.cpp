/*
 * Lists invoices waiting for e-mail dispatch and hands the send and message verbs to
 * commandDispatchPrinting. commandDispatch strips --json and --all itself and parses the rest with
 * CliOptions. It accepts only exact combinations of verb, word count and options, and anything
 * else prints the usage text. list reads the pending invoices of one student or of all active
 * students. It writes one record per invoice with its document number and whether its address list
 * parses.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/invoicing/invoice_dispatch.h"
#include "core/invoicing/invoice_print.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage = "Użycie: dispatch list [--student ID] [--json]\n"
                          "       dispatch send (--all | --student ID...) [--json]\n"
                          "       dispatch message IDW --eml PLIK\n";

int list(CliContext& context, const CliOptions& o)
{
    std::optional<qint64> student;
    if (o.has(QStringLiteral("student"))) {
        // --student must parse as a key and appear exactly once. Repeating it is reported as
        // invalid here, even though send accepts several.
        student = parseKey(o.value(QStringLiteral("student")));
        if (!student || o.values.value(QStringLiteral("student")).size() != 1)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer studenta: ") + o.value(QStringLiteral("student")));
    }
    auto db = context.openDatabase();
    const std::vector<InvoiceDispatch::Pending> pending =
        student ? InvoiceDispatch::pending(*db, {*student}) : InvoiceDispatch::pendingOfActiveStudents(*db);
    for (const InvoiceDispatch::Pending& p : pending) {
        QString number;
        // An invoice whose number is refused is still listed with an empty number, rather than
        // aborting the whole list.
        try {
            number = baseDocumentNumber(*db, p.idw);
        } catch (const InvoiceRefused& e) {
            number.clear();
        }
        // An empty problem string means the address list parsed. It drives both the JSON flag and
        // the text yes/no column.
        const QString problem = parseAddressList(p.email).problem;
        // Text mode replaces CR and LF in the address with spaces, so each invoice stays one
        // tab-separated line.
        if (context.json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("idw"), p.idw},
                                               {QStringLiteral("student"), p.studentId},
                                               {QStringLiteral("numer"), number},
                                               {QStringLiteral("adres"), p.email},
                                               {QStringLiteral("poprawny"), problem.isEmpty()},
                                               {QStringLiteral("problem"), problem}})
                         .toJson(QJsonDocument::Compact)
                  << "\n";
        else
            out() << p.idw << "\t" << p.studentId << "\t" << number << "\t" << QString(p.email).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '))
                  << "\t" << (problem.isEmpty() ? QStringLiteral("tak") : QStringLiteral("nie: ") + problem) << "\n";
    }
    return 0;
}
}

// dispatch: the invoices waiting for e-mail, as the unattended run sends
// them. Sending and the message itself need the print layer: they run in
// the sibling program that has it.
int commandDispatch(CliContext& context)
{
    QStringList args = context.args;
    // The flag is written back to the shared context, so commandDispatchPrinting, which receives
    // the same context, still sees --json after it is stripped from the copy.
    context.json = args.removeAll(QStringLiteral("--json")) > 0 || context.json;
    const bool all = args.removeAll(QStringLiteral("--all")) > 0;
    const auto o = CliOptions::parse(args, {QStringLiteral("student"), QStringLiteral("eml")});
    if (!o || o->words.isEmpty())
        return usageError(usage);
    const QString verb = o->words.first();
    if (verb == QLatin1String("list") && o->words.size() == 1 && !all && !o->has(QStringLiteral("eml")))
        return list(context, *o);
    // send needs exactly one of --all and --student. The test all != has(student) is false when
    // both are given or neither is.
    if (verb == QLatin1String("send") && o->words.size() == 1 && (all != o->has(QStringLiteral("student"))) && !o->has(QStringLiteral("eml")))
        return commandDispatchPrinting(context);
    // message takes the payment key as its second word and requires --eml, with neither selection
    // option present.
    if (verb == QLatin1String("message") && o->words.size() == 2 && o->has(QStringLiteral("eml")) && !all && !o->has(QStringLiteral("student")))
        return commandDispatchPrinting(context);
    return usageError(usage);
}
