/*
 * Prints the change list of a downloaded version into a PDF. It checks for an exact four-argument
 * shape, then reads info.txt from that version's folder under the updater's local folder and
 * decodes it. The PDF is written to a ".part" file, which replaces the target only after the
 * writer is closed.
 */
#include "cli/cli_context.h"
#include "core/update/updater.h"
#include "core/util/clock.h"
#include "core/util/program_folder.h"
#include "print/change_list.h"

#include <QFile>
#include <QPdfWriter>

// update notes N --pdf F: the change list of downloaded version N, printed
// as "Drukuj" prints it, into a PDF.
int commandUpdateNotes(CliContext& context)
{
    const char* const usage = "Użycie: update notes N --pdf PLIK\n";
    const QStringList& a = context.args;
    bool number = false;
    const int version = a.value(1).toInt(&number);
    // Only "notes N --pdf FILE" in exactly this order is accepted, for example "notes 123 --pdf
    // out.pdf".
    if (a.size() != 4 || a[0] != QLatin1String("notes") || !number || version < 100 || a[2] != QLatin1String("--pdf"))
        return usageError(usage);
    // Only the local folder is needed here, so the server and key fields stay empty.
    TUpdater updater({QStringLiteral("OrvanisDyplom"), programFolder(), {}, {}, {}});
    QFile changes(updater.localFolder() + QString::number(version) + QStringLiteral("/info.txt"));
    if (!changes.open(QIODevice::ReadOnly)) {
        err() << "Brak listy zmian wersji " << TUpdater::shownVersion(version) << ": " << changes.fileName() << "\n";
        return 1;
    }
    // At most MaxChangesBytes are read, so a longer file is cut off.
    const QString text = TUpdater::decodeChanges(changes.read(TUpdater::MaxChangesBytes));
    const QString target = a[3];
    const QString part = target + QStringLiteral(".part");
    {
        // The writer lives in an inner scope, so it is destroyed and the file finished before the
        // rename.
        QPdfWriter writer(part);
        printChangeList(writer, version, text, Clock::today());
    }
    // QFile::rename does not overwrite, hence the earlier remove. On failure the ".part" file is
    // deleted too, and the old target is already gone.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        err() << "Nie można zapisać pliku " << target << "\n";
        return 1;
    }
    out() << target << "\n";
    return 0;
}
