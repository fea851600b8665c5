#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// One row per successful login in Statystyki_LogowaniePR of the separate
// statistics database. Configuration (solvarenta.ini):
//   statystyki/polaczenie  a data-link style text ("Provider=SQLite;Data
//                          Source=statystyki.db" by default, a second file in
//                          the program folder; a SQL Server text works too)
//   statystyki/adres_ip    the echo service that answers the public address
//                          as plain text (HTTPS); empty skips the look-up
// Every failure is swallowed: statistics never stop a login.
class LoginStatistics {
public:
    struct Row {
        QString who;
        QString system;
        QDateTime when; // the moment of the login, whenever the row is written
        qint64 idUser = -1;
    };
    // Where recorded rows go instead of being written at once. The client
    // keeps them until its window is up and writes them off the window
    // thread: the address look-up may wait its whole timeout.
    using Runner = std::function<void(const Row& row)>;
    static void setRunner(Runner runner);

    // Writes the row now, or hands it to the runner when one is set.
    static void record(const QString& who, const QString& system, qint64 idUser);
    // Looks the address up and appends the row. Blocks; safe on any thread.
    static void write(const Row& row);
    // The public address, or "błąd IP " + the error text.
    static QString publicAddress();
    static constexpr int echoTimeoutMs = 5000;
};
