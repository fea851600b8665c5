#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;
class Query;
class TdaneDB;

// One row of `obciazenia` as the ledger reads it.
struct ChargeRow {
    qint64 id = 0; // IDObciazenia
    qint64 studentId = 0;
    Money kwota;
    QString zaCo;
    QDate dataWymagalnosci;
    bool dodano = false;
    bool zaplacone = false;
    qint64 idw = 0;
    qint64 idtranszy = 0;
    std::optional<int> idwez;
    int lcid = 1045; // normalised: empty, 0 and -1 read as 1045
    QString tytulFaktura;
};

// A charge to be written: by hand, by paste, by the generations.
struct NewCharge {
    qint64 studentId = 0;
    QString zaCo; // as typed; the brackets are cleaned before it is stored
    Money kwota;
    QDate dataWymagalnosci;
    int lcid = 1045; // -1 when no currency was chosen
    qint64 idtranszy = 0;
    std::optional<int> idwez;
};

// The charge service: the only way the client writes `obciazenia`.
//
// The clerk's operations (Dodaj, Usun, Rozbij, ...) each run in one
// transaction with their history line, act only on a charge that is still
// unsettled and still the given student's (another workstation may have
// settled or removed it since the list was read), and recalculate the
// student after the commit. They return the Polish refusal or failure, or an
// empty string when done; a refused operation writes nothing, and a database
// failure is written to errorLog.
//
// Settling and releasing (UstawObciazenie, UstawDlaWplaty) belong to a
// payment: they run inside the payment's own transaction, write no history
// and recalculate nothing; the payment does both once for its whole work.
class TObciazenia {
public:
    using AfterChange = std::function<void(qint64 studentId)>;

    // `afterChange` runs after every committed change of a student's charges
    // (the client passes its recalculation).
    TObciazenia(Database& db, QString who, AfterChange afterChange = {});
    // The client's: its main connection, its user and the per-student recalculation hook.
    explicit TObciazenia(TdaneDB& data);

    // --- used by payments, inside their transaction; throw DbError ---

    // Settles (`flaga` true) the unsettled charge `ido` of the student with
    // payment `idw`, or releases (`flaga` false) a settled one. Returns
    // whether a row changed: false when the charge is not the student's, does
    // not exist, or was settled (released) meanwhile; the caller then rolls
    // back its whole work, so that two payments never take one charge.
    bool UstawObciazenie(qint64 ido, qint64 idw, bool flaga, qint64 idstudenta);
    // Every charge of the student settled by payment `idw`: `Zaplacone` :=
    // `flaga`, `IDW` := 0. Returns how many changed.
    int UstawDlaWplaty(qint64 idw, bool flaga, qint64 idstudenta);

    // Writes a charge inside the caller's transaction (generation, scholarship
    // settlement): no history and no recalculation, which the caller does
    // once for its whole work. Returns the new key; throws DbError with the
    // Polish refusal for a title, amount or date that cannot be stored.
    qint64 Wstaw(const NewCharge& charge);

    // -1.00 when the charge does not exist.
    Money GetKwota(qint64 ido);
    // 1045 when the charge does not exist.
    int Getlcid(qint64 ido);
    // "-1" when the charge does not exist.
    QString GetZaCo(qint64 ido);
    std::optional<ChargeRow> find(qint64 ido);

    // --- the clerk's operations ---

    // Writes the charge; `newId` receives its key. With `templateTitle` the
    // template of that title is also written (created or overwritten) from
    // the typed title, amount and currency, in the same transaction.
    QString Dodaj(const NewCharge& charge, qint64* newId = nullptr,
                  const std::optional<QString>& templateTitle = std::nullopt);
    QString Usun(qint64 ido, qint64 studentId);
    // Shift+"Usuń": every given charge that is still unsettled, all or none.
    // `deleted` receives how many were deleted; those settled meanwhile are
    // left and counted in the message.
    QString UsunWszystkie(const QList<qint64>& ids, qint64 studentId, int* deleted = nullptr);
    // Replaces the charge by two with the same title, due date and currency:
    // `first` and the rest. `newIds` receives the two keys.
    QString Rozbij(qint64 ido, qint64 studentId, const Money& first, QList<qint64>* newIds = nullptr);
    QString ZmienKwote(qint64 ido, qint64 studentId, const Money& kwota);
    // The in-place edit below a list: amount, title and due date at once.
    QString Zmien(qint64 ido, qint64 studentId, const Money& kwota, const QString& zaCo, const QDate& dataWymagalnosci);
    // Every unsettled tuition charge ("Czesne" in the title) of the student
    // moves to `day` of its month (the last day of a shorter month).
    // `changed` receives how many moved.
    QString ZmienDzien(qint64 studentId, int day, int* changed = nullptr, const std::function<void(int done, int total)>& progress = {});
    // The scholarship tranche covering the charge; 0 is "Wpłata własna".
    QString UstawTransze(qint64 ido, qint64 studentId, qint64 idtranszy);

    // The texts of the operations the system names.
    static inline const QString addFailed = QStringLiteral("Nie udało się dodać obciążenia. Proszę spróbwać ponownie");
    static inline const QString goneMessage =
        QStringLiteral("Obciążenie zostało w międzyczasie zapłacone albo usunięte na innym stanowisku. Lista zostanie odświeżona.");

private:
    QString failed(const QString& operation, const std::exception& e);
    // The charge if it is still unsettled and the student's.
    std::optional<ChargeRow> openCharge(qint64 ido, qint64 studentId);
    qint64 insert(const NewCharge& charge, bool dodano);
    void event(qint64 studentId, const QString& text);
    void changed(qint64 studentId);

    Database& db_;
    QString who_;
    AfterChange afterChange_;
};

// The columns of a ChargeRow, for "select " + chargeColumns + " from obciazenia ...".
extern const QString chargeColumns;
ChargeRow chargeFromRow(const Query& q);
