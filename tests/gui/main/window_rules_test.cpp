/*
 * Tests window-wide rules and small startup widgets. It covers the focus colours of edits, the
 * caption change while a modal dialog is shown, the operator code dialog with its per-page codes
 * from the settings, Ctrl+F12 on page 10, the splash with the free SplashStep function, and Polish
 * Qt texts. Tests written with TEST use bare widgets only. Those written with TEST_F rely on
 * MainWindowTest for the database, the settings and, where they call start(), the main window.
 */
#include "gui/main/client_startup.h"
#include "gui/main/operator_code_dialog.h"
#include "gui/main/splash.h"
#include "gui/main/window_rules.h"
#include "main_window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTranslator>
#include <QStackedWidget>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

TEST(WindowRules, EditsTurnGreenOnFocusUnlessTheyHandleItThemselves)
{
    QWidget w;
    auto* plain = new QLineEdit(&w);
    auto* own = new QLineEdit(&w);
    // Setting this property opts an edit out, and its colours stay its own.
    own->setProperty("ownFocusColours", true);
    assignFocusColours(&w);
    assignFocusColours(&w); // twice does no harm
    const QColor before = own->palette().color(QPalette::Base);
    for (QLineEdit* e : {plain, own}) {
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(e, &in);
    }
    // Focus-in sets a light green base colour, and focus-out sets plain white rather than
    // restoring the colour from before.
    EXPECT_EQ(plain->palette().color(QPalette::Base), QColor(225, 255, 196));
    EXPECT_EQ(own->palette().color(QPalette::Base), before);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(plain, &out);
    EXPECT_EQ(plain->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST(WindowRules, ModalWindowRecaptionsTheProductLabels)
{
    // The rule is installed for the whole application. Only a label whose text matches exactly is
    // changed, and only when a modal dialog is shown. The modeless dialog and the second label
    // stay as they were.
    installModalCaptionRule();
    QWidget w;
    auto* label = new QLabel(QStringLiteral("Solvarenta"), &w);
    auto* other = new QLabel(QStringLiteral("Solvarenta 2"), &w);
    w.show();
    QDialog modeless;
    modeless.show();
    EXPECT_EQ(label->text(), QStringLiteral("Solvarenta"));
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    EXPECT_EQ(label->text(), QStringLiteral("Kassuvel"));
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_EQ(other->text(), QStringLiteral("Solvarenta 2"));
}

TEST(OperatorCode, OkOnlyForTheExactCode)
{
    // OK follows an exact match of the field with the given code: "482" is too short, "4821"
    // enables it, and "48211" disables it again.
    Tfrmkod dialog(QStringLiteral("4821"));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kod"));
    EXPECT_TRUE(dialog.kod->text().isEmpty());
    EXPECT_FALSE(dialog.ok->isEnabled());
    QTest::keyClicks(dialog.kod, QStringLiteral("482"));
    EXPECT_FALSE(dialog.ok->isEnabled());
    QTest::keyClicks(dialog.kod, QStringLiteral("1"));
    EXPECT_TRUE(dialog.ok->isEnabled());
    QTest::keyClicks(dialog.kod, QStringLiteral("1"));
    EXPECT_FALSE(dialog.ok->isEnabled());
    screenshot(&dialog, QStringLiteral("operator-code"));

    // With no expected code, OK never enables, even while the field is also empty.
    Tfrmkod unset{QString()};
    EXPECT_FALSE(unset.ok->isEnabled());
}

TEST_F(MainWindowTest, OperatorCodesComeFromConfigurationPerPage)
{
    Settings::setText(QStringLiteral("kody/karta"), QStringLiteral("1111"));
    Settings::setText(QStringLiteral("kody/inne"), QStringLiteral("2222"));
    // Page 0 takes its code from "kody/karta", and page 10 from "kody/inne".
    EXPECT_EQ(Tfrmkod::codeForPage(0), QStringLiteral("1111"));
    EXPECT_EQ(Tfrmkod::codeForPage(10), QStringLiteral("2222"));
}

TEST_F(MainWindowTest, CtrlF12OnTheBalancePageTogglesOpenMonthBehindTheCode)
{
    Settings::setText(QStringLiteral("kody/inne"), QStringLiteral("2222"));
    start(everyRight());
    auto* open = new QPushButton(QStringLiteral("Otwórz miesiąc"), window->strony->widget(10));
    open->hide();
    window->show();
    window->selectPage(10);
    QString title;
    // The zero-delay timer runs inside the modal loop that Ctrl+F12 opens. There it types the code
    // and presses OK, so keyClick returns only after the dialog has closed. A failing ASSERT_NE
    // only leaves this lambda.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Tfrmkod*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        QTest::keyClicks(dialog->kod, QStringLiteral("2222"));
        dialog->ok->click();
    });
    QTest::keyClick(window->strony, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(title, QStringLiteral("Kod"));
    EXPECT_TRUE(open->isVisible());
    QTest::keyClick(window->strony, Qt::Key_F12, Qt::ControlModifier); // visible: hidden without a question
    EXPECT_FALSE(open->isVisible());
    // Elsewhere Ctrl+F12 does nothing.
    window->selectPage(1);
    QTest::keyClick(window->strony, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Splash, StepsAdvanceOnlyWhileItExists)
{
    // No splash exists yet, so the step is dropped.
    SplashStep(QStringLiteral("nikt tego nie zobaczy"));
    {
        Tsplash splash;
        splash.setStatus(QStringLiteral("Sprawdzam nowe wersje programu..."));
        SplashStep(QStringLiteral("Inicjalizuję moduł danych..."));
        SplashStep(QStringLiteral("Otwieram bazę studentów..."));
        // Only the two SplashStep calls count towards the progress; setStatus does not.
        EXPECT_EQ(splash.progress->value(), 2);
        EXPECT_EQ(splash.status->text(), QStringLiteral("Otwieram bazę studentów..."));
        EXPECT_EQ(splash.wersja->text(), QStringLiteral("Wersja dla studiów podyplomowych"));
        splash.show();
        screenshot(&splash, QStringLiteral("splash"));
    }
    SplashStep(QStringLiteral("po zamknięciu")); // no splash: nothing happens
}

TEST(QtTexts, QuestionsAndCalendarsSpeakPolish)
{
    // The default locale is saved because installing the translations changes it. It is restored
    // after the translator is destroyed, which removes the translator from the application.
    const QLocale before;
    {
        QTranslator translator;
        ASSERT_TRUE(installQtTranslations(translator)) << "qt6-translations-l10n missing";
        QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
        EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Tak"));
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Anuluj"));
        EXPECT_EQ(QLocale().standaloneMonthName(12), QStringLiteral("grudzień"));
    }
    QLocale::setDefault(before);
}
