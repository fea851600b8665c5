#include "core/ledger/recalculation_service.h"

#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/ledger/rate_periods.h"
#include "core/util/clock.h"

#include <algorithm>
#include <limits>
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

enum QueryKind { StudentsByKey, Charges, Payments, CorrectedPayments, NoInterest };

QString groupSql(int kind, int size)
{
    const QString ids = Dialect::inList(QStringLiteral("s"), size);
    switch (kind) {
    case StudentsByKey:
        return QStringLiteral("select ID, od, ileu from studenci where ID in (%1)").arg(ids);
    // The titles are sorted out by chargeUse / paymentUse, the same rule as
    // "zaco not like '%Odsetki%' and zaco not like '%*%'": a LIKE per row
    // costs more than reading the title. The columns read are those of the
    // indexes obciazenia_konto and wplaty_konto: the tables stay unread.
    case Charges:
        return QStringLiteral("select IDStudenta, Kwota, DataWymagalnosci, ZaCo from obciazenia where IDStudenta in (%1) "
                              "and ((idtranszy is null)or(idtranszy=0)) order by IDStudenta")
            .arg(ids);
    case Payments:
        return QStringLiteral("select IDStudenta, Kwota, DataZaplaty, ZaCo, IDW from wplaty where IDStudenta in (%1) "
                              "and ((idtranszy is null)or(idtranszy=0)) order by IDStudenta")
            .arg(ids);
    case CorrectedPayments:
        // Payments with an "NK" document; there are few, so start from them.
        return QStringLiteral("select IDWplaty from faktury where status='NK' and IDWplaty in "
                              "(select IDW from wplaty where IDStudenta in (%1))")
            .arg(ids);
    default:
        return QStringLiteral("select id, od, do from nieodsetki where id in (%1) order by id").arg(ids);
    }
}
}

BalanceRecalculation::BalanceRecalculation(Database& db, QString who, WorkingDays& calendar)
    : db_(db), who_(std::move(who)), calendar_(calendar)
{
}

BalanceRecalculation::~BalanceRecalculation() = default;

void BalanceRecalculation::logError(const QString& message, const QString& className)
{
    SaveErrorLog(db_, message, className, who_);
}

Query& BalanceRecalculation::groupQuery(int kind, int size)
{
    auto& slot = queries_[{kind, size}];
    if (!slot)
        slot = std::make_unique<Query>(db_, groupSql(kind, size));
    return *slot;
}

LedgerRows& BalanceRecalculation::rows(int kind, int size)
{
    auto& slot = rows_[{kind, size}];
    if (!slot)
        slot = LedgerRows::prepare(db_, groupSql(kind, size));
    return *slot;
}

void BalanceRecalculation::loadRates()
{
    if (ratesLoaded_)
        return;
    rates_.clear();
    for (const RatePeriodRow& r : RatePeriods::list(db_))
        rates_.push_back({{r.od, r.to}, rateFromPercent(r.procent)});
    ratesLoaded_ = true;
}

std::vector<BalanceRecalculation::Student> BalanceRecalculation::readStudents(Query& q)
{
    std::vector<Student> result;
    while (q.next()) {
        Student s;
        s.id = q.value(0).toLongLong();
        if (!q.value(1).isNull())
            s.accrue = q.flag(QStringLiteral("od"));
        s.writtenOff = q.optionalMoney(QStringLiteral("ileu"));
        result.push_back(s);
    }
    return result;
}

std::vector<std::optional<Recalculated>> BalanceRecalculation::runGroup(const std::vector<Student>& students, bool store)
{
    std::vector<std::optional<Recalculated>> figures(students.size());
    if (students.empty())
        return figures;
    try {
        loadRates();
        QList<qint64> ids;
        for (const Student& s : students)
            ids.append(s.id);
        // Flat lists ordered by student, kept between groups: no allocation
        // per student, and each student's rows are one range.
        buffers_.clear();
        LedgerRows& charges = rows(Charges, int(ids.size()));
        charges.exec(ids);
        while (charges.next())
            if (chargeUse(charges.utf8(3), charges.isNull(3), 0) == LedgerUse::Counted)
                buffers_.charges.push_back({charges.integer(0), {charges.day(2), charges.money(1)}});
        std::unordered_set<qint64> corrected;
        LedgerRows& nk = rows(CorrectedPayments, int(ids.size()));
        nk.exec(ids);
        while (nk.next())
            corrected.insert(nk.integer(0));
        LedgerRows& payments = rows(Payments, int(ids.size()));
        payments.exec(ids);
        while (payments.next()) {
            const LedgerUse use = paymentUse(payments.utf8(3), payments.isNull(3), 0);
            if (use == LedgerUse::Counted)
                buffers_.payments.push_back({payments.integer(0), {payments.day(2), payments.money(1)}});
            else if (use == LedgerUse::Interest && !corrected.count(payments.integer(4)))
                buffers_.interest.push_back({payments.integer(0), payments.money(1)});
        }
        LedgerRows& free = rows(NoInterest, int(ids.size()));
        free.exec(ids);
        while (free.next())
            buffers_.noInterest.push_back({free.integer(0), {free.day(1), free.day(2)}});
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
                logError(QStringLiteral("Przeliczenie salda studenta %1: %2").arg(id).arg(QString::fromUtf8(e.what())),
                         QStringLiteral("overflow"));
            }
        }
    } catch (const DbError& e) {
        QStringList keys;
        for (const Student& s : students)
            keys << QString::number(s.id);
        logError(QStringLiteral("Przeliczenie salda (studenci %1): %2").arg(keys.join(QLatin1Char(',')), e.fullText()),
                 QStringLiteral("DbError"));
        return std::vector<std::optional<Recalculated>>(students.size());
    }
    if (store)
        storeGroup(students, figures);
    return figures;
}

void BalanceRecalculation::storeGroup(const std::vector<Student>& students, std::vector<std::optional<Recalculated>>& figures)
{
    const QDateTime now = Clock::now();
    std::unique_ptr<Transaction> tx;
    try {
        if (!writer_)
            writer_ = BalanceWriter::prepare(db_);
        tx = std::make_unique<Transaction>(db_);
    } catch (const DbError& e) {
        // Most often another process holding the file past the busy timeout:
        // row by row would only wait as long again for every student.
        QStringList keys;
        for (std::size_t i = 0; i < students.size(); ++i)
            if (figures[i]) {
                keys << QString::number(students[i].id);
                figures[i].reset();
            }
        logError(QStringLiteral("Zapis salda (studenci %1): %2").arg(keys.join(QLatin1Char(',')), e.fullText()),
                 QStringLiteral("DbError"));
        return;
    }
    try {
        for (std::size_t i = 0; i < students.size(); ++i)
            if (figures[i])
                writer_->write(students[i].id, figures[i]->saldo, figures[i]->odsetki, now);
        tx->commit();
        return;
    } catch (const DbError&) {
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
            logError(QStringLiteral("Zapis salda studenta %1: %2").arg(students[i].id).arg(e.fullText()), QStringLiteral("DbError"));
            figures[i].reset();
        }
    }
}

std::optional<Recalculated> BalanceRecalculation::compute(qint64 studentId)
{
    std::vector<Student> students;
    try {
        Query& q = groupQuery(StudentsByKey, 1);
        q.bindList(QStringLiteral("s"), {studentId}).exec();
        students = readStudents(q);
    } catch (const DbError& e) {
        logError(QStringLiteral("Przeliczenie salda studenta %1: %2").arg(studentId).arg(e.fullText()), QStringLiteral("DbError"));
        return std::nullopt;
    }
    if (students.empty())
        return std::nullopt;
    return runGroup(students, false).front();
}

std::optional<Recalculated> BalanceRecalculation::recalculate(qint64 studentId)
{
    std::optional<Recalculated> result;
    recalculateStudents({studentId}, [&result](qint64, const Recalculated& r) { result = r; });
    return result;
}

int BalanceRecalculation::storeGroupAndReport(const std::vector<Student>& students, const Stored& stored)
{
    const auto figures = runGroup(students, true);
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

int BalanceRecalculation::recalculateStudents(const QList<qint64>& ids, const Stored& stored, const Progress& progress)
{
    int done = 0;
    int count = 0;
    for (qsizetype from = 0; from < ids.size(); from += GroupSize) {
        const QList<qint64> part = ids.mid(from, GroupSize);
        std::vector<Student> students;
        try {
            Query& q = groupQuery(StudentsByKey, int(part.size()));
            q.bindList(QStringLiteral("s"), part).exec();
            const std::vector<Student> found = readStudents(q);
            // Keep the order asked for.
            for (qint64 id : part)
                for (const Student& s : found)
                    if (s.id == id) {
                        students.push_back(s);
                        break;
                    }
        } catch (const DbError& e) {
            logError(QStringLiteral("Przeliczenie salda: %1").arg(e.fullText()), QStringLiteral("DbError"));
            failed_.insert(failed_.end(), part.begin(), part.end());
        }
        count += storeGroupAndReport(students, stored);
        done += int(part.size());
        if (progress)
            progress(done, int(ids.size()));
    }
    return count;
}

int BalanceRecalculation::recalculateActive(const Stored& stored, const Progress& progress)
{
    const int total = db_.scalar(QStringLiteral("select count(*) from studenci where status=0")).toInt();
    const Dialect& d = db_.dialect();
    // Keyset pages: no cursor stays open across the writes, on either database.
    Query page(db_, QStringLiteral("select ") + d.top(GroupSize) + QStringLiteral("ID, od, ileu from studenci where status=0 and ID> :last order by ID") + d.limit(GroupSize));
    // Keys are 32-bit on every database; PostgreSQL types the parameter as the column and refuses a wider start.
    qint64 last = std::numeric_limits<qint32>::min();
    int done = 0;
    int count = 0;
    if (progress)
        progress(0, total);
    for (;;) {
        page.bind(QStringLiteral("last"), last).exec();
        const std::vector<Student> students = readStudents(page);
        if (students.empty())
            break;
        last = students.back().id;
        count += storeGroupAndReport(students, stored);
        done += int(students.size());
        if (progress)
            progress(std::min(done, total), total);
    }
    return count;
}
