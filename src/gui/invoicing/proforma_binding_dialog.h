#pragma once

#include "core/invoicing/proforma.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;
class QTableWidget;

// "Przypisanie do istniejącej faktury": the student's invoice the pro-forma
// is bound to, and which line description each of its charges takes.
class TfrmProFak : public QDialog {
    Q_OBJECT
public:
    TfrmProFak(const ProFormaRow& proforma, const QList<BindableInvoice>& invoices, QWidget* parent = nullptr);

    qint64 chosenPayment() const;
    QStringList descriptions() const;

    QListWidget* listaFaktur = nullptr;
    QTableWidget* naFakturze = nullptr;
    QListWidget* naProformie = nullptr;
    QComboBox* wiazanie = nullptr;
    QPushButton* przypisz = nullptr;
    QPushButton* ok = nullptr;

    void invoiceChosen();
    void assign();

private:
    void refreshState();

    ProFormaRow proforma_;
    QList<BindableInvoice> invoices_;
    Money total_;
};
