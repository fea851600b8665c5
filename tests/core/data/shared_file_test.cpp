// The embedded file used by several processes of this computer at once: the
// command-line tool is spawned as a second and third program.
#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/util/program_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct Outcome {
    // Stays -1 when the process crashed or never finished.
    int code = -1;
    QString out;
    QString err;
};

class SharedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The temporary folder is the program folder for the whole test and is reset in TearDown.
        setProgramFolder(dir_.path());
    }
    void TearDown() override { setProgramFolder({}); }

    QString file(const char* name = "solvarenta.db") const { return dir_.filePath(QString::fromLatin1(name)); }

    QProcess* start(const QStringList& args, const QStringList& env = {})
    {
        // The caller owns the process until finish() deletes it.
        auto* p = new QProcess;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const QString& kv : env)
            e.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
        p->setProcessEnvironment(e);
        // Every run gets the temporary folder as its home and the fixed day 2026-12-14.
        p->start(QStringLiteral(SOLVARENTA_CLI), QStringList{QStringLiteral("--home"), dir_.path(), QStringLiteral("--today"),
                                                             QStringLiteral("2026-12-14")} + args);
        return p;
    }
    static Outcome finish(QProcess* p)
    {
        Outcome r;
        p->waitForFinished(60'000);
        // Waits up to 60 seconds; a crash or a timeout gives -1 instead of the exit code.
        r.code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        r.out = QString::fromUtf8(p->readAllStandardOutput());
        r.err = QString::fromUtf8(p->readAllStandardError());
        delete p;
        return r;
    }
    Outcome run(const QStringList& args, const QStringList& env = {}) { return finish(start(args, env)); }

    QByteArray sha256(const QString& path) const
    {
        // Only ever called while no connection of this process is open.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    QTemporaryDir dir_;
};

qint64 payers(const Outcome& info)
{
    const QString marker = QStringLiteral("\"platnicy\":");
    const int at = info.out.indexOf(marker);
    // Reads the number after "platnicy": up to the next comma, so {"platnicy":2,…} gives 2; a
    // missing marker gives -1.
    return at < 0 ? -1 : info.out.mid(at + marker.size()).section(QLatin1Char(','), 0, 0).toLongLong();
}

bool walDeletedUnderUs()
{
    // On Linux each open descriptor is a link in /proc/self/fd. A link to a -wal file ending in
    // "(deleted)" means that file was unlinked while this process still holds it. Without /proc
    // nothing is listed and the result is false.
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (const QString target = fd.symLinkTarget(); target.contains(QLatin1String("-wal")) && target.endsWith(QLatin1String("(deleted)")))
            return true;
    return false;
}
}

TEST_F(SharedFileTest, AnotherProgramClosingNeverTakesTheWalFromUnderAnOpenConnection)
{
    ASSERT_EQ(run({QStringLiteral("--db"), file(), QStringLiteral("init")}).code, 0);
    auto first = Database::openSqlite(file(), false);
    auto second = Database::openSqlite(file(), false); // the client keeps several connections
    first->exec(QStringLiteral("insert into platnicy (nazwa) values ('Pierwszy')"));
    // Another program opens and closes the file while both connections stay open here.
    const Outcome middle = run({QStringLiteral("--db"), file(), QStringLiteral("info")});
    ASSERT_EQ(middle.code, 0) << middle.err.toStdString();
    EXPECT_FALSE(walDeletedUnderUs());
    first->exec(QStringLiteral("insert into platnicy (nazwa) values ('Drugi')"));
    second.reset();
    EXPECT_EQ(payers(run({QStringLiteral("--json"), QStringLiteral("--db"), file(), QStringLiteral("info")})), 2)
        << "a third program must see every committed row of the first";
}

TEST_F(SharedFileTest, NewerDatabaseIsRefusedToTheByte)
{
    {
        auto db = Database::openSqlite(file());
        migrateSchema(*db);
        db->exec(QStringLiteral("insert into SchemaVersion (version, name) values (99, 'z przyszłości')"));
        // Switching to the DELETE journal leaves no -wal file, so the hash covers the whole
        // database.
        db->scalar(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    const QByteArray before = sha256(file());
    for (const QStringList& args : {QStringList{QStringLiteral("info")}, QStringList{QStringLiteral("init")},
                                    QStringList{QStringLiteral("recalc"), QStringLiteral("--all")}}) {
        const Outcome r = run(QStringList{QStringLiteral("--db"), file()} + args);
        // Each command must refuse with exit code 1, whether it only reads, initialises or
        // recalculates.
        EXPECT_EQ(r.code, 1) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("nowszej wersji programu"))) << r.err.toStdString();
    }
    EXPECT_THROW(Database::openSqlite(file(), false), DbError);
    EXPECT_EQ(sha256(file()), before);
    EXPECT_FALSE(QFile::exists(file() + QStringLiteral("-wal")));
}

TEST_F(SharedFileTest, SeveralProgramsCreatingOneMissingDatabaseAllSucceed)
{
    for (int round = 0; round < 8; ++round) {
        const QString db = file(QByteArray("nowa" + QByteArray::number(round) + ".db").constData());
        std::vector<QProcess*> started;
        for (int i = 0; i < 5; ++i)
            started.push_back(start({QStringLiteral("--db"), db, QStringLiteral("init")}));
        for (QProcess* p : started) {
            const Outcome r = finish(p);
            EXPECT_EQ(r.code, 0) << "round " << round << ": " << r.err.toStdString();
            // No program may print Qt's QSqlDatabase warnings.
            EXPECT_FALSE(r.err.contains(QLatin1String("QSqlDatabase"))) << r.err.toStdString();
        }
        auto opened = Database::openSqlite(db, false);
        EXPECT_EQ(schemaVersion(*opened), latestSchemaVersion());
        EXPECT_EQ(opened->scalar(QStringLiteral("select count(*) from SchemaVersion")).toInt(), int(allMigrations().size()));
    }
}

TEST_F(SharedFileTest, StudentsNotStoredUnderALockAreNamedAndFailTheRun)
{
    ASSERT_EQ(run({QStringLiteral("--db"), file(), QStringLiteral("init")}).code, 0);
    auto holder = Database::openSqlite(file(), false);
    holder->exec(QStringLiteral("insert into studenci (ID, Nazwisko, status) values (41, 'Nowak', 0), (42, 'Zając', 0)"));
    holder->exec(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, idtranszy) "
                                "values (41, 10000000, 'Czesne', '2026-10-01 00:00:00', 0)"));
    {
        // The open transaction holds the write lock, together with a pending update of student 42.
        Transaction lock(*holder); // another program's long write
        holder->exec(QStringLiteral("update studenci set Imie='X' where ID=42"));
        const Outcome r = run({QStringLiteral("--db"), file(), QStringLiteral("recalc"), QStringLiteral("--all")},
                          {QStringLiteral("SOLVARENTA_BUSY_TIMEOUT_MS=300")});
        EXPECT_EQ(r.code, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("41")) && r.err.contains(QLatin1String("42"))) << r.err.toStdString();
    }
    // errorLog could not be written either: the log file keeps the cause.
    QStringList logs;
    // The log file is searched for under the Log folder and its subfolders.
    for (QDirIterator it(dir_.path() + QStringLiteral("/Log"), {QStringLiteral("log.txt")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        logs << it.next();
    ASSERT_FALSE(logs.isEmpty());
    QFile log(logs.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    // The log names the failed students as the list "41,42".
    EXPECT_TRUE(text.contains(QLatin1String("41,42"))) << text.toStdString();

    // Nothing half-written, and the next run stores them.
    EXPECT_EQ(holder->scalar(QStringLiteral("select count(*) from studenci where DataSalda is not null")).toInt(), 0);
    // Once the lock is gone, a new run stores both students' balances and succeeds.
    EXPECT_EQ(run({QStringLiteral("--db"), file(), QStringLiteral("recalc"), QStringLiteral("--all")}).code, 0);
    EXPECT_EQ(holder->scalar(QStringLiteral("select count(*) from studenci where DataSalda is not null")).toInt(), 2);
}
