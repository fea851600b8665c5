#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <random>

class Database;

struct DemoOptions {
    static constexpr int maxStudents = 500'000;
    static constexpr int maxYears = 30;
    int students = 2000;
    int years = 3;
    quint32 seed = 1;

    static QString boundsMessage();
};

// What `demo` made; printed for the user. Passwords of the demo users are
// generated per run and appear only here.
struct DemoSummary {
    int students = 0;
    int charges = 0;
    int payments = 0;
    int documents = 0;
    QStringList accounts; // "login / password / what the account may do"
};

using DemoProgress = std::function<void(int done, int total)>;

// Fills an empty database with a realistic sample, all or nothing. Refuses
// (DbError) when the database already holds students, so that real data is
// never mixed with it, and when the options are out of bounds.
DemoSummary fillDemoData(Database& db, const DemoOptions& options, const DemoProgress& progress = {});

// The pieces, each for its own tables; they share one random source and run
// inside the caller's transaction.
struct DemoStructure {
    QList<int> specialisations; // keys of specialisations students may be placed in
};
DemoStructure fillDemoStructure(Database& db, std::mt19937& random);
void fillDemoRates(Database& db);
// Tuition schemes of every kind for the specialisations.
void fillDemoSchemes(Database& db);
void fillDemoPayers(Database& db, std::mt19937& random);
void fillDemoLibrary(Database& db, std::mt19937& random);
void fillDemoPayouts(Database& db, std::mt19937& random);
// Accounts with generated passwords (into summary.accounts) and their rights.
void fillDemoUsers(Database& db, DemoSummary& summary);
// The collecting accounts and the seller in solvarenta.ini, where none are configured yet.
void fillDemoAccounts();
// Students' gender and a few scholarship decisions.
void fillDemoDecisions(Database& db, std::mt19937& random);
void fillDemoLedger(Database& db, const DemoOptions& options, const DemoStructure& structure, std::mt19937& random,
                    DemoSummary& summary, const DemoProgress& progress);
// Tranches, receipts and awards with their linked tuition.
void fillDemoScholarships(Database& db, std::mt19937& random);
// Grades of earlier semesters and scholarship applications with their files.
void fillDemoApplications(Database& db, std::mt19937& random);
