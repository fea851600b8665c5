/*
 * Drives the applications tab and the average tab against a test database seeded with two
 * subjects, two scholarship applicants of different kinds and two grades for one of them. A
 * message hook records each message box as "caption: text" and answers Yes, so the tests can check
 * what the user would be told without a modal dialog blocking them. Each tab is built on a TdaneDB
 * opened on another connection after the seeding. File choices, dialogs, FTP settings and folder
 * opening are replaced by lambdas, so saving and downloading run unattended against the test's
 * home folder and a local FTP server.
 */
#include "core/applications/application_kinds.h"
#include "core/data/data_module.h"
#include "gui/applications/applications_tab.h"
#include "gui/applications/average_tab.h"
#include "gui/applications/download_window.h"
#include "gui/screenshot.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"
#include "support/local_ftp_server.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace {
class ApplicationsPagesTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because db() and every insert below need the database it
        // prepares.
        DatabaseTest::SetUp();
        // Tests count these lines, so a message box that should not have appeared shows up as a
        // wrong count or a wrong last entry.
        Messages::setHook([this](Messages::Kind, const QString& caption, const QString& text) {
            messages << caption + QStringLiteral(": ") + text;
            return QMessageBox::Yes;
        });
        db().exec(QStringLiteral("insert into rodzaj (idrodzaju, nazwa) values (1, 'Wykład')"));
        db().exec(QStringLiteral("insert into zaliczenia (idzaliczenia, nazwa) values (1, 'Egzamin')"));
        db().exec(QStringLiteral("insert into przedmioty (idprzedmiotu, nazwa) values (1, 'Analiza'), (2, 'Fizyka')"));
        db().exec(QStringLiteral("insert into przedmiotywykladowcy (idwpisu, idprzedmiotu, semestr, rodzaj, weryfikacja) values "
                                 "(1, 1, 'II', 1, 1), (2, 2, 'II', 1, 1)"));
        adamska = student(QStringLiteral("Adamska"), QStringLiteral("A-1"), ApplicationKinds::Specjalne);
        lis = student(QStringLiteral("Lis"), QStringLiteral("A-2"), ApplicationKinds::Rektora);
        // Both grades belong to Lis in semester II, a 4 and a 5, which the average tab later
        // prints as 4,50. Adamska has no grades.
        db().exec(QStringLiteral("insert into oceny (idstudenta, semestr, idprzedmiotu, Ocena1) values (:i, 'II', 1, '4'), (:i2, 'II', 2, '5')"),
                  {{QStringLiteral("i"), lis}, {QStringLiteral("i2"), lis}});
        // The data module is opened only after all the inserts, on its own connection from
        // openAnother().
        data = std::make_unique<TdaneDB>(openAnother());
    }
    void TearDown() override
    {
        // The data module is released before the hook is cleared and before the base TearDown, so
        // nothing built on it outlives the database.
        data.reset();
        Messages::setHook({});
        DatabaseTest::TearDown();
    }
    // Inserts a third-semester student named Ewa with the given surname and album number and
    // returns the generated ID. It also adds two documents of the given kind, dated fixedToday()
    // at 9:00, for that student.
    qint64 student(const QString& surname, const QString& album, int kind)
    {
        // returningKey wraps the insert in the dialect's way of returning the ID column, and
        // insertedKey reads that value back after exec.
        Query q = db().query(db().dialect().returningKey(
            QStringLiteral("insert into studenci (Imie, Nazwisko, NumerAlbumu, Semestr) values ('Ewa', :n, :a, 'III')"), QStringLiteral("ID")));
        q.bind({{QStringLiteral("n"), surname}, {QStringLiteral("a"), album}}).exec();
        const qint64 id = q.insertedKey();
        for (const char* file : {"wniosek.pdf", "zaswiadczenie.pdf"})
            db().exec(QStringLiteral("insert into doc (ids, date, fileName, opis, isstyp, rodzaj) values (:i, :d, :f, 'Wniosek', 1, :r)"),
                      {{QStringLiteral("i"), id}, {QStringLiteral("d"), QDateTime(fixedToday(), QTime(9, 0))},
                       {QStringLiteral("f"), QString::fromLatin1(file)}, {QStringLiteral("r"), kind}});
        return id;
    }

    std::unique_ptr<TdaneDB> data;
    // Every message shown during a test, in order, as caption and text.
    QStringList messages;
    qint64 adamska = 0, lis = 0;
};
}

// The rector's scholarship in the filter lists the rector's applicant, the
// grid names the kinds by their codes, the search finds a surname, and the
// download window fetches the listed students' folders from FTP.
TEST_F(ApplicationsPagesTest, ApplicationsTab)
{
    ApplicationsTab tab(*data);
    tab.resize(1000, 600);
    tab.show();
    // Both applicants are listed at first. Row 0 is Adamska, whose kind appears under the special
    // scholarship's full name.
    ASSERT_EQ(tab.studenci->rowCount(), 2);
    EXPECT_EQ(tab.studenci->item(0, 3)->text(), QStringLiteral("STYPENDIUM SPECJALNE DLA OSÓB NIEPEŁNOSPRAWNYCH"));
    // Each student has two documents, and the file grid shows two rows.
    EXPECT_EQ(tab.pliki->rowCount(), 2);
    screenshot(&tab, QStringLiteral("applications_tab"));

    tab.rodzaj->setCurrentText(QStringLiteral("STYPENDIUM REKTOR DLA NAJLEPSZYCH STUDENTÓW"));
    tab.odswiez->click();
    ASSERT_EQ(tab.studenci->rowCount(), 1);
    EXPECT_EQ(tab.studenci->item(0, 1)->text(), QStringLiteral("Lis"));

    // A start date after today makes the refresh show one message about the "from" date. The grid
    // keeps its single row from the previous refresh.
    tab.stypDateOd->setDate(fixedToday().addDays(1));
    tab.odswiez->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Stypendium: Data wysłania „od”")));
    EXPECT_EQ(tab.studenci->rowCount(), 1);

    // Index 0 and a start date one month back bring both students back, so the search has two rows
    // to move between.
    tab.rodzaj->setCurrentIndex(0);
    tab.stypDateOd->setDate(fixedToday().addMonths(-1));
    tab.odswiez->click();
    // Typing "li" moves the current row to row 1, Lis.
    tab.szukaj->setText(QStringLiteral("li"));
    EXPECT_EQ(tab.studenci->currentRow(), 1);
    // A search made of SQL wildcard and quote characters leaves the current row at 1.
    tab.szukaj->setText(QStringLiteral("%'"));
    EXPECT_EQ(tab.studenci->currentRow(), 1);

    // The chosen name has no extension. The test expects the workbook at wnioski.xlsx in the same
    // folder.
    tab.askSaveFile = [this] { return home() + QStringLiteral("Wnioski"); };
    tab.zapisz->click();
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("wnioski.xlsx")));

    LocalFtpServer server;
    ASSERT_TRUE(server.problem().isEmpty());
    // Only the two wniosek.pdf files are put on the server, each under a path that holds the
    // student's ID.
    server.put(QStringLiteral("application/assets/doc/L/%1/wniosek.pdf").arg(lis), "wniosek Lis");
    server.put(QStringLiteral("application/assets/doc/L/%1/wniosek.pdf").arg(adamska), "wniosek Adamska");
    tab.downloadRoot = home() + QStringLiteral("WnioskiStypendia");
    QString opened;
    // runDialog takes the place of the modal exec. It points the download window at the local
    // server, records the folder it would open and runs the download inline. The progress bar ends
    // at 2, the number of listed students.
    tab.runDialog = [&](QDialog& d) {
        auto& w = static_cast<TfrmStypDownloadFTP&>(d);
        w.ftpSettings = [&] { return server.settings(); };
        w.openFolder = [&](const QString& folder) { opened = folder; };
        w.run();
        EXPECT_EQ(w.postep->value(), 2);
    };
    tab.pobierz->click();
    EXPECT_EQ(opened, tab.downloadRoot);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Wnioski: Pomyślnie pobrano wnioski studentów"))) << messages.last().toStdString();
    // Downloads go under the download root into a folder named by album number, A-2 for Lis.
    QFile file(tab.downloadRoot + QStringLiteral("/A-2/wniosek.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("wniosek Lis"));
}

TEST_F(ApplicationsPagesTest, AverageTab)
{
    AverageTab tab(*data);
    tab.resize(900, 400);
    tab.show();
    // The kind box starts at the social scholarship. Nobody applied for it, so the first show
    // gives exactly one message.
    EXPECT_EQ(tab.rStypBox->currentText(), QStringLiteral("STYPENDIUM SOCJALNE"));
    tab.pokaz->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last(), QStringLiteral("Stypendium: Nie znaleziono studentów którzy wysłali wniosek o stypendium "));

    tab.rStypBox->setCurrentIndex(1);
    tab.pokaz->click();
    // After choosing index 1, the render names Lis, whose grades of 4 and 5 average 4,50 with a
    // decimal comma, for semester 2.
    EXPECT_EQ(tab.renderAverageGrade->toPlainText(), QStringLiteral("Ewa Lis, A-2    średnia ocen: 4,50 - semestr 2"));
    screenshot(&tab, QStringLiteral("average_tab"));

    tab.askSaveFile = [this] { return home() + QStringLiteral("srednie"); };
    tab.zapisz->click();
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("srednie.xlsx")));
    // Saving adds no message, so the count stays at 1.
    EXPECT_EQ(messages.size(), 1);
}
