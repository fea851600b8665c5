/*
 * Starts the desktop client and runs its event loop until the user or a batch run quits.
 * runClient() goes through a fixed order: translations and switches, a clock check, the splash,
 * the update check, login, the data module, the main window and its long-lived windows, then one
 * student's recalculation. Login statistics are caught by DeferredStatistics during startup and
 * written on a thread pool once the window is shown. The switch saldo turns it into a batch run:
 * messages go to the log and stderr, login is skipped, and the exit code comes from the window's
 * batchFinished signal. Any failure before the loop returns 1 after a message.
 */
#include "gui/main/client_startup.h"

#include "core/data/data_module.h"
#include "core/data/student_hooks.h"
#include "core/ledger/holiday_calendar.h"
#include "core/security/login_statistics.h"
#include "core/security/new_security.h"
#include "core/security/user_accounts.h"
#include "core/shell/startup_switches.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"
#include "core/util/program_folder.h"
#include "gui/main/main_window.h"
#include "gui/main/splash.h"
#include "gui/main/window_registry.h"
#include "gui/main/window_rules.h"
#include "gui/security/login_dialog.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

namespace {
const QString startupFailed = QStringLiteral("Błąd przy uruchamianiu programu. Skontaktuj się z administratotrm. \r");
const QString databaseFailed =
    QStringLiteral("Błąd przy uruchamianiu programu - problem z bazą danych. Skontaktuj się z administratotrm.");

// The login's statistics row waits until the main window is up and is then
// written on a worker thread: the public-address look-up can hold for its
// whole timeout on a network that silently drops the request.
struct DeferredStatistics {
    // Rows produced while the runner is installed, waiting for writeOn().
    QList<LoginStatistics::Row> rows;
    DeferredStatistics()
    {
        // While this object lives, each statistics row is only stored here instead of being
        // written at once.
        LoginStatistics::setRunner([this](const LoginStatistics::Row& row) { rows << row; });
    }
    // Removes the runner, so rows produced after teardown no longer reach this object.
    ~DeferredStatistics() { LoginStatistics::setRunner({}); }
    void writeOn(QThreadPool& pool)
    {
        // std::exchange empties the list, so a second writeOn() starts nothing again; each task
        // holds its own copy of its row.
        for (const LoginStatistics::Row& row : std::exchange(rows, {}))
            pool.start([row] { LoginStatistics::write(row); });
    }
};

// DbError is tried first for its full text, then ConnectionFailure for its message; any other
// exception gives what().
QString errorText(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->fullText();
    if (const auto* c = dynamic_cast<const ConnectionFailure*>(&e))
        return c->message();
    return QString::fromUtf8(e.what());
}
}

void sendMessagesToLog()
{
    // In batch mode every message box becomes a log line plus a stderr line, and any question is
    // answered No without a window.
    Messages::setHook([](Messages::Kind, const QString& caption, const QString& text) {
        WriteLog(caption + QStringLiteral(": ") + text);
        std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        return QMessageBox::No;
    });
}

bool installQtTranslations(QTranslator& translator)
{
    // Month and day names of the calendars and pickers follow the locale, not the translations.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // A missing Qt translation is only logged; runClient() ignores the result and starts anyway.
    if (!translator.load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        WriteLog(QStringLiteral("Brak tłumaczeń Qt (qtbase_pl) w ") + QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        return false;
    }
    return QCoreApplication::installTranslator(&translator);
}

int runClient(const QStringList& arguments, const UpdateCheck& updateCheck)
{
    QTranslator qtTexts;
    installQtTranslations(qtTexts);
    // The switches decide batch mode, whether the update check runs, and whether the program only
    // saves.
    const StartupSwitches switches = parseStartupSwitches(arguments);
    if (switches.saldo)
        sendMessagesToLog();
    // The application's name is "Kassuvel" (main); it is not set as the display
    // name, which the platform would append to every window title.
    installModalCaptionRule();

    // Declared first, so that it is the last to go: it waits for its work.
    QThreadPool background;
    // Created before login, so the row that login produces is captured.
    DeferredStatistics statistics;
    // Queued: the calendar is read in the middle of a recalculation.
    setHolidayWarningNotice([](const QString& text) {
        // A zero-time timer shows the warning from the event loop, once the current work has
        // returned.
        QTimer::singleShot(0, qApp, [text] { Messages::warning(nullptr, text); });
    });
    // The program refuses to start when the system date is implausible, before any window appears.
    if (!Clock::isPlausible(Clock::today())) {
        Messages::error(nullptr, Clock::implausibleMessage(Clock::today()));
        return 1;
    }

    auto splash = std::make_unique<Tsplash>();
    splash->setStatus(QStringLiteral("Sprawdzam nowe wersje programu..."));
    splash->show();
    // Lets the splash paint before the update check, which may block.
    QApplication::processEvents();

    std::unique_ptr<TdaneDB> data;
    std::unique_ptr<Tmain> window;
    // Held until after the event loop, then cleared before the main window goes.
    std::vector<std::unique_ptr<QWidget>> longLived;
    try {
        if (!switches.noUpdate && updateCheck)
            updateCheck(QStringLiteral("OrvanisDyplom"), switches.all, switches.onlySave, switches.debug, QStringLiteral("Internet"));
        // The only-save run ends after the update check, with code 0.
        if (switches.onlySave)
            return 0;

        std::unique_ptr<TNewSecurity> login;
        try {
            login = std::make_unique<TNewSecurity>();
        } catch (const ConnectionFailure& e) {
            Messages::error(splash.get(), e.message());
            Messages::error(splash.get(), e.diagnostics());
            return 1;
        }
        // In batch mode there is no login window at all.
        if (!switches.saldo) {
            // A login window nobody can pass would only count failures.
            if (!UserAccounts(login->adoc()).anyAccount()) {
                Messages::error(splash.get(), UserAccounts::noAccountMessage(programFolder()));
                return 1;
            }
            LoginDialogFace face(loginGreen(), nullptr);
            const int result = login->Zaloguj(TNewSecurity::programKey, face);
            // A cancelled or failed login, or one without the "Logowanie" permit, ends quietly
            // with 0, not as an error.
            if (result != 1 || !login->Permit(QStringLiteral("Logowanie")))
                return 0;
        }

        SplashStep(QStringLiteral("Inicjalizuję moduł danych..."));
        try {
            // The data module reports its own steps through the splash.
            data = std::make_unique<TdaneDB>([](const QString& text) { SplashStep(text); });
        } catch (const ConnectionFailure& e) {
            Messages::error(splash.get(), e.message());
            Messages::error(splash.get(), e.diagnostics());
            return 1;
        } catch (const std::exception& e) {
            WriteLog(databaseFailed + QStringLiteral(" ") + errorText(e));
            Messages::error(splash.get(), databaseFailed);
            return 1;
        }

        SplashStep(QStringLiteral("Loguje do systemu..."));
        // The login's session is handed to the data module's security, after which the login
        // object is no longer needed.
        data->security().assign(*login);
        login.reset();
        if (switches.saldo)
            data->security().LogFull();

        SplashStep(QStringLiteral("Inicjalizuję interfejs..."));
        Tmain::Options options;
        options.batch = switches.saldo;
        window = std::make_unique<Tmain>(*data, options);
        window->afterCreate();
        PageContext context{*data, *window};
        longLived = createLongLivedWindows(context);

        SplashStep(QStringLiteral("Przypisuje procedury dynamiczne..."));
        // Every top-level widget existing at this point gets the focus colours.
        for (QWidget* top : QApplication::topLevelWidgets())
            assignFocusColours(top);
    } catch (const std::exception& e) {
        Messages::error(splash.get(), startupFailed + errorText(e));
        return 1;
    }

    try {
        // The first student row is selected and recalculated; a failure here is only written to
        // the error log and the program still starts.
        if (SharedDataset* students = data->dataset(QStringLiteral("ds_studenci")); students && students->isOpen()) {
            students->setCurrentRow(0);
            if (const QVariant first = students->value(QStringLiteral("ID")); first.isValid() && !first.isNull())
                recalculateStudent(*data, first.toLongLong());
        }
    } catch (const std::exception& e) {
        data->saveErrorLog(errorText(e), QStringLiteral("DbError"));
    }
    if (switches.saldo) {
        // The exit code tells a scheduler whether the night run failed: 0 only when nothing failed
        // and the run was complete.
        QObject::connect(window.get(), &Tmain::batchFinished, qApp, [](int processed, int failed, bool complete) {
            std::fprintf(stdout, "Przeliczono studentów: %d, z błędem: %d\n", processed, failed);
            if (!complete)
                std::fprintf(stdout, "Przeliczanie przerwane: szczegóły w dzienniku (Log).\n");
            // cron and its mail see a failed night
            QCoreApplication::exit(failed == 0 && complete ? 0 : 1);
        });
    }
    window->show();
    window->selectPage(Tmain::desktopPage);
    // The statistics are written only now, so a slow address look-up cannot hold up startup.
    statistics.writeOn(background);
    splash.reset();
    const int code = QApplication::exec();
    // Torn down in reverse order of creation: the long-lived windows, then the main window, then
    // the data module they use.
    longLived.clear();
    window.reset();
    data.reset();
    return code;
}
