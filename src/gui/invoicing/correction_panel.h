#pragma once

#include <QGroupBox>

class Database;
class DateEdit;
class QLabel;

// "Korekta/Uznanie" of the payment view: the selected payment's correction
// (shown only while it has one). A date chosen in "Data wystawienia:" is
// stored at once; a date in another year takes a number of that year's
// series.
class CorrectionPanel : public QGroupBox {
    Q_OBJECT
public:
    CorrectionPanel(Database& db, QString who, QWidget* parent = nullptr);

    void setPayment(qint64 idw);
    void dateChosen();

    DateEdit* dataWystawienia = nullptr;
    QLabel* dataZaplaty = nullptr;
    QLabel* podstawa = nullptr;
    QLabel* sposob = nullptr;
    QLabel* uwagi = nullptr;
    QLabel* kwota = nullptr;

Q_SIGNALS:
    // The correction's number or date changed: the payment's caption follows.
    void changed(qint64 idw);

private:
    Database& db_;
    QString who_;
    qint64 idw_ = 0;
    bool filling_ = false;
};
