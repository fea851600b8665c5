#pragma once

#include "core/dictionaries/dictionary_base.h"

class TPlan;

// Modes of study (full-time, extramural) within a plan.
class TTryb : public TBaza {
public:
    TTryb(Database& db, const TPlan& plany);

    void Query() override;

    QString GetNazwa(qint64 IDTrybu) const;
    // "Niestacjonarne" when the name holds "Nie" (letter case counts), else "Stacjonarne".
    QString GetNazwaOdmiana(qint64 IDTrybu) const;
    qint64 GetID(const QString& NazwaTrybu, const QString& NazwaPlanu) const;
    qint64 GetID(const QString& NazwaTrybu, qint64 IDPlanu) const;
    void GetListaTrybow(qint64 IDPlanu, QStringList& Lista);
    void GetListaTrybow(const QString& NazwaPlanu, QStringList& Lista);

private:
    const TPlan& plany_;
    QList<NamedRow> rows_;
};
