#include "core/ledger/recalculation_service.h"

#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/util/clock.h"

#include <unordered_map>
#include <unordered_set>

namespace {
enum QueryKind { StudentsByKey, Charges, Payments, CorrectedPayments, NoInterest };

// Whole days arrive from SQLite as "YYYY-MM-DD HH:MM:SS" text; reading those
// digits directly keeps a walk over millions of rows cheap. Anything else
// goes the dialect's way.
QDate readDay(const Query& q, int column, const Dialect& dialect)
{
    const QVariant v = q.value(column);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        auto digits = [&s](int from, int count) {
            int n = 0;
            for (int i = from; i < from + count; ++i) {
                const ushort c = s[i].unicode();
                if (c < '0' || c > '9')
                    return -1;
                n = n * 10 + (c - '0');
            }
            return n;
        };
        if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')) {
            const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
            if (y >= 0 && m >= 0 && d >= 0)
                return QDate(y, m, d);
        }
    }
    return dialect.dateFromDb(v);
}

QString groupSql(int kind, int size)
{
    const QString ids = Dialect::inList(QStringLiteral("s"), size);
    switch (kind) {
    case StudentsByKey:
        return QStringLiteral("select ID, od, ileu from studenci where ID in (%1)").arg(ids);
    // The titles are sorted out by chargeUse / paymentUse, the same rule as
    // "zaco not like '%Odsetki%' and zaco not like '%*%'": a LIKE per row
    // costs more than reading the title.
    case Charges:
        return QStringLiteral("select IDStudenta, Kwota, DataWymagalnosci, ZaCo from obciazenia where IDStudenta in (%1) "
                              "and ((idtranszy is null)or(idtranszy=0))")
            .arg(ids);
    case Payments:
        return QStringLiteral("select IDStudenta, Kwota, DataZaplaty, ZaCo, IDW from wplaty where IDStudenta in (%1) "
                              "and ((idtranszy is null)or(idtranszy=0))")
            .arg(ids);
    case CorrectedPayments:
        // Payments with an "NK" document; there are few, so start from them.
        return QStringLiteral("select IDWplaty from faktury where status='NK' and IDWplaty in "
                              "(select IDW from wplaty where IDStudenta in (%1))")
            .arg(ids);
    default:
        return QStringLiteral("select * from nieodsetki where id in (%1)").arg(ids);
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

void BalanceRecalculation::loadRates()
{
    if (ratesLoaded_)
        return;
    Query q(db_, QStringLiteral("select * from procenty order by idp"));
    q.exec();
    rates_.clear();
    while (q.next())
        rates_.push_back({{q.date(QStringLiteral("od")), q.date(QStringLiteral("do"))},
                          rateFromPercent(q.toDouble(QStringLiteral("procent")))});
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
        std::unordered_map<qint64, StudentLedger> ledgers;
        ledgers.reserve(students.size());
        QList<qint64> ids;
        for (const Student& s : students) {
            ids.append(s.id);
            StudentLedger& l = ledgers[s.id];
            l.accrueInterest = s.accrue;
            l.writtenOff = s.writtenOff;
        }
        const Dialect& dialect = db_.dialect();
        Query& charges = groupQuery(Charges, int(ids.size()));
        charges.bindList(QStringLiteral("s"), ids).exec();
        while (charges.next()) {
            const QVariant title = charges.value(3);
            if (chargeUse(title.toString(), title.isNull(), 0) == LedgerUse::Counted)
                ledgers[charges.value(0).toLongLong()].charges.push_back({readDay(charges, 2, dialect), charges.money(1)});
        }
        std::unordered_set<qint64> corrected;
        Query& nk = groupQuery(CorrectedPayments, int(ids.size()));
        nk.bindList(QStringLiteral("s"), ids).exec();
        while (nk.next())
            corrected.insert(nk.value(0).toLongLong());
        Query& payments = groupQuery(Payments, int(ids.size()));
        payments.bindList(QStringLiteral("s"), ids).exec();
        while (payments.next()) {
            const QVariant title = payments.value(3);
            const LedgerUse use = paymentUse(title.toString(), title.isNull(), 0);
            StudentLedger& l = ledgers[payments.value(0).toLongLong()];
            if (use == LedgerUse::Counted)
                l.payments.push_back({readDay(payments, 2, dialect), payments.money(1)});
            else if (use == LedgerUse::Interest && !corrected.count(payments.value(4).toLongLong()))
                l.interestPayments.push_back(payments.money(1));
        }
        Query& free = groupQuery(NoInterest, int(ids.size()));
        free.bindList(QStringLiteral("s"), ids).exec();
        while (free.next())
            ledgers[free.toInt64(QStringLiteral("id"))].noInterest.push_back(
                {free.date(QStringLiteral("od")), free.date(QStringLiteral("do"))});

        const QDate today = Clock::today();
        calendar_.refresh();
        for (std::size_t i = 0; i < students.size(); ++i) {
            try {
                figures[i] = recalculateLedger(ledgers[students[i].id], rates_, calendar_, today);
            } catch (const std::exception& e) {
                logError(QStringLiteral("Przeliczenie salda studenta %1: %2").arg(students[i].id).arg(QString::fromUtf8(e.what())),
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
    const QString sql = QStringLiteral("update studenci set Saldo= :s, odsetki= :o, DataSalda= :d where ID= :id");
    const QDateTime now = Clock::now();
    auto write = [&](Query& update, std::size_t i) {
        update.bind({{QStringLiteral("s"), figures[i]->saldo},
                     {QStringLiteral("o"), figures[i]->odsetki},
                     {QStringLiteral("d"), now},
                     {QStringLiteral("id"), students[i].id}})
            .exec();
    };
    try {
        Query update(db_, sql);
        Transaction tx(db_);
        for (std::size_t i = 0; i < students.size(); ++i)
            if (figures[i])
                write(update, i);
        tx.commit();
        return;
    } catch (const DbError&) {
        // One bad row must not cost the group: store them one by one below.
    }
    for (std::size_t i = 0; i < students.size(); ++i) {
        if (!figures[i])
            continue;
        try {
            Query update(db_, sql);
            write(update, i);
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
        }
        const auto figures = runGroup(students, true);
        for (std::size_t i = 0; i < students.size(); ++i)
            if (figures[i]) {
                ++count;
                if (stored)
                    stored(students[i].id, *figures[i]);
            }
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
    qint64 last = std::numeric_limits<qint64>::min();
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
        const auto figures = runGroup(students, true);
        for (std::size_t i = 0; i < students.size(); ++i)
            if (figures[i]) {
                ++count;
                if (stored)
                    stored(students[i].id, *figures[i]);
            }
        done += int(students.size());
        if (progress)
            progress(std::min(done, total), total);
    }
    return count;
}
