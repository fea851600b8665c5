/*
 * Maps charge titles to printed invoice titles for each pair of specialisation and field-of-study
 * names, using RatyZmiany rows. invoiceTitlesByCharge reads the mapping for printing.
 * InvoiceTitles::rows first adds an empty row for each instalment title that has none and then
 * lists the pair's rows, which InvoiceTitlesModel shows in two columns. The remaining methods read
 * or write single rows of RatyZmiany or obciazenia.
 */
#include "core/invoicing/invoice_titles.h"

#include "core/data/database.h"
#include "core/data/transaction.h"

namespace {
// Both readers share this query, and its order by idrz makes the oldest row of a pair come first.
const QString pairRows = QStringLiteral("select idrz, ZaCo, TytulFaktury, NazwaSpec, NazwaKier from RatyZmiany "
                                        "where NazwaSpec= :ns and NazwaKier= :nk order by idrz");
}

QMap<QString, QString> invoiceTitlesByCharge(Database& db, const QString& nazwaSpec, const QString& nazwaKier)
{
    QMap<QString, QString> titles;
    Query q(db, pairRows);
    q.bind({{QStringLiteral("ns"), nazwaSpec}, {QStringLiteral("nk"), nazwaKier}}).exec();
    while (q.next()) {
        const QString zaco = q.text(QStringLiteral("ZaCo"));
        // When one charge title has several rows, the first by idrz wins. An empty stored title is
        // kept here, and lineTitle then falls back to the charge title.
        if (!titles.contains(zaco))
            titles.insert(zaco, q.text(QStringLiteral("TytulFaktury")));
    }
    return titles;
}

QList<InvoiceTitleRow> InvoiceTitles::rows(const QString& nazwaSpec, const QString& nazwaKier)
{
    const SqlParams names = {{QStringLiteral("ns"), nazwaSpec}, {QStringLiteral("nk"), nazwaKier}};
    {
        Transaction t(db_);
        // The subquery takes its own copies of the two names under ns2 and nk2. Only non-null
        // instalment titles with no row for the pair are returned, each once.
        Query missing(db_, QStringLiteral("select distinct r.tytul from raty r where r.NazwaSpec= :ns and r.NazwaKier= :nk "
                                          "and r.tytul is not null and not exists (select 1 from RatyZmiany z where "
                                          "z.NazwaSpec= :ns2 and z.NazwaKier= :nk2 and z.ZaCo = r.tytul) order by r.tytul"));
        missing.bind(names).bind({{QStringLiteral("ns2"), nazwaSpec}, {QStringLiteral("nk2"), nazwaKier}}).exec();
        QStringList titles;
        while (missing.next())
            titles << missing.text(QStringLiteral("tytul"));
        // The titles are collected before any insert, so the select has been read in full before
        // the table changes. New rows start with an empty TytulFaktury.
        for (const QString& title : titles)
            db_.exec(QStringLiteral("insert into RatyZmiany (ZaCo, NazwaKier, NazwaSpec, TytulFaktury) values (:z, :nk, :ns, '')"),
                     {{QStringLiteral("z"), title}, {QStringLiteral("nk"), nazwaKier}, {QStringLiteral("ns"), nazwaSpec}});
        // The inserts are committed before the rows are read back, so the listing includes the new
        // rows.
        t.commit();
    }
    QList<InvoiceTitleRow> rows;
    Query q(db_, pairRows);
    q.bind(names).exec();
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("idrz")), q.text(QStringLiteral("ZaCo")), q.text(QStringLiteral("TytulFaktury")),
                     q.text(QStringLiteral("NazwaSpec")), q.text(QStringLiteral("NazwaKier"))});
    return rows;
}

void InvoiceTitles::save(qint64 idrz, const QString& tytulFaktury)
{
    db_.exec(QStringLiteral("update RatyZmiany set TytulFaktury= :t where idrz= :id"),
             {{QStringLiteral("t"), tytulFaktury}, {QStringLiteral("id"), idrz}});
}

// Nulls are excluded by the query and empty strings by the loop, so the list holds only titles
// with text.
QStringList InvoiceTitles::usedChargeTitles()
{
    QStringList titles;
    Query q(db_, QStringLiteral("select distinct TytulFaktura from obciazenia where TytulFaktura is not null order by TytulFaktura"));
    q.exec();
    while (q.next())
        if (!q.text(QStringLiteral("TytulFaktura")).isEmpty())
            titles << q.text(QStringLiteral("TytulFaktura"));
    return titles;
}

void InvoiceTitles::setChargeTitle(qint64 idObciazenia, const QString& tytulFaktura)
{
    db_.exec(QStringLiteral("update obciazenia set TytulFaktura= :t where IDObciazenia= :id"),
             {{QStringLiteral("t"), tytulFaktura}, {QStringLiteral("id"), idObciazenia}});
}

// A missing charge gives a default-constructed ChargeTitles.
InvoiceTitles::ChargeTitles InvoiceTitles::chargeTitles(qint64 idObciazenia)
{
    Query q(db_, QStringLiteral("select ZaCo, TytulFaktura from obciazenia where IDObciazenia= :id"));
    q.bind(QStringLiteral("id"), idObciazenia).exec();
    if (!q.next())
        return {};
    return {q.text(QStringLiteral("ZaCo")), q.text(QStringLiteral("TytulFaktura"))};
}

void InvoiceTitlesModel::setRows(QList<InvoiceTitleRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

const InvoiceTitleRow* InvoiceTitlesModel::row(int index) const
{
    // Returns null for any index outside the rows, and data() relies on this check before it
    // indexes rows_.
    return index >= 0 && index < rows_.size() ? &rows_[index] : nullptr;
}

int InvoiceTitlesModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat table: a valid parent has no rows or columns.
    return parent.isValid() ? 0 : int(rows_.size());
}

int InvoiceTitlesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant InvoiceTitlesModel::data(const QModelIndex& index, int role) const
{
    // Column 0 shows the charge title and any other column shows the invoice title. Roles other
    // than display give an empty QVariant.
    if (role != Qt::DisplayRole || !row(index.row()))
        return {};
    const InvoiceTitleRow& r = rows_[index.row()];
    return index.column() == 0 ? r.zaco : r.tytulFaktury;
}

QVariant InvoiceTitlesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    // Only horizontal display headers have text: section 0 gets the first heading and every other
    // section the second.
    return section == 0 ? QStringLiteral("Opis obciążenia") : QStringLiteral("Drukuj na fakturze jako");
}
