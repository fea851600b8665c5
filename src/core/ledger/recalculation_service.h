#pragma once

#include "core/ledger/ledger_rows.h"
#include "core/ledger/recalculation.h"

#include <QList>
#include <algorithm>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class Database;
class DbError;
class Query;

// The rows of one group of students, each list ordered by student.
struct GroupRows {
    template <typename T>
    using Keyed = std::vector<std::pair<qint64, T>>;
    Keyed<LedgerCharge> charges;
    Keyed<LedgerPayment> payments;
    Keyed<Money> interest;
    Keyed<DayRange> noInterest;

    void clear()
    {
        charges.clear();
        payments.clear();
        interest.clear();
        noInterest.clear();
    }
    // The database sends them in order already; this only makes sure.
    void sort()
    {
        auto inOrder = [](auto& rows) {
            auto byStudent = [](const auto& a, const auto& b) { return a.first < b.first; };
            if (!std::is_sorted(rows.begin(), rows.end(), byStudent))
                std::stable_sort(rows.begin(), rows.end(), byStudent);
        };
        inOrder(charges);
        inOrder(payments);
        inOrder(interest);
        inOrder(noInterest);
    }
    // Copies one student's rows into `out`.
    template <typename T>
    static void take(const Keyed<T>& rows, qint64 id, std::vector<T>& out)
    {
        out.clear();
        auto it = std::lower_bound(rows.begin(), rows.end(), id, [](const auto& r, qint64 key) { return r.first < key; });
        for (; it != rows.end() && it->first == id; ++it)
            out.push_back(it->second);
    }
};

// Loads students' rows, recalculates them and stores `saldo`, `odsetki` and
// `DataSalda`. Students are taken in groups: one query per table for the
// whole group and one transaction for its results, so that a walk over the
// whole register costs little more than reading it, and never holds more
// than a group in memory. A failure to load or store is written to
// `errorLog` (or handed to the caller); the student then keeps the figures
// he had. One object serves many runs: its statements stay prepared and the
// rate periods stay read until someone edits them.
class BalanceRecalculation {
public:
    // Students read and stored together: every group is one commit (a
    // flush to disk), and its key list stays within what every engine binds.
    static constexpr int GroupSize = 1000;

    BalanceRecalculation(Database& db, QString who, WorkingDays& calendar, int groupSize = GroupSize);
    ~BalanceRecalculation();

    // Who is working, for errorLog rows.
    void setWho(const QString& who) { who_ = who; }

    // Recalculates and stores one student; no value when it failed.
    std::optional<Recalculated> recalculate(qint64 studentId);

    using Stored = std::function<void(qint64 studentId, const Recalculated& figures)>;
    using Progress = std::function<void(int done, int total)>;
    // A student that could not be loaded, computed or stored, and why. Given
    // one, the failures go to it instead of errorLog.
    using Failed = std::function<void(qint64 studentId, const QString& message, const QString& className)>;
    // Every student whose status is 0, in the order of their keys.
    // Returns how many were stored.
    int recalculateActive(const Stored& stored = {}, const Progress& progress = {}, const Failed& failed = {});
    // The given students (unknown keys are skipped), in the order given.
    int recalculateStudents(const QList<qint64>& ids, const Stored& stored = {}, const Progress& progress = {},
                            const Failed& failed = {});

    // Students this object was asked for and could not store (their cause is
    // in errorLog, or in the log file when errorLog could not be written).
    const std::vector<qint64>& failedStudents() const { return failed_; }

    // Recalculates and stores one student inside the caller's transaction,
    // so the figures commit or roll back with the change that moved them.
    // Throws DbError; no value for an unknown student or one whose figures
    // overflow (written to errorLog).
    std::optional<Recalculated> storeWithin(qint64 studentId);

    // Why the last walk stopped before its end: the connection lost, the
    // disk full (Polish, said once; the driver's text is in the log file).
    // Empty when it went through. The students after the stop are neither
    // stored nor among failedStudents().
    const QString& stopCause() const { return stopCause_; }

    // The figures without storing them (the account page, tests).
    std::optional<Recalculated> compute(qint64 studentId);

private:
    struct Student {
        qint64 id = 0;
        std::optional<bool> accrue;
        std::optional<Money> writtenOff;
    };
    // Loads and computes a group; stores unless `store` is false. Returns the
    // students' figures in the group's order (no value where it failed).
    std::vector<std::optional<Recalculated>> runGroup(const std::vector<Student>& students, bool store, const Failed& failed);
    // Reads and computes a group; throws DbError when its rows cannot be read.
    std::vector<std::optional<Recalculated>> computeGroup(const std::vector<Student>& students, const Failed& failed);
    // Stores a group and tells `stored` of each student stored; returns how many.
    int storeGroupAndReport(const std::vector<Student>& students, const Stored& stored, const Failed& failed);
    // The students the rows give; with `only` (ordered keys), only those.
    std::vector<Student> readStudents(LedgerRows& rows, const std::vector<qint64>* only = nullptr);
    void loadRates();
    void storeGroup(const std::vector<Student>& students, std::vector<std::optional<Recalculated>>& figures, const Failed& failed);
    void logError(const QString& message, const QString& className);
    // Ends a walk at a failure of the database's surroundings; false for any other.
    bool stopAt(const DbError& e);
    // One student's failure: to `failed` when given, to errorLog otherwise.
    void fail(const Failed& failed, qint64 studentId, const QString& message, const QString& className);
    // The statement of one kind for groups of `size` keys (0: a range of keys).
    LedgerRows& rows(int kind, int size);

    Database& db_;
    QString who_;
    WorkingDays& calendar_;
    int groupSize_;
    RateTimeline rates_;
    bool ratesLoaded_ = false;
    quint64 ratesEdits_ = 0;
    QVariant ratesVersion_;
    std::unique_ptr<Query> dataVersion_;
    std::map<std::pair<int, int>, std::unique_ptr<LedgerRows>> rows_;
    std::unique_ptr<BalanceWriter> writer_;
    GroupRows buffers_;
    std::vector<qint64> failed_;
    QString stopCause_;
};
