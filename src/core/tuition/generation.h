#pragma once

#include "core/tuition/schemes.h"
#include "core/tuition/tuition_rules.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;
class BalanceRecalculation;

// The branch names the serial generation counts due dates by
// (solvarenta.ini, group [Czesne]).
struct TuitionBranches {
    QStringList countFromToday;
    QString promotion;
    QString summerEdition;
    static TuitionBranches fromSettings();
};

// What a generation for one student ended with.
struct GenerationResult {
    QString message;        // the Polish refusal or failure; empty when written
    int written = 0;        // charges written
    int deleted = 0;        // charges deleted first
    int keptSettled = 0;    // settled charges kept although deleting was asked
    bool ok() const { return message.isEmpty(); }
};

// "Nalicz" on the tuition page, taken at its start: what the page showed.
struct NaliczSnapshot {
    qint64 specialisation = 0;
    StandardNames names;
    QString code;
    TuitionRules::OpenTab tab = TuitionRules::OpenTab::None;
    // "Nalicz tylko wybraną ratę": the instalment selected in each grid, by
    // family and kind (standard kinds offset by 10); a grid without a
    // selection gives its first instalment.
    bool onlySelected = false;
    QHash<int, qint64> selected;
    static int gridKey(bool standard, int kind) { return (standard ? 10 : 0) + kind; }
};

struct NaliczCounts {
    int generated = 0, skipped = 0, failed = 0;
    QStringList messages; // one per student skipped for want of a scheme or failed
};

// Turns schemes into charges. Each student's charges are written in one
// transaction together with what is deleted first, the history and the
// currency, so a failure leaves the student as he was; whether he may be
// written is decided again inside it, so two workstations never write one
// student's charges twice.
class TNaliczanie {
public:
    TNaliczanie(Database& db, QString who, TuitionBranches branches = TuitionBranches::fromSettings());

    // Serial generation ("Nalicz obciążenia seryjne..."). `deleteUnpaid` is
    // asked, with the system's question, only when the student has unpaid
    // charges; it runs before the transaction so no lock waits on a user.
    using Ask = std::function<bool(const QString& question)>;
    GenerationResult Seryjne(qint64 studentId, const Ask& deleteUnpaid);

    // A new payment kind for the student ("Rodzaj płatności"): stored with
    // its history line, then the serial generation runs for it.
    GenerationResult ZmienRodzaj(qint64 studentId, int kind, const Ask& deleteUnpaid);

    // Incidental generation from scheme `idi`. `deleteCharges` as above;
    // settled charges are kept whatever the answer.
    GenerationResult Incydentalne(qint64 studentId, qint64 idi, const Ask& deleteCharges);

    // Told after each instalment one student's generation writes (done, total).
    void setInstalmentProgress(std::function<void(int done, int total)> progress) { instalmentProgress_ = std::move(progress); }

    // The "Nalicz" walk. `progress` is told after each student (done, total)
    // and may return false to stop; `recalc` recalculates the written students.
    using Progress = std::function<bool(int done, int total)>;
    NaliczCounts Nalicz(const NaliczSnapshot& snapshot, BalanceRecalculation* recalc, const Progress& progress = {});

    // The scheme the serial generation would use for the student, with the
    // code it was read for; what `tuition schemes` and `promo resolve` show.
    struct Chosen {
        Schemat rows;
        bool standard = false;
        QString code;
        int kind = 0;
    };
    std::optional<Chosen> schemeForStudent(qint64 studentId);

    static inline const QString noContractDate = QStringLiteral("Student nie ma ustawionej daty umowy. Nie mogę naliczyć obciążeń");
    static inline const QString noScheme = QStringLiteral("Brak schematu czesnego do naliczenia");
    static inline const QString changedMeanwhile = QStringLiteral(
        "Obciążenia studenta zmieniły się w międzyczasie na innym stanowisku. Nic nie zostało naliczone; sprawdź konto i spróbuj ponownie.");

private:
    struct Student;
    std::optional<Student> readStudent(qint64 id);
    Chosen choose(const Student& s, bool writeHistory);
    void history(qint64 studentId, const QString& text);
    QString failed(const std::exception& e);
    void storeLcid(const Student& s, int lcid);

    Database& db_;
    QString who_;
    TuitionBranches branches_;
    std::function<void(int, int)> instalmentProgress_;
};
