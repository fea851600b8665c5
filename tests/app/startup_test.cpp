#include "gui/main/client_startup.h"
#include "gui/widgets/message_box.h"
#include "support/test_database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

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
    EXPECT_EQ(runClient({QStringLiteral("/OnlySave"), QStringLiteral("/NoUpdate")}, check), 0);
    EXPECT_TRUE(checks.isEmpty());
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
        EXPECT_EQ(runClient({QStringLiteral("/NoUpdate")}, {}), 1) << link.constData();
        EXPECT_LT(clock.elapsed(), 5000);
        ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Błąd: Wystąpił krytyczny błąd podczas otwierania połączenia z główną bazą danych.")));
        EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Błąd: Diagnostyka: \r")));
    }
}
