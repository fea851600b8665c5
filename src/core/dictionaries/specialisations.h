#pragma once

#include "core/dictionaries/dictionary_base.h"
#include "core/util/money.h"

#include <QHash>

class TKierunek;

// Specialisations within a field, with the tuition amounts and their currency.
class TSpecjalnosc : public TBaza {
public:
    TSpecjalnosc(Database& db, const TKierunek& kierunki);

    void Query() override;

    QString GetNazwa(qint64 IDSpecjalnosci) const;
    qint64 GetID(const QString& NazwaSpecjalnosci, qint64 IDKierunku) const;
    qint64 GetID(const QString& NazwaSpecjalnosci, const QString& NazwaKierunku, qint64 IDTrybu) const;
    qint64 GetID(const QString& NazwaSpecjalnosci, const QString& NazwaKierunku, const QString& NazwaPlanu,
                 const QString& NazwaTrybu) const;
    // Names of the field's specialisations that are offered (`NiePokazuj` not set).
    void GetListaSpecjalnosci(qint64 IDKierunku, QStringList& Lista);
    void GetListaSpecjalnosci(const QString& NazwaKierunku, qint64 IDTrybu, QStringList& Lista);

    // 0 when empty or when no row has the key.
    Money GetCzesneMiesieczne(qint64 IDSpecjalnosci) const;
    Money GetCzesneSemestralne(qint64 IDSpecjalnosci) const;
    Money GetCzesneRoczne(qint64 IDSpecjalnosci) const;
    Money GetCzesneLaczne(qint64 IDSpecjalnosci) const;
    // `LCID` when it is 1000 or more, otherwise 1045.
    int GetCzesneLCID(qint64 IDSpecjalnosci) const;

    // Write the amount and the currency; nothing when no row has the key.
    void SetCzesneMiesieczne(qint64 IDSpecjalnosci, int lcid, const Money& amount);
    void SetCzesneSemestralne(qint64 IDSpecjalnosci, int lcid, const Money& amount);
    void SetCzesneRoczne(qint64 IDSpecjalnosci, int lcid, const Money& amount);
    void SetCzesneLaczne(qint64 IDSpecjalnosci, int lcid, const Money& amount);

private:
    enum Amount { M, S, R, L };
    struct Tuition {
        Money amount[4];
        int lcid = 0;
    };
    Money amount(qint64 id, Amount which) const;
    void setAmount(qint64 id, Amount which, int lcid, const Money& value);

    const TKierunek& kierunki_;
    QList<NamedRow> rows_;
    QHash<qint64, Tuition> tuition_;
};
