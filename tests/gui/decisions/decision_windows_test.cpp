/*
 * Checks scholarship decisions from generated text to screen. Every decision kind is built as
 * HTML, rendered to PDF with renderHtmlPdf, and its text, fonts and images are checked. The
 * decision dialog is driven through its kind pages. The card's decisions tab adds, shows and
 * removes a decision against a local portal server, and the reports tab lists that decision.
 * pdfFonts runs the external pdffonts tool on a temporary copy of each PDF. The last test
 * registers the decision pages before building the window and clears tab 11's registration at the
 * end.
 */
#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/decisions/decision_document.h"
#include "core/decisions/decision_texts.h"
#include "core/ledger/ledger_registration.h"
#include "core/register/current_student.h"
#include "core/register/register_subsystem.h"
#include "core/security/new_security.h"
#include "core/util/clock.h"
#include "gui/card_window.h"
#include "gui/decisions/decision_dialog.h"
#include "gui/decisions/decision_report_tab.h"
#include "gui/decisions/decisions_registration.h"
#include "gui/decisions/decisions_tab.h"
#include "gui/main/main_window.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"
#include "gui/screenshot.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"
#include "print/html_pdf.h"
#include "support/local_portal_server.h"
#include "support/local_smtp_server.h"
#include "support/test_database.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using namespace DecisionTexts;

namespace {
// The fixture adds nothing, so each test seeds and opens what it needs.
class DecisionWindowsTest : public DatabaseTest {};

// Writes the PDF into a temporary folder, runs pdffonts on it for up to 30 seconds and returns its
// standard output. The folder lives until the return, so the file exists while the tool reads it.
// If the tool cannot start, the output is empty and the font checks fail.
QString pdfFonts(const QByteArray& pdf)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("d.pdf")));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {f.fileName()});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Collapses line breaks and runs of whitespace into single spaces, so phrases that wrap across PDF
// lines still match.
QString oneLine(QString text)
{
    return text.simplified();
}
}

// Every kind's document drawn by Qt alone: the text holds the number, the
// name with its "&", the period and the amount in words, the fonts are the
// metric twins of the ones the document names and all are embedded, and the
// portal's images come in as resources.
TEST_F(DecisionWindowsTest, EveryKindRendersToAPdfWithEmbeddedFonts)
{
    DecisionStudent s;
    // The ampersand in the name, and the one in the free-text reason, check that the HTML keeps
    // "&" as text.
    s.imie = QStringLiteral("Zażółć & Gęślą");
    s.nazwisko = QStringLiteral("Jaźń");
    s.album = QStringLiteral("12345");
    s.adres = QStringLiteral("ul. Długa 1");
    s.kod = QStringLiteral("80-001");
    s.miasto = QStringLiteral("Gdańsk");
    s.kierunek = QStringLiteral("Zarządzanie");
    DecisionConfig cfg = DecisionConfig::fromSettings();
    // The images map below is keyed by this base plus each image path, and the renderer looks up
    // the document's images in that map.
    cfg.portalBase = QStringLiteral("http://portal.invalid");
    cfg.city = QStringLiteral("Gdańsk");
    cfg.suffix = QStringLiteral("WSP");
    QHash<QString, QByteArray> images;
    {
        // One small blue PNG serves for every image path the decision HTML uses.
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        logo.save(&b, "PNG");
        for (const QString& path : decisionImagePaths())
            images.insert(cfg.portalBase + path, png);
    }
    // Loops over every kind from Odmowa to Wezwanie. This depends on those kinds being consecutive
    // integers.
    for (int kind = Odmowa; kind <= Wezwanie; ++kind) {
        SCOPED_TRACE(kind);
        DecisionInput in;
        in.kind = kind;
        // kind % 3 makes aid 0, 1 or 2, so it varies across the kinds.
        in.aid = kind % 3;
        in.date = QDate(2026, 12, 10);
        in.amountText = QStringLiteral("1250,50");
        in.reasons = {1, 14};
        in.other = QStringLiteral("brak & podpisu");
        in.earlierNumber = QStringLiteral("17");
        in.earlierDate = QDate(2026, 10, 20);
        in.premiseDate = QDate(2026, 11, 3);
        in.appealDate = QDate(2026, 11, 5);
        in.documents = {3};
        in.refusalDescription = QStringLiteral("brak dokumentów");
        QString refusal;
        // check validates the input against the given date. It returns the decision, or an empty
        // result with the reason in refusal, which the assertion prints.
        const auto d = DecisionRules::check(in, QDate(2026, 12, 10), refusal);
        ASSERT_TRUE(d) << refusal.toStdString();
        QElapsedTimer t;
        t.start();
        const QString html = kind == Wezwanie ? buildSummonsHtml(*d, cfg) : buildDecisionHtml(*d, s, cfg, 42, 2026);
        const QByteArray pdf = renderHtmlPdf(html, images);
        // Building and rendering each kind must take under 500 ms.
        EXPECT_LT(t.elapsed(), 500);
        ASSERT_TRUE(pdf.startsWith("%PDF"));
        const QString text = oneLine(pdfText(pdf));
        // The summons is built by its own function and carries neither a number nor a period.
        // Decisions are built with number 42 and year 2026.
        if (kind == Wezwanie) { // the summons has no number nor period
            EXPECT_TRUE(text.contains(QStringLiteral("Wezwanie do usunięcia braków formalnych")));
            EXPECT_TRUE(text.contains(QStringLiteral("- Umowę dzierżawy")));
            EXPECT_TRUE(text.contains(QStringLiteral("- brak & podpisu")));
        } else {
            // Kinds up to Zmiana carry the academic year and the WSP suffix in their number. Later
            // kinds use the OKS form.
            EXPECT_TRUE(text.contains(kind <= Zmiana ? QStringLiteral("Nr 42/2026/2027/WSP") : QStringLiteral("Nr 42/2026/OKS"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Zażółć & Gęślą Jaźń"))) << text.toStdString();
        }
        if (kind == Przyznanie || kind == Wygasniecie || kind == Zmiana || kind == Uchylenie || kind == OksUchylajace) {
            // These kinds print the period from 1 October 2026 to 31 July 2027.
            EXPECT_TRUE(text.contains(QStringLiteral("01.10.2026 do 31.07.2027"))) << text.toStdString();
        }
        if (kind == Wygasniecie || kind == Zmiana || kind == Uchylenie) {
            // These kinds write 1250,50 in words, with the grosze as 50/100.
            EXPECT_TRUE(text.contains(QStringLiteral("jeden tysiąc dwieście pięćdziesiąt złotych 50/100"))) << text.toStdString();
        }
        if (kind == Przyznanie || kind == OksUchylajace) {
            // These kinds print the amount in digits, with a space between the thousands.
            EXPECT_TRUE(text.contains(QStringLiteral("1 250,50"))) << text.toStdString();
        }
        if (kind == Zmiana) {
            EXPECT_TRUE(text.contains(QStringLiteral("brak dokumentów i przyznaje Panu"))) << text.toStdString();
        }
        if (kind == Odmowa) {
            // Reasons 1 and 14 produce the first listed reason followed by the free text from
            // other.
            EXPECT_TRUE(text.contains(QStringLiteral("Powodem odmowy jest: przekroczenie dochodu, brak & podpisu.")));
        }
        const QString fonts = pdfFonts(pdf);
        // The summons is set in Carlito and the decisions in LiberationSerif.
        EXPECT_TRUE(fonts.contains(kind == Wezwanie ? QStringLiteral("Carlito") : QStringLiteral("LiberationSerif"))) << fonts.toStdString();
        // pdffonts' columns end with emb, sub, uni, object and ID.
        for (const QString& line : fonts.split(QLatin1Char('\n')).mid(2)) {
            const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (columns.size() >= 5) {
                EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << line.toStdString();
            }
        }
        if (kind != Wezwanie) {
            // Decisions embed the logo image. Both spellings of the subtype key are accepted.
            EXPECT_TRUE(pdf.contains("/Subtype /Image") || pdf.contains("/Subtype/Image"));
        }
    }
}

// The dialog shows the chosen kind's page and keeps itself open, saying why,
// for a refusal without a reason.
TEST_F(DecisionWindowsTest, DialogShowsTheKindsPageAndRefusesWhatCannotBeStored)
{
    QStringList said;
    Messages::setHook([&](Messages::Kind, const QString& caption, const QString& text) {
        said << caption + QLatin1Char('|') + text;
        return QMessageBox::Ok;
    });
    // With a date of 14 December 2026, the default period runs from 1 October 2026 to 31 July
    // 2027.
    TfrmDecyzja dialog(QDate(2026, 12, 14));
    dialog.show();
    EXPECT_EQ(dialog.od->date(), QDate(2026, 10, 1));
    EXPECT_EQ(dialog.doDaty->date(), QDate(2027, 7, 31));
    // The refusal page shows a list of 14 reasons, and the free-text field stays hidden until the
    // last item is ticked.
    dialog.setKind(Odmowa);
    EXPECT_EQ(dialog.pages->currentWidget()->findChild<QListWidget*>(), dialog.powody);
    EXPECT_EQ(dialog.powody->count(), 14);
    EXPECT_FALSE(dialog.inne->isVisible());
    // Confirming with no reason ticked shows exactly one message and keeps the dialog open.
    confirmButton(dialog.findChild<QDialogButtonBox*>())->click();
    EXPECT_EQ(said, QStringList{QStringLiteral("Stypendium|Wybierz powód odmowy.")});
    EXPECT_TRUE(dialog.isVisible());
    dialog.powody->item(13)->setCheckState(Qt::Checked);
    EXPECT_TRUE(dialog.inne->isVisible());
    dialog.inne->setText(QStringLiteral("inny powód"));
    dialog.powody->item(0)->setCheckState(Qt::Checked);
    screenshot(&dialog, QStringLiteral("decyzja_odmowa"));
    // Reasons come back as 1-based numbers in list order, whatever order they were ticked in:
    // items 13 and 0 give 1 and 14.
    EXPECT_EQ(dialog.input().reasons, (QList<int>{1, 14}));
    confirmButton(dialog.findChild<QDialogButtonBox*>())->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // The upholding OKS kind shows its own list of 13 reasons, the revoking one hides it, and the
    // summons page lists 31 documents.
    dialog.setKind(OksUchylajace);
    EXPECT_TRUE(dialog.oksUtrzymujace->isHidden());
    dialog.setKind(OksUtrzymujaca);
    EXPECT_FALSE(dialog.oksUtrzymujace->isHidden());
    EXPECT_EQ(dialog.oksPowody->count(), 13);
    dialog.setKind(Wezwanie);
    EXPECT_EQ(dialog.dokumenty->count(), 31);
    screenshot(&dialog, QStringLiteral("decyzja_wezwanie"));
    Messages::setHook({});
}

// The card's tab adds a decision through the dialog, publishes it, lists it
// and removes it; the reports tab lists it as granted.
TEST_F(DecisionWindowsTest, CardTabAddsListsAndRemoves)
{
    LocalPortalServer portal;
    ASSERT_TRUE(portal.problem().isEmpty()) << portal.problem().toStdString();
    portal.configure(home());
    Clock::setNow(QDateTime(fixedToday(), QTime(9, 0)));
    // One active student with album A/1. The uploaded file name is expected to end in _A1.pdf,
    // without the slash.
    db().exec(QStringLiteral("insert into studenci (ID, Nazwisko, Imie, NumerAlbumu, status) values (1, 'Nowak', 'Jan', 'A/1', 0)"));
    registerRegister();
    registerLedger();
    registerDecisionPages();
    {
        // Everything built on this data module lives inside the block, so the window, the page and
        // the module are gone before tab 11's registration is cleared below.
        auto data = std::make_unique<TdaneDB>(openAnother());
        data->security().LogFull();
        data->setWho(QStringLiteral("Anna Kwiatkowska"));
        QStringList said;
        Messages::setHook([&](Messages::Kind, const QString& caption, const QString& text) {
            said << caption + QLatin1Char('|') + text;
            return QMessageBox::Yes;
        });
        auto window = std::make_unique<Tmain>(*data, Tmain::Options{false, 10000, 1280});
        window->afterCreate();
        PageContext context{*data, *window};
        auto page = std::make_unique<StudentCardPage>(context);
        showOnCardPage(*window, *page);
        ASSERT_TRUE(CurrentStudent::of(*data)->locate(1));
        // Tab 11 holds the DecisionsTab that registerDecisionPages adds.
        auto* tab = qobject_cast<DecisionsTab*>(page->Rzpagecontrol1->widget(11));
        ASSERT_TRUE(tab);
        page->Rzpagecontrol1->setCurrentIndex(11);
        // The dialog is never shown. The lambda sets a grant of 800 and accepts.
        tab->runDialog = [](TfrmDecyzja& d) {
            d.setKind(Przyznanie);
            d.kwota->setText(QStringLiteral("800"));
            return int(QDialog::Accepted);
        };
        // Adding generates the decision and uploads it to the portal, which one message reports.
        // The new row shows number 1 and the user's name, and publishing is then disabled.
        tab->dodaj->click();
        EXPECT_EQ(said, QStringList{QStringLiteral("Stypendium|Decyzja wygenerowana i umieszczona w eOrvanis")});
        ASSERT_EQ(tab->grid->model()->rowCount(), 1);
        EXPECT_EQ(tab->grid->model()->index(0, 0).data().toString(), QStringLiteral("1"));
        EXPECT_EQ(tab->grid->model()->index(0, 4).data().toString(), data->security().NazwaUsera);
        EXPECT_FALSE(tab->publikuj->isEnabled());
        ASSERT_EQ(portal.uploads().size(), 1);
        const QString plik = portal.uploads()[0][QStringLiteral("fields")].toObject()[QStringLiteral("FileName")].toString();
        EXPECT_TRUE(plik.endsWith(QStringLiteral("_A1.pdf"))) << plik.toStdString();
        EXPECT_TRUE(pdfText(portal.uploaded(plik)).contains(QStringLiteral("Jan Nowak")));
        screenshot(window.get(), QStringLiteral("karta_decyzje"));

        QUrl opened;
        // openUrl is captured, so showing the decision opens nothing. The URL must point to an
        // existing local file, which the test removes afterwards.
        page->openUrl = [&](const QUrl& u) { opened = u; };
        tab->pokaz->click();
        EXPECT_TRUE(opened.isLocalFile() && QFile::exists(opened.toLocalFile()));
        QFile::remove(opened.toLocalFile());

        // The report tab lists the new grant as "1. Jan Nowak - 800,00".
        DecisionReportTab report(*data);
        report.pokaz->click();
        EXPECT_TRUE(report.przyznane->toPlainText().contains(QStringLiteral("1. Jan Nowak - 800,00")));
        screenshot(&report, QStringLiteral("raport_decyzje"));

        // Removing the decision asks for confirmation, which the hook answers Yes, and the grid
        // ends up empty.
        tab->usun->click();
        EXPECT_EQ(tab->grid->model()->rowCount(), 0);
        page.reset();
        window.reset();
        Messages::setHook({});
    }
    // Registering tab 11 with empty values means later tests in the same process do not get the
    // decisions tab.
    CardExtensions::registerTab(11, {}, {});
}
