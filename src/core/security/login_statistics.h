#pragma once

#include <QString>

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
    static void record(const QString& who, const QString& system, qint64 idUser);
    // The public address, or "błąd IP " + the error text.
    static QString publicAddress();
    static constexpr int echoTimeoutMs = 5000;
};
