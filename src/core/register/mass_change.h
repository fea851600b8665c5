#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;

// A student status as `statusy` holds it: the key and its description.
struct StudentStatus {
    int code = 0;
    QString opis;
};
// "select * from statusy order by idstatusu": each entry carries its key, so
// that a table whose keys are not 0, 1, 2, ... is read right.
QList<StudentStatus> readStatuses(Database& db);

// What "Wykonaj" does to each ticked student.
struct MassChangeOptions {
    std::optional<int> status; // "Zmień status na:"
    bool settled = false;      // "Ustaw "Konto rozliczone""
    bool clearBalance = false; // "Wyczyść obciążenia i wpłaty": the balance becomes 0, nothing else
    bool any() const { return status.has_value() || settled || clearBalance; }
};

// The list of the mass change ("Masowe zmiany"): the students of one status
// whose surname holds the search text, each with a tick. Ticks are kept by
// student (`ck`) across rebuilds, so a student ticked, filtered out and shown
// again is still ticked.
class MassChangeList : public QAbstractListModel {
    Q_OBJECT
public:
    struct Item {
        qint64 id = 0;
        QString text; // Imie + " " + Nazwisko + " (" + NumerAlbumu + ")"
        qint64 kierunek = 0;
        qint64 specjalnosc = 0;
    };

    explicit MassChangeList(Database& db, QObject* parent = nullptr);

    // Reads the students of `status` whose surname contains `name` (the text
    // is bound, never part of the statement), by surname.
    void rebuild(int status, const QString& name);
    int status() const { return status_; }

    const QList<Item>& items() const { return items_; }
    bool isTicked(qint64 id) const { return ck_.contains(id); }
    void setTicked(qint64 id, bool ticked);
    // The ids of the ticked students (`ck`) and of the listed ones in list
    // order (`lid`), as text.
    QStringList ck() const;
    QStringList lid() const;

    // "Wykonaj": the ticked students of the status (the name filter does not
    // narrow it), in list order, all in one transaction; a student deleted
    // meanwhile is skipped. Each student changed is unticked. Returns how many
    // were changed; throws DbError and then nothing is changed.
    int execute(const MassChangeOptions& options, const std::function<void(int done, int total)>& progress = {});

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<Item> read(int status, const QString& name) const;

    Database& db_;
    int status_ = 0;
    QList<Item> items_;
    QSet<qint64> ck_;
};

// Why the change cannot be made (a status that `statusy` does not list), or
// empty.
QString massChangeRefusal(Database& db, const MassChangeOptions& options);

// The change itself, for the given students in the order given, in one
// transaction. Returns the number of students found and changed; throws
// DbError, with massChangeRefusal's message for a change it refuses.
int applyMassChange(Database& db, const QList<qint64>& ids, const MassChangeOptions& options,
                    const std::function<void(int done, int total)>& progress = {});
