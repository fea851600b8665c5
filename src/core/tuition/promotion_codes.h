#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Database;

struct PromKod {
    qint64 idk = 0;
    QString kod;
    bool active = false;
    bool numerowany = false;
    int nod = 0, ndo = 0;
};

// The promotion codes (`PromKody`) and their editor's operations. Each
// returns the Polish refusal or failure, empty when done.
class TPromKody {
public:
    explicit TPromKody(Database& db, QString who = {});

    QList<PromKod> list();
    // "Dodaj...": the cleaned code, active, not numbered.
    QString add(const QString& typed, qint64* idk = nullptr);
    // "Zmień...": the cleaned text, made active. Schemes keep the old text.
    QString change(qint64 idk, const QString& typed);
    QString remove(qint64 idk);
    QString setFlags(qint64 idk, bool active, bool numerowany);
    QString setRange(qint64 idk, int nod, int ndo);
    // "Kopiuj": a new code with a copy of every scheme row of the current one.
    QString copy(qint64 idk, const QString& typed, int* rows = nullptr);

    struct UsingStudent {
        QString imie, nazwisko, numerAlbumu;
        QDateTime dataE;
    };
    QList<UsingStudent> students(const QString& kod);
    // "Pokaż użycie": count + ";" + specialisation name, one line per group.
    QStringList usage(const PromKod& kod);
    // Writes the usage lines to `folder` under a name made safe from the
    // code; returns the file's path, empty after a failure (`error` says why).
    QString writeUsage(const PromKod& kod, const QString& folder, QString* error = nullptr);

private:
    QString checkNew(const QString& code, qint64 self);
    QString failed(const std::exception& e);
    qint64 insert(const QString& code);

    Database& db_;
    QString who_;
};

// The code under which a student's standard schemes are stored: the
// student's `kodprom` resolved against `PromKody` (empty: no promotion).
QString resolvePromotionCode(Database& db, qint64 studentId, const QString& kodprom);
QString resolvePromotionCode(Database& db, qint64 studentId);
