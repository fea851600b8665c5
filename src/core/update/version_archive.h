#pragma once

#include <QString>
#include <QStringList>

// A version's archive on its way into the program folder. Nothing in it may
// land outside the folder it is unpacked into: an entry with "..", an
// absolute path or a link refuses the whole archive before a byte is written.
namespace VersionArchive {
// Unpacks `archive` into `staging`, which must not exist yet. Returns the
// Polish reason of a refusal (the staging folder is then removed), empty on
// success.
QString unpack(const QString& archive, const QString& staging);

// Moves every top-level entry of `staging` into `target`; what it replaces
// goes to `backup` first. When any step fails, what was moved is put back and
// the reason is returned; empty on success.
QString swapIn(const QString& staging, const QString& target, const QString& backup);
}
