#pragma once

#include "core/statements/payer_reference.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class Database;
class Query;

struct StatementStudent {
    qint64 id = 0;
    QString imie;
    QString nazwisko;
    QString numerAlbumu;
    int kadd = 0;
    int status = 0;
    qint64 idZew = 0;
};

// The students a statement's references can name, read once per file by
// their indexed columns a few hundred values a query, so that a line's
// lookups are map reads rather than a query each.
class StatementStudents {
public:
    explicit StatementStudents(Database& db) : db_(db) {}

    // Whole 26-digit accounts, as digits.
    void loadAccounts(const QSet<QString>& accounts);
    void loadAlbums(const QSet<QString>& albums);
    // Students named by these pairs, in either order.
    void loadNames(const QList<SenderNames>& names);
    void loadIds(const QSet<qint64>& ids);
    void loadExternalIds(const QSet<qint64>& ids);

    // The lookups in the order a line tries them. Each takes the lowest id
    // when several students qualify, and leaves out records that stand for
    // another system's student (an external id).
    const StatementStudent* byAccount(const QString& digits) const;
    // Album number and extra digit; with `activeOnly` only status 0.
    const StatementStudent* byAlbum(int kadd, const QString& album, bool activeOnly) const;
    const StatementStudent* byId(qint64 id) const;
    // Any record whose external id is `id`.
    const StatementStudent* byExternalId(qint64 id) const;
    // The one student with these names, as first name and surname or the
    // other way round; none when either word is empty or the names are shared.
    std::optional<qint64> byNames(const SenderNames& names) const;
    // Every record of an album number, or of a first name and surname
    // (upper-cased, in that order), whatever its status or extra digit.
    QList<qint64> withAlbum(const QString& album) const { return byAlbum_.value(album); }
    // The one student of a first name and surname (in that order); none when
    // nobody or several bear them (`shared` then says which).
    std::optional<qint64> withNames(const QString& imie, const QString& nazwisko, bool* shared = nullptr) const;

private:
    void load(const QString& condition, const QList<QVariant>& values);
    void read(Query& q);
    void keep(const StatementStudent& s);
    const StatementStudent* lowest(const QList<qint64>& ids, auto accept) const;
    // Upper-cased names, as the bank prints them.
    static QString nameKey(const QString& imie, const QString& nazwisko);
    // How many students bear these names, and the lowest id among them.
    struct NameCount {
        qint64 count = 0;
        qint64 id = 0;
    };

    Database& db_;
    QHash<qint64, StatementStudent> students_;
    QHash<QString, QList<qint64>> byAccount_;
    QHash<QString, QList<qint64>> byAlbum_;
    QHash<QString, NameCount> byNames_;
    QHash<qint64, QList<qint64>> byExternal_;
};

// Digits of a stored account, country letters and spaces dropped.
QString accountDigits(const QString& konto);
