#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;

// A receipt of money for a tranche (`HistoriaTransz`).
struct TrancheReceipt {
    qint64 idht = 0;
    Money kwota;
    QDate data;
};

// A tranche of `transze` with its receipts in date order.
struct Tranche {
    qint64 id = 0;
    QString nazwa;
    QString uwagi;
    // Unset counts as active.
    std::optional<bool> aktywna;
    QString kod;
    QList<TrancheReceipt> receipts;
    bool active() const { return aktywna.value_or(true); }
};

struct TrancheValues {
    QString nazwa;
    bool aktywna = true;
    QString kod;
    QString uwagi;
};

// One aid type of the dictionary, shown as "Opis (Kod)".
struct AidType {
    QString kod;
    QString opis;
    QString caption() const { return opis + QStringLiteral(" (") + kod + QLatin1Char(')'); }
};

// One line of the per-student sums of a tranche.
struct TrancheHolder {
    Money suma;
    QString nazwisko;
    QString imie;
    QString numerAlbumu;
    QString nazwaTrybu;
    QString nazwaKierunku;
};

// One unsettled tranche charge of a status-0 student.
struct UnpaidTrancheCharge {
    qint64 ido = 0;
    qint64 studentId = 0;
    QString imie;
    QString nazwisko;
    Money kwota;
    QString numerAlbumu;
    QString zaco;
    QDate data;
};

// The figures of "Raport stypendialny".
struct TrancheReport {
    int students = 0, studentsActive = 0, studentsArchive = 0;
    Money invoiced, invoicedActive, invoicedArchive;
    Money toInvoice, toInvoiceActive, toInvoiceArchive;
    QDate lastInvoicing; // the first unpaid charge of a status-0 student
    // The report's lines, blank lines between the groups.
    QStringList lines() const;
};

// The tranches and the money received for them. Writes run in one
// transaction each and return the Polish refusal (empty when done); reads
// throw DbError.
class TrancheRegister {
public:
    explicit TrancheRegister(Database& db);

    // By name; inactive ones only with `withInactive`.
    QList<Tranche> list(bool withInactive);
    std::optional<Tranche> find(qint64 id);
    // The tranche of that name (names are unique), if any.
    std::optional<Tranche> findByName(const QString& nazwa);

    QString add(const TrancheValues& values, qint64* newId = nullptr);
    QString change(qint64 id, const TrancheValues& values);
    // Refused while any charge, payment or award names the tranche: its
    // charges would otherwise leave every balance for good.
    QString remove(qint64 id);

    QString addReceipt(qint64 idtranszy, const Money& kwota, const QDate& data, qint64* newId = nullptr);
    QString changeReceipt(qint64 idht, const Money& kwota, const QDate& data);
    QString removeReceipt(qint64 idht);
    std::optional<TrancheReceipt> receipt(qint64 idht, qint64* idtranszy = nullptr);

    // The aid types not marked deleted, and `current` even when it is.
    QList<AidType> aidTypes(const QString& current = {});

    // "Suma stypendiów:": every charge linked to the tranche.
    Money sum(qint64 id);
    QList<TrancheHolder> holders(qint64 id);
    QList<UnpaidTrancheCharge> unpaid(qint64 id);
    TrancheReport report(qint64 id);

    static inline const QString noTranche = QStringLiteral("Nie ma takiej transzy.");

private:
    QString checkValues(const TrancheValues& values, qint64 self);

    Database& db_;
};

// A student found by album number, for the group award's list.
struct StudentEntry {
    qint64 id = 0;
    QString imie;
    QString nazwisko;
    QString numerAlbumu;
    // First name, space, surname, " (", album number, ")".
    QString caption() const { return imie + QLatin1Char(' ') + nazwisko + QStringLiteral(" (") + numerAlbumu + QLatin1Char(')'); }
};
std::optional<StudentEntry> studentByAlbum(Database& db, const QString& numerAlbumu);
std::optional<StudentEntry> studentById(Database& db, qint64 id);
