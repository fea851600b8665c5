/*
 * Runs the client's start-up end to end against a test database through runClient, and checks how
 * each run ends. Every message box goes through a hook that records "caption: text" and answers
 * Ok, so nothing waits for a click; TearDown removes the hook. Tests that reach the login first
 * create an Operator, whose timer fills in the login dialog and records and closes the main
 * window. Accounts and rights are written straight into the tables before the run.
 */
#include "core/data/settings.h"
#include "core/security/password_hash.h"
#include "gui/main/client_startup.h"
#include "gui/main/desktop_page.h"
#include "gui/main/main_window.h"
#include "gui/main/main_window_fixture.h"
#include "gui/security/login_dialog.h"
#include "gui/widgets/message_box.h"
#include "support/test_database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

// The start-up as the client runs it, up to where it would wait for a person.
class StartupTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Messages::setHook([this](Messages::Kind, const QString& caption, const QString& text) {
            messages << caption + QStringLiteral(": ") + text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        Messages::setHook({});
        DatabaseTest::TearDown();
    }
    void writeDataLink(const QByteArray& text)
    {
        // The link file goes under the home folder's AccessDB folder, with the OLE DB header lines
        // placed before the given connection string.
        QDir().mkpath(home() + QStringLiteral("AccessDB"));
        QFile f(home() + QStringLiteral("AccessDB/db.udl"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n" + text + "\r\n");
    }
    QStringList messages;
};

TEST_F(StartupTest, OnlySaveEndsBeforeTheLogin)
{
    QStringList checks;
    const UpdateCheck check = [&](const QString& product, bool all, bool onlySave, bool, const QString& channel) {
        checks << QStringLiteral("%1 %2 %3 %4").arg(product).arg(all).arg(onlySave).arg(channel);
    };
    // /NoUpdate skips the update check even together with /OnlySave, and the run still ends with
    // 0.
    EXPECT_EQ(runClient({QStringLiteral("/OnlySave"), QStringLiteral("/NoUpdate")}, check), 0);
    EXPECT_TRUE(checks.isEmpty());
    // Switches match in any case and with either prefix, so the check receives all and onlySave as
    // 1.
    EXPECT_EQ(runClient({QStringLiteral("-onlysave"), QStringLiteral("/ALL")}, check), 0);
    EXPECT_EQ(checks, QStringList{QStringLiteral("OrvanisDyplom 1 1 Internet")});
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StartupTest, DataLinkPointingNowhereEndsWithTheConnectionMessages)
{
    const QByteArray links[] = {
        "Provider=Nieznany.1;Data Source=serwer",
        "Provider=SQLite;Data Source=/proc/nie/ma/takiego/katalogu/baza.db",
    };
    for (const QByteArray& link : links) {
        messages.clear();
        writeDataLink(link);
        QElapsedTimer clock;
        clock.start();
        // Each broken link must end with exit code 1 within five seconds and show exactly two
        // messages: the fatal connection error, then the diagnostics.
        EXPECT_EQ(runClient({QStringLiteral("/NoUpdate")}, {}), 1) << link.constData();
        EXPECT_LT(clock.elapsed(), 5000);
        ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Błąd: Wystąpił krytyczny błąd podczas otwierania połączenia z główną bazą danych.")));
        EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Błąd: Diagnostyka: \r")));
    }
}

namespace {
// Plays the person at the screen: types into the login dialog when it shows
// and closes the main window once it is up.
struct Operator {
    QString user, password;
    QString seenUserLine;
    QString seenTitle;
    bool sawMainWindow = false;
    qint64 mainWindowAfterMs = -1; // from the start of the run
    QElapsedTimer clock;
    QTimer timer;
    // The timer polls every 20 ms from construction on, so the Operator must exist before
    // runClient is called.
    explicit Operator(QString u, QString p) : user(std::move(u)), password(std::move(p))
    {
        clock.start();
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // The main window is looked for only on ticks when no login dialog is the active modal
            // widget.
            if (auto* login = qobject_cast<Tlogin*>(QApplication::activeModalWidget())) {
                login->user->setText(user);
                login->password->setText(password);
                login->accept();
                return;
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* main = qobject_cast<Tmain*>(w);
                if (main && main->isVisible()) {
                    sawMainWindow = true;
                    mainWindowAfterMs = clock.elapsed();
                    seenUserLine = main->desktop->kto->text();
                    seenTitle = main->windowTitle();
                    screenshot(main, QStringLiteral("client-after-login"));
                    main->close();
                }
            }
        });
        timer.start(20);
    }
};

void addAccount(Database& db, const QStringList& rights)
{
    db.exec(QStringLiteral("insert into programs (progname) values ('Solvarenta')"));
    // The stored password is getMd5HashString of the one the Operator types, and the expiry date
    // lies after the fixed day the tests use.
    db.exec(QStringLiteral("insert into users (username, fullname, pass, wygasa) values ('jan', 'Jan Kowalski', :p, :w)"),
            {{QStringLiteral("p"), getMd5HashString(QStringLiteral("tajne123"))}, {QStringLiteral("w"), QDateTime(QDate(2027, 1, 1), QTime())}});
    for (const QString& r : rights) {
        db.exec(QStringLiteral("insert into PermissionNames (pername) values (:n)"), {{QStringLiteral("n"), r}});
        // Each right is tied to user 1 and program 1, the first rows of fresh tables, through the
        // highest PermissionNames id, which is the name just inserted.
        db.exec(QStringLiteral("insert into Permission (iduser, idprog, idpername) select 1, 1, max(idpername) from PermissionNames"));
    }
}
}

TEST_F(StartupTest, LoginOpensTheMainWindowAndClosingItEndsTheProgram)
{
    Settings::setText(QStringLiteral("statystyki/adres_ip"), QString());
    addAccount(db(), {QStringLiteral("Logowanie"), QStringLiteral("Studenci")});
    Operator person(QStringLiteral("jan"), QStringLiteral("tajne123"));
    EXPECT_EQ(runClient({QStringLiteral("/NoUpdate")}, {}), 0);
    EXPECT_TRUE(person.sawMainWindow);
    EXPECT_EQ(person.seenUserLine, QStringLiteral("Jan Kowalski, 14 grudnia 2026"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // Titles are the windows' own: no display name for the platform to append to each.
    EXPECT_EQ(person.seenTitle, QStringLiteral("Kassuvel – kwestura uczelni"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

TEST_F(StartupTest, AnAddressEchoThatNeverAnswersDoesNotHoldTheLogin)
{
    // Takes the connection and says nothing, as a network that drops the request.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // The address setting points at a server that never answers, yet the main window must still
    // appear within 2.5 seconds.
    Settings::setText(QStringLiteral("statystyki/adres_ip"), QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()));
    addAccount(db(), {QStringLiteral("Logowanie")});
    Operator person(QStringLiteral("jan"), QStringLiteral("tajne123"));
    EXPECT_EQ(runClient({QStringLiteral("/NoUpdate")}, {}), 0);
    ASSERT_TRUE(person.sawMainWindow);
    EXPECT_LT(person.mainWindowAfterMs, 2500);
    // The row is written all the same, once the look-up gave up, with the login's moment.
    auto stats = Database::openSqlite(home() + QStringLiteral("statystyki.db"), false);
    Query q(*stats, QStringLiteral("select * from Statystyki_LogowaniePR"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("sKto")), QStringLiteral("Jan Kowalski"));
    EXPECT_TRUE(q.text(QStringLiteral("ipAddress")).startsWith(QStringLiteral("błąd IP "))) << q.text(QStringLiteral("ipAddress")).toStdString();
    EXPECT_EQ(q.dateTime(QStringLiteral("sData")).date(), fixedToday());
}

TEST_F(StartupTest, WithoutTheLoginRightNoWindowIsMade)
{
    Settings::setText(QStringLiteral("statystyki/adres_ip"), QString());
    addAccount(db(), {QStringLiteral("Studenci")});
    Operator person(QStringLiteral("jan"), QStringLiteral("tajne123"));
    EXPECT_EQ(runClient({QStringLiteral("/NoUpdate")}, {}), 0);
    EXPECT_FALSE(person.sawMainWindow);
    // A user without the login right sees one message about missing rights and no main window, yet
    // the run still ends with 0.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Brak uprawnień: Nie masz uprawnień do tej części systemu!")});
}

TEST_F(StartupTest, AFreshDatabaseNamesTheToolAndItsFirstAdministratorLogsIn)
{
    Settings::setText(QStringLiteral("statystyki/adres_ip"), QString());
    {
        Operator nobody(QStringLiteral("admin"), QStringLiteral("Pierwsze1"));
        // With no accounts at all the run ends with 1 and no main window. Its one message names
        // the command-line tool that creates the first account.
        EXPECT_EQ(runClient({QStringLiteral("/NoUpdate")}, {}), 1);
        EXPECT_FALSE(nobody.sawMainWindow);
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Błąd: W bazie danych nie ma jeszcze żadnego konta użytkownika")));
    QString folder = home();
    // home() ends with a separator, which the folder quoted in the message leaves out.
    folder.chop(1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("solvarenta-cli --home \"%1\" user add LOGIN").arg(folder))) << messages[0].toStdString();

    // The administrator does what it says; the password comes on standard input.
    QProcess tool;
    tool.start(QStringLiteral(SOLVARENTA_CLI), {QStringLiteral("--home"), home(), QStringLiteral("--today"), QStringLiteral("2026-12-14"),
                                                QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("admin"), QStringLiteral("--name"),
                                                QStringLiteral("Maria Zielińska"), QStringLiteral("--all-rights")});
    // The tool reads the password from standard input; closing the channel afterwards ends that
    // input.
    tool.write("Pierwsze1\n");
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    messages.clear();
    Operator admin(QStringLiteral("admin"), QStringLiteral("Pierwsze1"));
    EXPECT_EQ(runClient({QStringLiteral("/NoUpdate")}, {}), 0);
    EXPECT_TRUE(admin.sawMainWindow);
    EXPECT_EQ(admin.seenUserLine, QStringLiteral("Maria Zielińska, 14 grudnia 2026"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}
