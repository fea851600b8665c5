#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Database;

// The two histories of a student, below every subsystem that writes them: the event history `historia` (DodajHis)
// and this client's change log `historiasolvarenta` (Historia). Texts longer
// than their columns are cut to fit, so that a finished operation never
// fails on its history line.
namespace HistoryWidths {
constexpr int zdarzenie = 250;
constexpr int kto = 50;
constexpr int co = 100;
constexpr int powod = 100;
}

// Appends an event for the student. Never throws: a failure is written to
// errorLog and the log file, and the caller goes on.
void DodajHis(Database& db, const QString& who, const QString& zdarzenie, qint64 studentId);
// Appends a change-log row dated today (no time). Throws DbError.
void Historia(Database& db, const QString& who, qint64 studentId, const QString& co, const QString& powod = {});

struct HistoryEvent {
    QDateTime data;
    QString zdarzenie;
    QString kto;
};
struct HistoryChange {
    QDateTime data;
    QString kto;
    QString co;
    QString powod;
};
// The event history newest first; the change log oldest first.
QList<HistoryEvent> studentEvents(Database& db, qint64 studentId);
QList<HistoryChange> studentChanges(Database& db, qint64 studentId);

// The card's lists of the two histories (parameter `ids`).
inline constexpr const char* changeLogSql = "select id, kto, data, co, powod, ids from historiasolvarenta where ids= :ids order by data, id";
inline constexpr const char* eventHistorySql =
    "select idhis, data, zdarzenie, kto, idstudenta from historia where idstudenta= :ids order by data desc, idhis desc";
