/*
 * Supports changing many students at once. readStatuses lists the statuses, and MassChangeList
 * shows the students of one status, filtered by surname, while keeping a set of ticked keys.
 * applyMassChange writes the chosen options to each ticked student in one transaction. The ticked
 * set is kept apart from the shown rows, so ticks survive a rebuild with another filter. execute
 * re-reads the whole status and applies only ticked keys still in it.
 */
#include "core/register/mass_change.h"

#include "core/data/database.h"
#include "core/data/transaction.h"

QList<StudentStatus> readStatuses(Database& db)
{
    Query q(db, QStringLiteral("select idstatusu, opis from statusy order by idstatusu"));
    q.exec();
    QList<StudentStatus> out;
    while (q.next())
        out.append({q.toInt(QStringLiteral("idstatusu")), q.text(QStringLiteral("opis"))});
    return out;
}

MassChangeList::MassChangeList(Database& db, QObject* parent) : QAbstractListModel(parent), db_(db)
{
}

QList<MassChangeList::Item> MassChangeList::read(int status, const QString& name) const
{
    // An empty search text matches every surname; the pattern is then left out.
    const QString nameCondition = name.isEmpty() ? QStringLiteral("Nazwisko is not null") : QStringLiteral("Nazwisko like :n escape '\\'");
    // Most of the register shares one status: the list is read in order from
    // an index holding every column it shows, never from the wide rows.
    Query q(db_, QStringLiteral("select ID, Imie, Nazwisko, NumerAlbumu, Kierunek, Specjalnosc from studenci")
                     + db_.dialect().useIndex(QStringLiteral("studenci_status_nazwisko")) + QStringLiteral(" where status= :s and ")
                     + nameCondition + QStringLiteral(" order by Nazwisko, Imie, NumerAlbumu"));
    q.bind(QStringLiteral("s"), status);
    if (!name.isEmpty())
        q.bind(QStringLiteral("n"), QLatin1Char('%') + Dialect::escapeLike(name) + QLatin1Char('%'));
    q.exec();
    QList<Item> out;
    // By position: the list of a status can be long, and a lookup by name per value is not free.
    QSqlQuery& rows = q.raw();
    const QString space = QStringLiteral(" ");
    while (rows.next())
        out.append({rows.value(0).toLongLong(),
                    rows.value(1).toString() + space + rows.value(2).toString() + QStringLiteral(" (") + rows.value(3).toString()
                        + QLatin1Char(')'),
                    rows.value(4).toLongLong(), rows.value(5).toLongLong()});
    return out;
}

void MassChangeList::rebuild(int status, const QString& name)
{
    // Read before beginResetModel, so a query that throws leaves the old rows and status in place.
    QList<Item> rows = read(status, name);
    beginResetModel();
    status_ = status;
    items_ = std::move(rows);
    endResetModel();
}

void MassChangeList::setTicked(qint64 id, bool ticked)
{
    // Ticking a key already ticked, or unticking one that is not, changes nothing and emits
    // nothing.
    if (ticked == ck_.contains(id))
        return;
    if (ticked)
        ck_.insert(id);
    else
        ck_.remove(id);
    // A key can be ticked while not shown under the current filter; then no row is signalled.
    for (int r = 0; r < items_.size(); ++r)
        if (items_[r].id == id)
            Q_EMIT dataChanged(index(r), index(r), {Qt::CheckStateRole});
}

QStringList MassChangeList::ck() const
{
    QList<qint64> ids = ck_.values();
    // Sorted so the keys come out ascending whatever the set's internal order.
    std::sort(ids.begin(), ids.end());
    QStringList out;
    for (qint64 id : ids)
        out << QString::number(id);
    return out;
}

QStringList MassChangeList::lid() const
{
    QStringList out;
    out.reserve(items_.size());
    for (const Item& i : items_)
        out << QString::number(i.id);
    return out;
}

int MassChangeList::execute(const MassChangeOptions& options, const std::function<void(int, int)>& progress)
{
    QList<qint64> ticked;
    // An empty name reads the whole status, so ticks made under earlier filters count. Students
    // who left the status since being ticked are skipped.
    for (const Item& i : read(status_, QString()))
        if (ck_.contains(i.id))
            ticked << i.id;
    const int changed = applyMassChange(db_, ticked, options, progress);
    // Only applied keys are unticked; a ticked key no longer in the status stays ticked.
    for (qint64 id : std::as_const(ticked))
        setTicked(id, false);
    return changed;
}

int MassChangeList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant MassChangeList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= items_.size())
        return {};
    const Item& item = items_[index.row()];
    if (role == Qt::DisplayRole)
        return item.text;
    if (role == Qt::CheckStateRole)
        return ck_.contains(item.id) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::UserRole)
        return item.id;
    return {};
}

bool MassChangeList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= items_.size())
        return false;
    // Any value other than Qt::Checked, partially checked included, unticks.
    setTicked(items_[index.row()].id, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags MassChangeList::flags(const QModelIndex& index) const
{
    // Every item, even outside the list, reports itself checkable on top of the base flags.
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

QString massChangeRefusal(Database& db, const MassChangeOptions& options)
{
    // A status key missing from statusy is refused before any update. The settled and clearBalance
    // options need no check.
    if (options.status
        && db.scalar(QStringLiteral("select count(*) from statusy where idstatusu= :s"), {{QStringLiteral("s"), *options.status}}).toLongLong()
            == 0)
        return QStringLiteral("Nieznany status studenta: %1 (statusy są w tabeli statusy).").arg(*options.status);
    return {};
}

int applyMassChange(Database& db, const QList<qint64>& ids, const MassChangeOptions& options,
                    const std::function<void(int, int)>& progress)
{
    // With no options or no keys, no transaction is opened and 0 is returned.
    if (!options.any() || ids.isEmpty())
        return 0;
    QStringList set;
    if (options.status)
        set << QStringLiteral("status= :s");
    if (options.settled)
        set << QStringLiteral("rozliczone=1");
    if (options.clearBalance)
        set << QStringLiteral("Saldo=0");
    Transaction tx(db);
    // The check runs inside the transaction; throwing here leaves tx uncommitted.
    if (const QString refused = massChangeRefusal(db, options); !refused.isEmpty())
        throw DbError(refused);
    Query update(db, QStringLiteral("update studenci set ") + set.join(QStringLiteral(", ")) + QStringLiteral(" where ID= :id"));
    int changed = 0;
    for (int i = 0; i < ids.size(); ++i) {
        if (options.status)
            update.bind(QStringLiteral("s"), *options.status);
        update.bind(QStringLiteral("id"), ids[i]).exec();
        // Counts only rows the update touched, so a student deleted meanwhile is not counted and
        // the result can be below ids.size().
        changed += update.numRowsAffected() > 0 ? 1 : 0;
        if (progress)
            progress(i + 1, int(ids.size()));
    }
    tx.commit();
    return changed;
}
