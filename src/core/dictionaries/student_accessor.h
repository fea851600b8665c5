#pragma once

#include "core/dictionaries/dictionary_base.h"

#include <QVariant>

// One student row read afresh for each question: small lookups the services
// need without the shared student list.
class TStudenci : public TBaza {
public:
    explicit TStudenci(Database& db);

    // Reads on demand; there is nothing to keep.
    void Query() override {}

    // ID of the first student with that number, or -1.
    qint64 GetID(const QString& NumerAlbumu);
    bool Istnieje(const QString& NumerAlbumu) { return GetID(NumerAlbumu) != -1; }
    // `Kierunek` of the student; 0 when empty or when there is no such student.
    qint64 NaJakimKierunku(qint64 IDStudenta);
    qint64 NaJakimKierunku(const QString& NumerAlbumu);
    // The column's value as text / as stored; empty when there is no such
    // student. Throws DbError for a column the table does not have.
    QString Pole(qint64 IDStudenta, const QString& Pole);
    QVariant PolePuleVariant(qint64 IDStudenta, const QString& Pole);
    // Writes one column of the student. The column name is checked against
    // the table, never pasted unchecked into the statement.
    void SetPole(qint64 IDStudenta, const QString& Pole, const SqlValue& Wartosc);
};
