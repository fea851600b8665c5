#pragma once

#include "core/statements/statement_format.h"
#include "core/statements/statement_line.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

struct StatementLoad {
    enum class Outcome {
        Loaded,
        NoFile,      // nothing happens: the window keeps what it had
        Unreadable,  // the file exists but cannot be read
        NoTransfers, // "Na wyciągu nie ma wpłat"
        Failed,      // a database failure, written to errorLog
    };
    Outcome outcome = Outcome::Loaded;
    QString message; // why it was not loaded

    QList<TADane> lines;
    QDate dataWyciagu;       // date of the first transfer line
    QString kolejnaFaktura;  // next ordinary document number of the statement's year
    Money wartosc;           // sum of the lines read whole
    qint64 wyciag = 0;       // the statement's row in `Wyciagi`; 0 on a trial run
    bool windows1250 = false;
    // Informational messages, in the order the analysis met them.
    QStringList warnings;
};

// Reads a bank statement file, finds the student of every transfer and
// proposes the charges it settles ("Wczytaj", "Analiza wyciągu"). The
// proposal writes two things only: an empty charge title becomes "Czesne",
// and a charge is split so that a transfer covers it exactly, each split in
// its own transaction. A trial run writes nothing and reports what it would.
class StatementAnalysis {
public:
    struct Options {
        bool newLayout = true; // "Nowa wersja wyciągów"
        bool dryRun = false;
        // Lines done and transfer lines in all, after each line.
        std::function<void(int, int)> progress = {};
        // Told from the file's content unless forced.
        StatementFormat format = StatementFormat::Detect;
    };

    StatementAnalysis(Database& db, QString who);

    StatementLoad Wczytaj(const QString& path, const Options& options);
    // The analysis of a file's text, with the statement's register row.
    StatementLoad analyse(const QString& text, const Options& options);

    static inline const QString noTransfers = QStringLiteral("Na wyciągu nie ma wpłat");

private:
    Database& db_;
    QString who_;
};
