#pragma once

#include <QDialog>
#include <QWidget>

class Database;
class InvoiceTitlesModel;
class QPushButton;
class QTableView;

// "Tytuły faktur": the printed titles of one specialisation's and field of
// study's instalments. Opening a pair adds the instalment titles that have
// no row yet; "Zmień" (or a double-click) edits the selected row.
class InvoiceTitlesPanel : public QWidget {
    Q_OBJECT
public:
    InvoiceTitlesPanel(Database& db, QWidget* parent = nullptr);

    // Shows the pair's rows; false (with the message shown) when the
    // database failed.
    bool showPair(const QString& nazwaSpec, const QString& nazwaKier);
    // No pair: the grid is empty and "Zmień" disabled.
    void clear();
    // "Zmień" on the selected row.
    void zmien();

    QTableView* grid() const { return grid_; }
    InvoiceTitlesModel* model() const { return model_; }

private:
    Database& db_;
    QString spec_, kier_;
    InvoiceTitlesModel* model_;
    QTableView* grid_;
    QPushButton* zmien_;
};

// "Tytuł obciążenia na fakturze": one row's charge title and printed title.
class InvoiceTitleRowDialog : public QDialog {
    Q_OBJECT
public:
    InvoiceTitleRowDialog(const QString& zaco, const QString& tytulFaktury, QWidget* parent = nullptr);
    QString tytulFaktury() const;

private:
    class QLineEdit* tytul_;
};
