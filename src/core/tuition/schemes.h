#pragma once

#include "core/tuition/tuition_rules.h"
#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;
class Query;

// One instalment of a scheme (`raty`, or `RatyInne` of an incidental scheme).
struct Rata {
    qint64 idraty = 0;
    qint64 idspecjalnosci = 0;
    Money czesne;
    QDate data;
    QString tytul;
    std::optional<int> lcid; // empty stays empty: the generations read it so
    int rodzaj = 0;          // empty reads as 0
    QString nazwaSpec, nazwaKier, nazwaTryb, tytulFaktury, kod;
};
using Schemat = QList<Rata>;

// The names a standard scheme is stored under.
struct StandardNames {
    QString specjalnosc, kierunek, tryb;
    bool isEmpty() const { return specjalnosc.isEmpty() && kierunek.isEmpty() && tryb.isEmpty(); }
};

// What "Dodaj" writes: one instalment or a series.
struct NewInstalments {
    bool seria = false;
    QString tytul;    // single: the title; series: the format
    Money kwota;
    QDate data;       // single: the day; series: "Od:"
    int ileMiesiecy = 1;
    int lcid = 1045;
};

// What "Kopiuj" remembered: a non-standard specialisation or standard names.
struct SchemeClipboard {
    qint64 specialisation = 0; // -1 for standard names
    StandardNames names;
    bool isEmpty() const { return specialisation == 0; }
};

// The schemes of both families, read and edited. Every edit writing several
// rows runs in one transaction; operations return the Polish refusal or
// failure, empty when done.
class TSchematy {
public:
    explicit TSchematy(Database& db, QString who = {});

    Schemat nonStandard(qint64 specialisation, int kind);
    Schemat standard(const StandardNames& names, int kind, const QString& code);
    // The names of a specialisation, its field and its mode (empty when unknown).
    StandardNames namesOf(qint64 specialisation);

    // "Dodaj" on a grid: single or series, with the family's title rule.
    QString addNonStandard(qint64 specialisation, int kind, const NewInstalments& what, int* written = nullptr);
    QString addStandard(const StandardNames& names, const QString& code, int kind, const NewInstalments& what,
                        int* written = nullptr);
    // "Zmień": amount, date, title, currency of one instalment.
    QString change(const Rata& rata);
    QString remove(qint64 idraty);

    // "Wklej": every kind of the source into the target family.
    QString pasteNonStandard(const SchemeClipboard& from, qint64 specialisation, const QString& code, int* written = nullptr);
    QString pasteStandard(const SchemeClipboard& from, const StandardNames& to, const QString& code, int* written = nullptr);
    // "Kopiuj do": each kind the ticked specialisation lacks gets the source's instalments.
    QString copyTo(const StandardNames& source, const QString& code, const QString& kier, const QString& tryb,
                   const QStringList& specialisations, int* written = nullptr);

    // Incidental schemes.
    struct Incidental {
        qint64 idi = 0;
        QString opis;
    };
    QList<Incidental> incidentalSchemes();
    Schemat incidental(qint64 idi);
    QString addIncidentalScheme(const QString& opis, qint64* idi = nullptr);
    QString renameIncidentalScheme(qint64 idi, const QString& opis);
    QString removeIncidentalScheme(qint64 idi);
    QString addIncidental(qint64 idi, const NewInstalments& what, int* written = nullptr);
    QString changeIncidental(const Rata& rata);
    QString removeIncidental(qint64 idraty);

    // The checks every "Dodaj" makes before writing.
    static QString check(const NewInstalments& what);

private:
    QString write(const QList<Rata>& rows, int* written);
    void insert(const Rata& r);
    QString failed(const std::exception& e);
    QString changeRow(const QString& table, const Rata& r);
    QString removeRow(const QString& table, qint64 idraty);
    Schemat read(Query& q);

    Database& db_;
    QString who_;
};

// Rows of a scheme query ("select * from raty ...").
Rata rataFromRow(const Query& q);
