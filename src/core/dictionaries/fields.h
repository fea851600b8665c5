/*
 * Declares the field-of-study dictionary, which keeps a reference to the mode dictionary; that
 * TTryb must outlive it.
 */
#pragma once

#include "core/dictionaries/dictionary_base.h"

class TTryb;

// Fields of study within a mode.
class TKierunek : public TBaza {
public:
    TKierunek(Database& db, const TTryb& tryby);

    void Query() override;

    QString GetNazwa(qint64 idKierunku) const;
    qint64 GetID(const QString& NazwaKierunku, const QString& NazwaTrybu, const QString& NazwaPlanu) const;
    qint64 GetID(const QString& NazwaKierunku, qint64 IDTrybu) const;
    void GetListaKierunkow(qint64 IDTrybu, QStringList& Lista);
    void GetListaKierunkow(const QString& NazwaTrybu, qint64 IDPlanu, QStringList& lista);

private:
    const TTryb& tryby_;
    // Cached id, trimmed name and mode key of every row, refreshed by Query().
    QList<NamedRow> rows_;
};
