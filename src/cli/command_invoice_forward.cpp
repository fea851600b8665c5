/*
 * Sends invoice, report and the other printing commands to the companion program
 * solvarenta-cli-print in this executable's directory. It passes this process's arguments without
 * the program name and returns the child's exit code. The decision command forwards only when
 * decisionUsageRegistered() returns true; otherwise it returns 1.
 */
#include "cli/cli_context.h"
#include "cli/decision_usage.h"
#include "cli/report_usage.h"

#include <QCoreApplication>
#include <QProcess>

namespace {
// Runs the sibling program that links the printing layer with the same
// arguments; its output and exit code are the tool's.
int forwardToPrinting()
{
    const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/solvarenta-cli-print");
    // Both streams are flushed first, so buffered text comes out before the child's output on the
    // shared channels.
    out().flush();
    err().flush();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(helper, QCoreApplication::arguments().mid(1));
    // If the helper cannot start, the error names its full path and the result is 1.
    if (!p.waitForStarted()) {
        err() << "Nie można uruchomić programu " << helper << "\n";
        return 1;
    }
    // Waits without a timeout; a child that crashes gives 1 instead of its exit code.
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 1;
}
}

int commandInvoice(CliContext&)
{
    return forwardToPrinting();
}

int commandStatementReport(CliContext&)
{
    return forwardToPrinting();
}

int commandDispatchPrinting(CliContext&)
{
    return forwardToPrinting();
}

int commandUpdateNotes(CliContext&)
{
    return forwardToPrinting();
}

int commandProformaPrint(CliContext&)
{
    return forwardToPrinting();
}

int commandDunning(CliContext&)
{
    return forwardToPrinting();
}

int commandDebtors(CliContext&)
{
    return forwardToPrinting();
}

int commandReport(CliContext&)
{
    return forwardToPrinting();
}

int commandCashbookPrinting(CliContext&)
{
    return forwardToPrinting();
}

int commandTranchePrint(CliContext&)
{
    return forwardToPrinting();
}

int commandDecision(CliContext&)
{
    return decisionUsageRegistered() ? forwardToPrinting() : 1;
}

// Registers the report usage text at static initialisation.
static const bool reportUsageRegistered = registerCommandUsage("report", reportUsage);
