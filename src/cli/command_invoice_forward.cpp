#include "cli/cli_context.h"

#include <QCoreApplication>
#include <QProcess>

namespace {
// Runs the sibling program that links the printing layer with the same
// arguments; its output and exit code are the tool's.
int forwardToPrinting()
{
    const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/solvarenta-cli-print");
    out().flush();
    err().flush();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(helper, QCoreApplication::arguments().mid(1));
    if (!p.waitForStarted()) {
        err() << "Nie można uruchomić programu " << helper << "\n";
        return 1;
    }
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

int commandTranchePrint(CliContext&)
{
    return forwardToPrinting();
}
