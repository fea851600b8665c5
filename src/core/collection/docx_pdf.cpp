/*
 * Converts a batch of .docx files to PDF with a single headless office run. convert gives every
 * job an empty entry, copies each readable input into a private temporary folder under its index,
 * runs the program once on all the copies with its own profile and HOME, then finds each output by
 * that same index and writes it to the job's target. The constructor chooses the program once, and
 * available() decides whether convert starts anything.
 */
#include "core/collection/docx_pdf.h"

#include "core/util/private_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <unistd.h>

namespace {
const QString unavailable = QStringLiteral("Nie znaleziono programu LibreOffice: nie można utworzyć pliku PDF.");
}

DocxToPdf::DocxToPdf(QString program, int timeoutSeconds) : timeoutSeconds_(timeoutSeconds)
{
    // An empty `program` means a PATH search, soffice first and then libreoffice. A given path
    // that is not executable leaves the converter unavailable and does not fall back to the
    // search.
    if (program.isEmpty()) {
        program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (program.isEmpty())
            program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    } else if (!QFileInfo(program).isExecutable()) {
        program.clear();
    }
    program_ = program;
}

QStringList DocxToPdf::convert(const QList<Job>& jobs) const
{
    QStringList problems;
    // The list is sized to the jobs before any early return, so every outcome has one entry per
    // job. An empty batch gets an empty list without starting anything.
    for (qsizetype i = 0; i < jobs.size(); ++i)
        problems << QString();
    if (jobs.isEmpty())
        return problems;
    if (!available()) {
        problems.fill(unavailable);
        return problems;
    }
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/solvarenta-pdf-XXXXXX"));
    if (!work.isValid()) {
        problems.fill(QStringLiteral("Nie można utworzyć folderu tymczasowego dla pliku PDF."));
        return problems;
    }
    // Copies under plain names: two letters of one name in different folders
    // would otherwise give one PDF.
    QStringList inputs;
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        // Index-based names tie each input to its output: the copy in3.docx becomes in3.pdf. A job
        // whose copy fails is left out of the arguments, but the later jobs keep their own
        // numbers.
        const QString copy = work.filePath(QStringLiteral("in%1.docx").arg(i));
        if (!QFile::copy(jobs[i].docx, copy))
            problems[i] = QStringLiteral("Nie można odczytać pliku %1.").arg(QDir::toNativeSeparators(jobs[i].docx));
        else
            inputs << copy;
    }
    const QString out = work.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // A profile inside the temporary folder, given as a file URL, makes this run start its own
    // office instance. It is removed with the folder when `work` goes out of scope.
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                     QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), out};
    args += inputs;

    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    // Its own process group, so that a hung office goes with every child it started.
    office.setChildProcessModifier([] { ::setpgid(0, 0); });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), work.path());
    office.setProcessEnvironment(env);
    office.start(program_, args);
    QString failure;
    // On timeout, the child's setpgid(0, 0) has made its process group id equal its pid.
    // Signalling the negative pid therefore kills the whole group before office.kill() deals with
    // the process itself.
    if (!office.waitForStarted(10000)) {
        failure = QStringLiteral("Nie można uruchomić programu LibreOffice: nie można utworzyć pliku PDF.");
    } else if (!office.waitForFinished(timeoutSeconds_ * 1000)) {
        ::kill(-pid_t(office.processId()), SIGKILL);
        office.kill();
        office.waitForFinished(5000);
        failure = QStringLiteral("LibreOffice nie zakończył pracy w ciągu %1 s: nie utworzono pliku PDF.").arg(timeoutSeconds_);
    } else if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0) {
        failure = QStringLiteral("LibreOffice zakończył pracę z błędem: nie utworzono pliku PDF.");
    }
    // Outputs are checked even when the run failed, so a PDF that was written is still used.
    // `failure` only explains a missing one.
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        if (!problems[i].isEmpty())
            continue;
        QFile pdf(QDir(out).filePath(QStringLiteral("in%1.pdf").arg(i)));
        if (!pdf.exists() || !pdf.open(QIODevice::ReadOnly)) {
            problems[i] = failure.isEmpty() ? QStringLiteral("LibreOffice nie utworzył pliku PDF.") : failure;
            continue;
        }
        const QByteArray bytes = pdf.readAll();
        // A file that does not begin with the PDF header is refused and not copied.
        if (!bytes.startsWith("%PDF")) {
            problems[i] = QStringLiteral("LibreOffice nie utworzył pliku PDF.");
            continue;
        }
        // The job's entry becomes whatever writePrivateFile returns.
        problems[i] = writePrivateFile(jobs[i].pdf, bytes);
    }
    return problems;
}
