#include "core/update/version_archive.h"
#include "support/file_bytes.h"
#include "support/zip_maker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(VersionArchive, UnpacksFoldersFilesAndTheProgramsExecutableBit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(makeZip(dir.filePath(QStringLiteral("v.zip")), {{"solvarenta", "ELF nowy", S_IFREG | 0755},
                                                    {"lib/", {}, S_IFDIR | 0755},
                                                    {"lib/libx.so", "biblioteka"},
                                                    {"./info/opis.txt", "opis"}}));
    const QString staging = dir.filePath(QStringLiteral("staging"));
    ASSERT_EQ(VersionArchive::unpack(dir.filePath(QStringLiteral("v.zip")), staging), QString());
    EXPECT_EQ(fileBytes(staging + QStringLiteral("/solvarenta")), QByteArray("ELF nowy"));
    EXPECT_TRUE(QFileInfo(staging + QStringLiteral("/solvarenta")).isExecutable());
    EXPECT_EQ(fileBytes(staging + QStringLiteral("/lib/libx.so")), QByteArray("biblioteka"));
    EXPECT_EQ(fileBytes(staging + QStringLiteral("/info/opis.txt")), QByteArray("opis"));
}

// One bad entry refuses the whole archive, before anything is written.
TEST(VersionArchive, RefusesEntriesThatLeaveTheFolderAndDamagedArchives)
{
    QTemporaryDir dir;
    const QList<QPair<const char*, ZipEntry>> bad = {
        {"parent", {"../x", "zły"}},
        {"parent inside", {"lib/../../x", "zły"}},
        {"windows parent", {"lib\\..\\..\\x", "zły"}},
        {"absolute", {"/tmp/x", "zły"}},
        {"drive", {"C:/x", "zły"}},
        {"link", {"lib/link", "/etc/passwd", S_IFLNK | 0777}},
    };
    for (const auto& [name, entry] : bad) {
        SCOPED_TRACE(name);
        const QString zip = dir.filePath(QStringLiteral("bad.zip"));
        ASSERT_TRUE(makeZip(zip, {{"solvarenta", "ELF", S_IFREG | 0755}, entry}));
        const QString staging = dir.filePath(QStringLiteral("staging"));
        const QString refusal = VersionArchive::unpack(zip, staging);
        EXPECT_TRUE(refusal.contains(QStringLiteral("niedozwoloną pozycję"))) << refusal.toStdString();
        EXPECT_FALSE(QFileInfo::exists(staging));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x"))));

    // A flipped byte in an entry's data: its checksum fails and nothing stays.
    const QString zip = dir.filePath(QStringLiteral("damaged.zip"));
    ASSERT_TRUE(makeZip(zip, {{"solvarenta", QByteArray(5000, 'E'), S_IFREG | 0755}}));
    QByteArray bytes = fileBytes(zip);
    bytes[bytes.indexOf(QByteArray(20, 'E')) + 10] = 'X';
    writeBytes(zip, bytes);
    const QString staging = dir.filePath(QStringLiteral("staging"));
    EXPECT_TRUE(VersionArchive::unpack(zip, staging).contains(QStringLiteral("uszkodzone")));
    EXPECT_FALSE(QFileInfo::exists(staging));
    writeBytes(zip, "to nie jest zip");
    EXPECT_TRUE(VersionArchive::unpack(zip, staging).contains(QStringLiteral("uszkodzone")));
}

// The swap keeps what it replaces, leaves the rest alone, and puts all back
// when a step fails half-way.
TEST(VersionArchive, SwapKeepsABackupAndRollsBackOnFailure)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString staging = dir.filePath(QStringLiteral("staging"));
    const QString backup = dir.filePath(QStringLiteral("backup"));
    writeBytes(program + QStringLiteral("/solvarenta"), "stary");
    writeBytes(program + QStringLiteral("/solvarenta.ini"), "ustawienia");
    writeBytes(staging + QStringLiteral("/solvarenta"), "nowy");
    writeBytes(staging + QStringLiteral("/lib/libx.so"), "nowa");
    ASSERT_EQ(VersionArchive::swapIn(staging, program, backup), QString());
    EXPECT_EQ(fileBytes(program + QStringLiteral("/solvarenta")), QByteArray("nowy"));
    EXPECT_EQ(fileBytes(program + QStringLiteral("/lib/libx.so")), QByteArray("nowa"));
    EXPECT_EQ(fileBytes(program + QStringLiteral("/solvarenta.ini")), QByteArray("ustawienia"));
    EXPECT_EQ(fileBytes(backup + QStringLiteral("/solvarenta")), QByteArray("stary"));

    // The backup already holds a full "lib": the second entry cannot move.
    const QString staging2 = dir.filePath(QStringLiteral("staging2"));
    const QString backup2 = dir.filePath(QStringLiteral("backup2"));
    writeBytes(staging2 + QStringLiteral("/a-solvarenta"), "jeszcze nowszy");
    writeBytes(staging2 + QStringLiteral("/lib/libx.so"), "jeszcze nowsza");
    writeBytes(program + QStringLiteral("/a-solvarenta"), "obecny");
    writeBytes(backup2 + QStringLiteral("/lib/zajete"), "x");
    EXPECT_FALSE(VersionArchive::swapIn(staging2, program, backup2).isEmpty());
    EXPECT_EQ(fileBytes(program + QStringLiteral("/a-solvarenta")), QByteArray("obecny"));
    EXPECT_EQ(fileBytes(program + QStringLiteral("/lib/libx.so")), QByteArray("nowa"));
    EXPECT_EQ(fileBytes(staging2 + QStringLiteral("/a-solvarenta")), QByteArray("jeszcze nowszy"));
}
