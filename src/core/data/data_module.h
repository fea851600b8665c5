#pragma once

#include "core/data/database.h"
#include "core/data/shared_dataset.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

class TNewSecurity;

// The main connection could not be opened: the two messages a user is shown
// before the program ends.
class ConnectionFailure : public std::runtime_error {
public:
    ConnectionFailure(QString message, QString diagnostics)
        : std::runtime_error(message.toStdString()), message_(std::move(message)), diagnostics_(std::move(diagnostics)) {}
    const QString& message() const { return message_; }
    const QString& diagnostics() const { return diagnostics_; }

private:
    QString message_;
    QString diagnostics_;
};

// Opens the connection a data-link file in AccessDB names (the embedded
// database when there is no such file). Throws ConnectionFailure with the
// critical message and a diagnostics line that never shows the password.
std::unique_ptr<Database> SetConnection(const QString& fileName);

// The data module: the main connection for the whole run, the start-up
// maintenance of the database, and the shared lists the windows bind to.
class TdaneDB : public QObject {
    Q_OBJECT
public:
    using SplashStep = std::function<void(const QString&)>;
    // Called after the connection is open and the schema is current, so that
    // the subsystems load what they keep (dictionaries, shared lists).
    using StartupStep = std::function<void(TdaneDB&)>;

    static inline const QString connectionFailedMessage = QStringLiteral(
        "Wystąpił krytyczny błąd podczas otwierania połączenia z główną bazą danych.\n"
        "Serwer lub plik baz danych jest niedostępny.\nSkontaktuj się z administratorem systemu.");

    // Opens the main connection from AccessDB/db.udl (the embedded database
    // when there is no such file), brings the embedded schema up to date and
    // runs the start-up maintenance. Throws ConnectionFailure when the
    // connection cannot be opened, DbError for any later failure.
    explicit TdaneDB(const SplashStep& splash = {});
    // For tests and the command-line tool: an already open database.
    explicit TdaneDB(std::unique_ptr<Database> db, const SplashStep& splash = {});
    ~TdaneDB() override;

    Database& adoc() { return *adoc_; }
    // The rights of the logged-in user for the whole run, on its own
    // connection to the same database.
    TNewSecurity& security() { return *security_; }
    Database* adocw() { return adocw_.get(); }

    // The main connection's "Data Source" and "Initial Catalog" (diagnostics
    // lines "Serwer:" and "Baza:").
    QString serverName() const;
    QString databaseName() const;

    // Who is working, for errorLog rows; set once the login is known.
    void setWho(const QString& who) { who_ = who; }
    const QString& who() const { return who_; }
    void saveErrorLog(const QString& message, const QString& className);

    // The shared lists, created by the subsystems that own them.
    SharedDataset& addDataset(const QString& name, const QString& sql);
    SharedDataset* dataset(const QString& name) const;

    // Subsystems register their start-up work once, before the module is made.
    static void addStartupStep(const QString& splashText, StartupStep step);

    void splashStep(const QString& text) const
    {
        if (splash_)
            splash_(text);
    }

    // The statements every start of every workstation runs, in order.
    void runStartupMaintenance();

private:
    void start();

    std::unique_ptr<Database> adoc_;
    std::unique_ptr<Database> adocw_;
    std::unique_ptr<TNewSecurity> security_;
    SplashStep splash_;
    QString who_;
    std::map<QString, std::unique_ptr<SharedDataset>> datasets_;
};
