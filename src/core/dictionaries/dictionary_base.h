#pragma once

#include "core/data/database.h"

#include <QString>
#include <QStringList>

// What every dictionary shares: the main connection and the query that reads
// its whole table. A dictionary keeps its rows in memory from the start; its
// lists re-read the table, and Query() reads the whole table again.
class TBaza {
public:
    TBaza(Database& db, QString sql) : db_(db), SQL(std::move(sql)) {}
    virtual ~TBaza() = default;
    TBaza(const TBaza&) = delete;
    TBaza& operator=(const TBaza&) = delete;

    // Reads the whole table again (other users' changes become visible).
    virtual void Query() = 0;

protected:
    // One entry of a dictionary placed under a parent (a mode in a plan, a
    // field in a mode, a specialisation in a field).
    struct NamedRow {
        qint64 id = 0;
        QString nazwa; // trimmed
        qint64 parent = 0;
    };
    QList<NamedRow> readNamedRows(const QString& idColumn, const QString& nameColumn, const QString& parentColumn);
    static const NamedRow* findRow(const QList<NamedRow>& rows, qint64 id);
    // Key of the entry of that name under that parent, or -1.
    static qint64 findKey(const QList<NamedRow>& rows, const QString& name, qint64 parent);

    // Runs a filtered name query and fills `lista` with the trimmed names,
    // then reads the whole table again, as every list does.
    void fillNames(const QString& sql, const QString& param, qint64 key, QStringList& lista);

    Database& db_;

public:
    const QString SQL;
};
