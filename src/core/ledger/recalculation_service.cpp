#include "core/ledger/recalculation_service.h"

#include "core/data/database.h"
#include "core/data/db_failure.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/ledger/rate_periods.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_set>
#include <vector>

namespace {
// Remembers the calendar's answers for one run: a register's due dates
// repeat, and each answer costs a look into the year's file copy. Every
// charge asks two or three times, so the answers sit in a flat table by day.
class RememberedDays : public WorkingDays {
public:
    explicit RememberedDays(WorkingDays& calendar) : calendar_(calendar) { calendar_.refresh(); }
    bool isHoliday(const QDate& day) override
    {
        const qint64 i = day.toJulianDay() - first;
        if (i < 0 || i >= qint64(known_.size()))
            return calendar_.isHoliday(day);
        if (known_[i] == Unknown)
            known_[i] = calendar_.isHoliday(day) ? Holiday : Working;
        return known_[i] == Holiday;
    }

private:
    enum Answer : char { Unknown, Working, Holiday };
    static constexpr qint64 first = 2415021; // 1900-01-01; later dates are remembered
    WorkingDays& calendar_;
    std::vector<Answer> known_ = std::vector<Answer>(80'000, Unknown);
};

// A group's rows are chosen by the list of its keys (:s0, :s1, ...) or, when
// its keys lie close together, by the range from the first to the last
// (:s0, :s1): one sweep of each index, as a scan of the table would read it,
// instead of a search for every student. Rows of students between them that
// are not in the group are passed over.
constexpr int ByRange = 0;
// Interest payments looked up for an "NK" document at a time.
constexpr int CorrectedChunk = 50;

enum QueryKind { Students, ActivePage, Charges, Payments, NoInterest, CorrectedPayments };

QString keys(const QString& column, int size)
{
    if (size == ByRange)
        return column + QStringLiteral(" between :s0 and :s1");
    return QStringLiteral("%1 in (%2)").arg(column, Dialect::inList(QStringLiteral("s"), size));
}

QString groupSql(const Dialect& d, int kind, int size)
{
    switch (kind) {
    case Students:
        // In key order, as a range's rows are passed over: a server's heap
        // gives them in whatever order its updates left them.
        return QStringLiteral("select ID, od, ileu from studenci where ") + keys(QStringLiteral("ID"), size) + QStringLiteral(" order by ID");
    case ActivePage:
        // Keyset pages: no cursor stays open across the writes, on either database.
        return QStringLiteral("select ") + d.top(size) + QStringLiteral("ID, od, ileu from studenci where status=0 and ID> :s0 order by ID")
            + d.limit(size);
    // The titles are sorted out by chargeUse / paymentUse, the same rule as
    // "zaco not like '%Odsetki%' and zaco not like '%*%'": a LIKE per row
    // costs more than reading the title. The columns read are those of the
    // indexes obciazenia_konto and wplaty_konto: the tables stay unread.
    case Charges:
        return QStringLiteral("select IDStudenta, Kwota, DataWymagalnosci, ZaCo from obciazenia where %1 "
                              "and ((idtranszy is null)or(idtranszy=0)) order by IDStudenta")
            .arg(keys(QStringLiteral("IDStudenta"), size));
    case Payments:
        return QStringLiteral("select IDStudenta, Kwota, DataZaplaty, ZaCo, IDW from wplaty where %1 "
                              "and ((idtranszy is null)or(idtranszy=0)) order by IDStudenta")
            .arg(keys(QStringLiteral("IDStudenta"), size));
    case NoInterest:
        return QStringLiteral("select id, od, do from nieodsetki where %1 order by id").arg(keys(QStringLiteral("id"), size));
    default:
        // Only interest payments ask, and they are few: start from them.
        return QStringLiteral("select IDWplaty from faktury where status='NK' and ") + keys(QStringLiteral("IDWplaty"), size);
    }
}

// How a group's rows are chosen: the group's keys in order, the statement's
// size (ByRange or the number of keys) and what it binds.
struct KeySelection {
    std::vector<qint64> sorted;
    int size = ByRange;
    QList<qint64> bound;

    template <typename Keys>
    explicit KeySelection(const Keys& keys) : sorted(keys.begin(), keys.end())
    {
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        if (sorted.empty())
            return;
        if (sorted.back() - sorted.front() < 4 * qint64(sorted.size())) {
            bound = {sorted.front(), sorted.back()};
        } else {
            size = int(sorted.size());
            bound = QList<qint64>(sorted.begin(), sorted.end());
        }
    }
};

// Rows come ordered by student; tells whether a row's student is one of the
// group's (ordered) keys, moving along with the rows.
class GroupMember {
public:
    explicit GroupMember(const std::vector<qint64>& sorted) : keys_(sorted) {}
    bool operator()(qint64 id)
    {
        while (next_ < keys_.size() && keys_[next_] < id)
            ++next_;
        return next_ < keys_.size() && keys_[next_] == id;
    }

private:
    const std::vector<qint64>& keys_;
    std::size_t next_ = 0;
};
}

BalanceRecalculation::BalanceRecalculation(Database& db, QString who, WorkingDays& calendar, int groupSize)
    : db_(db), who_(std::move(who)), calendar_(calendar), groupSize_(std::max(1, groupSize))
{
}

BalanceRecalculation::~BalanceRecalculation() = default;

void BalanceRecalculation::logError(const QString& message, const QString& className)
{
    SaveErrorLog(db_, message, className, who_);
}

LedgerRows& BalanceRecalculation::rows(int kind, int size)
{
    auto& slot = rows_[{kind, size}];
    if (!slot)
        slot = LedgerRows::prepare(db_, groupSql(db_.dialect(), kind, size));
    return *slot;
}

void BalanceRecalculation::fail(const Failed& failed, qint64 studentId, const QString& message, const QString& className)
{
    if (failed)
        failed(studentId, message, className);
    else
        logError(QStringLiteral("Przeliczenie salda studenta %1: %2").arg(studentId).arg(message), className);
}

void BalanceRecalculation::loadRates()
{
    // The periods are kept until they are edited: in this process (the rate
    // dialog stores through RatePeriods) or by another connection, which
    // moves the database's data version. An engine without that mark is
    // asked again on every run.
    QVariant version;
    const QString versionSql = db_.dialect().dataVersionSql();
    if (!versionSql.isEmpty()) {
        if (!dataVersion_)
            dataVersion_ = std::make_unique<Query>(db_, versionSql);
        if (dataVersion_->exec().next())
            version = dataVersion_->value(0);
        while (dataVersion_->next()) {
        }
    }
    const quint64 edits = RatePeriods::edits();
    if (ratesLoaded_ && version.isValid() && version == ratesVersion_ && edits == ratesEdits_)
        return;
    std::vector<RatePeriod> rates;
    for (const RatePeriodRow& r : RatePeriods::list(db_))
        rates.push_back({{r.od, r.to}, rateFromPercent(r.procent)});
    rates_ = RateTimeline(rates);
    ratesLoaded_ = true;
    ratesVersion_ = version;
    ratesEdits_ = edits;
}

std::vector<BalanceRecalculation::Student> BalanceRecalculation::readStudents(LedgerRows& rows, const std::vector<qint64>* only)
{
    std::vector<Student> result;
    std::optional<GroupMember> member;
    if (only)
        member.emplace(*only);
    while (rows.next()) {
        Student s;
        s.id = rows.integer(0);
        if (member && !(*member)(s.id))
            continue;
        if (!rows.isNull(1))
            s.accrue = rows.flag(1);
        if (!rows.isNull(2))
            s.writtenOff = rows.money(2);
        result.push_back(s);
    }
    return result;
}

std::vector<std::optional<Recalculated>> BalanceRecalculation::computeGroup(const std::vector<Student>& students, const Failed& failed)
{
    std::vector<std::optional<Recalculated>> figures(students.size());
    loadRates();
    std::vector<qint64> ids;
    for (const Student& s : students)
        ids.push_back(s.id);
    const KeySelection selection(ids);
    const std::vector<qint64>& sorted = selection.sorted;
    const int size = selection.size;
    const QList<qint64>& keys = selection.bound;

    // Flat lists ordered by student, kept between groups: no allocation
    // per student, and each student's rows are one range.
    buffers_.clear();
    LedgerRows& charges = rows(Charges, size);
    charges.exec(keys);
    for (GroupMember member(sorted); charges.next();)
        if (const qint64 id = charges.integer(0); member(id)) {
            const QByteArrayView title = charges.utf8(3);
            if (chargeUse(title, title.isNull(), 0) == LedgerUse::Counted)
                buffers_.charges.push_back({id, {charges.day(2), charges.money(1)}});
        }

    struct InterestPayment {
        qint64 student, idw;
        Money amount;
    };
    std::vector<InterestPayment> interest;
    LedgerRows& payments = rows(Payments, size);
    payments.exec(keys);
    for (GroupMember member(sorted); payments.next();) {
        const qint64 id = payments.integer(0);
        if (!member(id))
            continue;
        const QByteArrayView title = payments.utf8(3);
        const LedgerUse use = paymentUse(title, title.isNull(), 0);
        if (use == LedgerUse::Counted)
            buffers_.payments.push_back({id, {payments.day(2), payments.money(1)}});
        else if (use == LedgerUse::Interest)
            interest.push_back({id, payments.integer(4), payments.money(1)});
    }
    // An interest payment counts unless one of its documents is an "NK".
    std::unordered_set<qint64> corrected;
    for (std::size_t from = 0; from < interest.size(); from += CorrectedChunk) {
        QList<qint64> asked;
        for (std::size_t i = from; i < std::min(interest.size(), from + CorrectedChunk); ++i)
            asked.append(interest[i].idw);
        asked.resize(CorrectedChunk, 0); // no payment has key 0
        LedgerRows& nk = rows(CorrectedPayments, CorrectedChunk);
        nk.exec(asked);
        while (nk.next())
            corrected.insert(nk.integer(0));
    }
    for (const InterestPayment& p : interest)
        if (!corrected.count(p.idw))
            buffers_.interest.push_back({p.student, p.amount});

    LedgerRows& free = rows(NoInterest, size);
    free.exec(keys);
    for (GroupMember member(sorted); free.next();)
        if (const qint64 id = free.integer(0); member(id))
            buffers_.noInterest.push_back({id, {free.day(1), free.day(2)}});
    buffers_.sort();

    const QDate today = Clock::today();
    RememberedDays calendar(calendar_);
    StudentLedger ledger;
    for (std::size_t i = 0; i < students.size(); ++i) {
        const qint64 id = students[i].id;
        ledger.accrueInterest = students[i].accrue;
        ledger.writtenOff = students[i].writtenOff;
        GroupRows::take(buffers_.charges, id, ledger.charges);
        GroupRows::take(buffers_.payments, id, ledger.payments);
        GroupRows::take(buffers_.interest, id, ledger.interestPayments);
        GroupRows::take(buffers_.noInterest, id, ledger.noInterest);
        try {
            figures[i] = recalculateLedger(ledger, rates_, calendar, today);
        } catch (const std::exception& e) {
            fail(failed, id, QString::fromUtf8(e.what()), QStringLiteral("overflow"));
        }
    }
    return figures;
}

std::vector<std::optional<Recalculated>> BalanceRecalculation::runGroup(const std::vector<Student>& students, bool store, const Failed& failed)
{
    if (students.empty())
        return {};
    std::vector<std::optional<Recalculated>> figures;
    try {
        figures = computeGroup(students, failed);
    } catch (const DbError& e) {
        if (environmentFailure(db_, e))
            throw; // every student alone would meet it again
        if (students.size() == 1) {
            fail(failed, students.front().id, e.fullText(), QStringLiteral("DbError"));
            return std::vector<std::optional<Recalculated>>(1);
        }
        // Whatever broke the group, each student is tried alone: the others
        // are stored, and a failure names its own student.
        figures.clear();
        for (const Student& s : students)
            figures.push_back(runGroup({s}, false, failed).front());
    }
    if (store)
        storeGroup(students, figures, failed);
    return figures;
}

void BalanceRecalculation::storeGroup(const std::vector<Student>& students, std::vector<std::optional<Recalculated>>& figures,
                                      const Failed& failed)
{
    const QDateTime now = Clock::now();
    std::unique_ptr<Transaction> tx;
    try {
        if (!writer_)
            writer_ = BalanceWriter::prepare(db_);
        tx = std::make_unique<Transaction>(db_);
    } catch (const DbError& e) {
        if (environmentFailure(db_, e))
            throw;
        // Most often another process holding the file past the busy timeout:
        // row by row would only wait as long again for every student.
        QStringList keys;
        for (std::size_t i = 0; i < students.size(); ++i)
            if (figures[i]) {
                keys << QString::number(students[i].id);
                figures[i].reset();
                if (failed)
                    failed(students[i].id, e.fullText(), QStringLiteral("DbError"));
            }
        if (!failed)
            logError(QStringLiteral("Zapis salda (studenci %1): %2").arg(keys.join(QLatin1Char(',')), e.fullText()),
                     QStringLiteral("DbError"));
        return;
    }
    try {
        std::vector<BalanceWriter::Figures> group;
        group.reserve(students.size());
        for (std::size_t i = 0; i < students.size(); ++i)
            if (figures[i])
                group.push_back({students[i].id, figures[i]->saldo, figures[i]->odsetki});
        writer_->writeGroup(group, now);
        tx->commit();
        return;
    } catch (const DbError& e) {
        if (environmentFailure(db_, e))
            throw;
        // One bad row must not cost the group: store them one by one below.
    }
    tx.reset();
    for (std::size_t i = 0; i < students.size(); ++i) {
        if (!figures[i])
            continue;
        try {
            if (!writer_)
                writer_ = BalanceWriter::prepare(db_);
            writer_->write(students[i].id, figures[i]->saldo, figures[i]->odsetki, now);
        } catch (const DbError& e) {
            if (failed)
                failed(students[i].id, e.fullText(), QStringLiteral("DbError"));
            else
                logError(QStringLiteral("Zapis salda studenta %1: %2").arg(students[i].id).arg(e.fullText()), QStringLiteral("DbError"));
            figures[i].reset();
        }
    }
}

std::optional<Recalculated> BalanceRecalculation::compute(qint64 studentId)
{
    std::vector<Student> students;
    try {
        LedgerRows& q = rows(Students, 1);
        q.exec({studentId});
        students = readStudents(q);
    } catch (const DbError& e) {
        logError(QStringLiteral("Przeliczenie salda studenta %1: %2").arg(studentId).arg(e.fullText()), QStringLiteral("DbError"));
        return std::nullopt;
    }
    if (students.empty())
        return std::nullopt;
    return runGroup(students, false, {}).front();
}

std::optional<Recalculated> BalanceRecalculation::storeWithin(qint64 studentId)
{
    LedgerRows& q = rows(Students, 1);
    q.exec({studentId});
    const std::vector<Student> students = readStudents(q);
    if (students.empty())
        return std::nullopt;
    const std::optional<Recalculated> figures = computeGroup(students, {}).front();
    if (!figures)
        return std::nullopt;
    if (!writer_)
        writer_ = BalanceWriter::prepare(db_);
    writer_->write(studentId, figures->saldo, figures->odsetki, Clock::now());
    return figures;
}

std::optional<Recalculated> BalanceRecalculation::recalculate(qint64 studentId)
{
    std::optional<Recalculated> result;
    recalculateStudents({studentId}, [&result](qint64, const Recalculated& r) { result = r; });
    return result;
}

int BalanceRecalculation::storeGroupAndReport(const std::vector<Student>& students, const Stored& stored, const Failed& failed)
{
    const auto figures = runGroup(students, true, failed);
    int count = 0;
    for (std::size_t i = 0; i < students.size(); ++i)
        if (figures[i]) {
            ++count;
            if (stored)
                stored(students[i].id, *figures[i]);
        } else {
            failed_.push_back(students[i].id);
        }
    return count;
}

bool BalanceRecalculation::stopAt(const DbError& e)
{
    const auto cause = environmentFailure(db_, e);
    if (!cause)
        return false;
    // errorLog is most likely out of reach too: the driver's text goes to the log file.
    stopCause_ = *cause;
    WriteLog(QStringLiteral("Przeliczanie sald przerwano: ") + e.fullText());
    return true;
}

int BalanceRecalculation::recalculateStudents(const QList<qint64>& ids, const Stored& stored, const Progress& progress,
                                              const Failed& failed)
{
    stopCause_.clear();
    int done = 0;
    int count = 0;
    for (qsizetype from = 0; from < ids.size(); from += groupSize_) {
        const QList<qint64> part = ids.mid(from, groupSize_);
        std::vector<Student> students;
        try {
            const KeySelection selection(part);
            LedgerRows& q = rows(Students, selection.size);
            q.exec(selection.bound);
            std::vector<Student> found = readStudents(q, selection.size == ByRange ? &selection.sorted : nullptr);
            std::sort(found.begin(), found.end(), [](const Student& a, const Student& b) { return a.id < b.id; });
            // Keep the order asked for.
            for (qint64 id : part) {
                const auto it = std::lower_bound(found.begin(), found.end(), id, [](const Student& s, qint64 key) { return s.id < key; });
                if (it != found.end() && it->id == id)
                    students.push_back(*it);
            }
        } catch (const DbError& e) {
            if (stopAt(e))
                break;
            failed_.insert(failed_.end(), part.begin(), part.end());
            if (failed)
                for (qint64 id : part)
                    failed(id, e.fullText(), QStringLiteral("DbError"));
            else
                logError(QStringLiteral("Przeliczenie salda: %1").arg(e.fullText()), QStringLiteral("DbError"));
        }
        try {
            count += storeGroupAndReport(students, stored, failed);
        } catch (const DbError& e) {
            if (!stopAt(e))
                throw;
            break;
        }
        done += int(part.size());
        if (progress)
            progress(done, int(ids.size()));
    }
    return count;
}

int BalanceRecalculation::recalculateActive(const Stored& stored, const Progress& progress, const Failed& failed)
{
    stopCause_.clear();
    int total = 0;
    LedgerRows* pages = nullptr;
    try {
        total = db_.scalar(QStringLiteral("select count(*) from studenci where status=0")).toInt();
        pages = &rows(ActivePage, groupSize_);
    } catch (const DbError& e) {
        if (!stopAt(e))
            throw;
        return 0;
    }
    LedgerRows& page = *pages;
    // Keys are 32-bit on every database; PostgreSQL types the parameter as the column and refuses a wider start.
    qint64 last = std::numeric_limits<qint32>::min();
    int done = 0;
    int count = 0;
    if (progress)
        progress(0, total);
    for (;;) {
        std::vector<Student> students;
        try {
            page.exec({last});
            students = readStudents(page);
            if (students.empty())
                break;
            last = students.back().id;
            count += storeGroupAndReport(students, stored, failed);
        } catch (const DbError& e) {
            if (!stopAt(e))
                throw;
            break;
        }
        done += int(students.size());
        if (progress)
            progress(std::min(done, total), total);
    }
    return count;
}
