#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The reports page's "Decyzje": refused and granted decisions by aid kind,
// as the two memos and the CSV files. Summonses are not decisions and are
// left out; the aid kind and the outcome are read from the operative part
// of the stored document (the whole text of rows made before it was marked).
struct DecisionReport {
    enum Section { Social, Disabled, Rector, OneOff, SectionCount };
    struct Line {
        QString imie, nazwisko, amount;
    };
    QList<Line> refused[SectionCount];
    QList<Line> granted[SectionCount];

    QStringList refusedMemo() const;
    QStringList grantedMemo() const;
    // Writes the eight CSV files into `folder`; the Polish reason of a failure.
    QString writeCsv(const QString& folder) const;
};

// Reads every stored decision once, forward only. Throws DbError.
DecisionReport buildDecisionReport(Database& db);

// The rules, exposed for the tests: where the words are looked for, whether
// the text refuses, its section, and the granted amount as written.
QString operativePart(const QString& tresc);
bool refusesAid(const QString& operative);
DecisionReport::Section decisionSection(const QString& operative);
QString grantedAmount(const QString& tresc, const QString& operative);
