#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Database;

// The printed titles of charges (`RatyZmiany`): per specialisation and field
// of study, the title a charge title is printed as on the invoice.
struct InvoiceTitleRow {
    qint64 idrz = 0;
    QString zaco;
    QString tytulFaktury;
    QString nazwaSpec;
    QString nazwaKier;
};

// Charge title -> printed title for one pair of names (the first row of a
// title wins). Throws DbError.
QMap<QString, QString> invoiceTitlesByCharge(Database& db, const QString& nazwaSpec, const QString& nazwaKier);

class InvoiceTitles {
public:
    explicit InvoiceTitles(Database& db) : db_(db) {}

    // The pair's rows, after adding an empty row for every instalment title
    // of the pair's tuition schemes that has none yet (one transaction, so
    // two workstations opening the page add each title once).
    QList<InvoiceTitleRow> rows(const QString& nazwaSpec, const QString& nazwaKier);
    // Stores the printed title of one row.
    void save(qint64 idrz, const QString& tytulFaktury);

    // Every distinct invoice title already given to a single charge.
    QStringList usedChargeTitles();
    // A single charge's own printed title (empty: printed by the rows above).
    void setChargeTitle(qint64 idObciazenia, const QString& tytulFaktura);
    struct ChargeTitles {
        QString zaco;
        QString tytulFaktura;
    };
    ChargeTitles chargeTitles(qint64 idObciazenia);

private:
    Database& db_;
};

// The rows of one pair as the "Tytuły faktur" grid shows them: the charge
// title and the printed title.
class InvoiceTitlesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(QList<InvoiceTitleRow> rows);
    const InvoiceTitleRow* row(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<InvoiceTitleRow> rows_;
};
