#pragma once

#include "core/dictionaries/dictionary_base.h"
#include "core/dictionaries/plan_names.h"

#include <QHash>
#include <QList>

// Study plans, with their branches and study levels. Users see plan names
// with the branch name in place of its code letter (plan_names.h).
class TPlan : public TBaza {
public:
    explicit TPlan(Database& db);

    void Query() override;

    // Shown names of the plans that are not hidden, in Polish alphabetical
    // order. `full` is kept for callers and changes nothing.
    void GetListaPlanow(QStringList& Lista, bool full = false);
    QString GetNazwa(qint64 IDPlanu) const;
    // -1 when no plan has the stored form of that shown name.
    qint64 GetID(const QString& NazwaPlanu) const;
    // 0 / empty for a plan that does not exist.
    qint64 GetidMiasta(qint64 IDPlanu) const;
    QString GetNazwaMiasta(qint64 IDPlanu) const;
    qint64 GetPoziomStudiow(qint64 IDPlanu) const;
    // With `Slownie`: "II " becomes "drugiego ", then "I " becomes "pierwszego ".
    QString GetNazwaPoziomuStudiow(qint64 IDPlanu, bool Slownie) const;
    void GetMiasta(QStringList& Lista) const;

private:
    struct Row {
        qint64 id = 0;
        QString nazwa; // stored, trimmed
        bool ukryj = false;
        qint64 idMiasta = 0;
        qint64 poziom = 0;
    };
    const Row* find(qint64 id) const;

    QList<Row> rows_;
    QList<Branch> branches_;      // "select * from miasta", table order
    QHash<qint64, QString> levels_; // "select * from PoziomStudiow"
};
