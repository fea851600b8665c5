/*
 * Keeps the single table of yearly interest-rate periods: it parses and formats percentages,
 * checks a period against the stored ones, stores or deletes rows, and feeds a three-column grid.
 * store reads the table inside its own transaction, may shorten the open period to the day before
 * the new one, and only then checks for overlaps, so the check and the write see the same rows.
 * Each successful store or remove raises a process-wide counter that edits() reports. store and
 * remove log database errors and return their message; list throws them.
 */
#include "core/ledger/rate_periods.h"

#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/ledger/no_interest_periods.h"
#include "core/util/money.h"

#include <QLocale>
#include <atomic>
#include <cmath>

namespace {
// Atomic because edits() may be read from any thread; raised only after a commit or a delete.
std::atomic<quint64> editCount{0};

QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}
}

std::optional<double> RatePeriods::parsePercent(const QString& text)
{
    // The same grammar as an amount: digits, one ',' or '.', four decimals.
    const std::optional<Money> value = Money::parse(text);
    if (!value || value->isNegative())
        return std::nullopt;
    // The percentage comes back as a plain number: Money's units divided by its scale.
    return double(value->units()) / double(Money::Scale);
}

QString RatePeriods::percentText(double percent)
{
    // Rounded to the nearest ten-thousandth first, so a double such as 11.249999 still gives
    // 112500 units and prints as 11,25.
    const qint64 units = std::llround(percent * 10000.0);
    QString text = Money::fromUnits(units).toDecimalString(4);
    // 11.2500 -> 11,25; 7.0000 -> 7,00
    while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) < text.size() - 3)
        text.chop(1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString RatePeriods::check(const QDate& od, const QDate& to, const QList<RatePeriodRow>& others, qint64 ignoreId)
{
    // The same two date rules as every other period of the ledger.
    if (QString refused = NoInterestPeriods::check(od, to); !refused.isEmpty())
        return refused;
    // Two inclusive ranges overlap when each starts no later than the other ends: 01.01–31.03 and
    // 31.03–30.06 clash on 31.03. Rows with an invalid date are skipped, and so is the row being
    // changed.
    for (const RatePeriodRow& r : others)
        if (r.idp != ignoreId && r.od.isValid() && r.to.isValid() && r.od <= to && od <= r.to)
            return QStringLiteral("Okres nakłada się na okres od %1 do %2 (%3%).")
                .arg(dayText(r.od), dayText(r.to), percentText(r.procent));
    return {};
}

std::optional<RatePeriodRow> RatePeriods::openPeriodEndedBy(const QDate& od, const QList<RatePeriodRow>& periods)
{
    // Finds the period with the latest start among those with both dates; on equal starts the
    // first one in the list is kept.
    const RatePeriodRow* last = nullptr;
    for (const RatePeriodRow& r : periods)
        if (r.od.isValid() && r.to.isValid() && (!last || r.od > last->od))
            last = &r;
    // The new start must fall strictly after the open period's first day, so that shortening it
    // never leaves an empty period. Example: open 05.03–31.12 with a new start of 14.12 gives an
    // end of 13.12. A new start of 05.03 gives nothing.
    if (!last || !od.isValid() || od <= last->od || od > last->to)
        return std::nullopt;
    return *last;
}

QString RatePeriods::endOpenPeriodQuestion(const RatePeriodRow& open, const QDate& newStart)
{
    return QStringLiteral("Zakończyć okres od %1 (%2%) dniem %3?")
        .arg(dayText(open.od), percentText(open.procent), dayText(newStart.addDays(-1)));
}

QList<RatePeriodRow> RatePeriods::list(Database& db)
{
    QList<RatePeriodRow> rows;
    Query q(db, QStringLiteral("select * from procenty order by idp"));
    q.exec();
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("idp")), q.date(QStringLiteral("od")), q.date(QStringLiteral("do")),
                     q.toDouble(QStringLiteral("procent"))});
    return rows;
}

QString RatePeriods::store(Database& db, RatePeriodRow& row, const QString& who, bool endOpenPeriod)
{
    try {
        // Read and decided inside the transaction: another workstation may
        // have entered a period since the dialog was opened.
        Transaction tx(db);
        QList<RatePeriodRow> periods = list(db);
        std::optional<RatePeriodRow> ended;
        // Only a new row (idp 0) may end the open period; changing an existing row never does.
        if (endOpenPeriod && row.idp == 0)
            ended = openPeriodEndedBy(row.od, periods);
        if (ended) {
            // The in-memory copy is shortened too, so check below sees the new end and does not
            // report the overlap that is being removed.
            for (RatePeriodRow& r : periods)
                if (r.idp == ended->idp)
                    r.to = row.od.addDays(-1);
            db.exec(QStringLiteral("update procenty set do= :do where idp= :id"),
                    {{QStringLiteral("do"), row.od.addDays(-1)}, {QStringLiteral("id"), ended->idp}});
        }
        const QString refused = check(row.od, row.to, periods, row.idp);
        // A refusal returns before tx.commit(), so the shortened end is not committed either.
        if (!refused.isEmpty())
            return refused;
        const SqlParams params = {{QStringLiteral("od"), row.od}, {QStringLiteral("do"), row.to},
                                  {QStringLiteral("p"), row.procent}, {QStringLiteral("id"), row.idp}};
        if (row.idp == 0) {
            Query insert(db, db.dialect().returningKey(QStringLiteral("insert into procenty (od, do, procent) values (:od, :do, :p)"), QStringLiteral("idp")));
            insert.bind(params).exec();
            // returningKey shapes the insert for the database's dialect so that insertedKey yields
            // the new idp, which goes back into the caller's row.
            row.idp = insert.insertedKey();
        } else {
            db.exec(QStringLiteral("update procenty set od= :od, do= :do, procent= :p where idp= :id"), params);
        }
        tx.commit();
        ++editCount;
        return {};
    } catch (const DbError& e) {
        SaveErrorLog(db, e.fullText(), QStringLiteral("DbError"), who);
        return e.message();
    }
}

QString RatePeriods::remove(Database& db, qint64 idp, const QString& who)
{
    try {
        // Deleting an idp that does not exist still counts as an edit and returns an empty string.
        db.exec(QStringLiteral("delete from procenty where idp= :id"), {{QStringLiteral("id"), idp}});
        ++editCount;
        return {};
    } catch (const DbError& e) {
        SaveErrorLog(db, e.fullText(), QStringLiteral("DbError"), who);
        return e.message();
    }
}

quint64 RatePeriods::edits()
{
    return editCount.load();
}

RatePeriodsModel::RatePeriodsModel(Database& db, QObject* parent) : QAbstractTableModel(parent), db_(db)
{
}

bool RatePeriodsModel::reload()
{
    // The table is read into a separate list first, so a failed read leaves the old rows and the
    // view untouched.
    QList<RatePeriodRow> fresh;
    try {
        fresh = RatePeriods::list(db_);
    } catch (const DbError&) {
        return false;
    }
    beginResetModel();
    rows_ = std::move(fresh);
    endResetModel();
    return true;
}

const RatePeriodRow* RatePeriodsModel::row(int index) const
{
    return index >= 0 && index < rows_.size() ? &rows_[index] : nullptr;
}

int RatePeriodsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int RatePeriodsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant RatePeriodsModel::data(const QModelIndex& index, int role) const
{
    const RatePeriodRow* r = row(index.row());
    if (!r)
        return {};
    // Only the percent column is right-aligned; the date columns use the default alignment.
    if (role == Qt::TextAlignmentRole)
        return index.column() == 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return dayText(r->od);
    case 1:
        return dayText(r->to);
    default:
        return RatePeriods::percentText(r->procent);
    }
}

QVariant RatePeriodsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const titles[] = {"Od", "Do", "Procent"};
    return section >= 0 && section < 3 ? QString::fromUtf8(titles[section]) : QVariant();
}
