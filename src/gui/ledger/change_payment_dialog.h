#pragma once

#include "core/ledger/payment_change.h"

#include <QDialog>
#include <functional>

class Database;
class DateEdit;
class NumberCheckField;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// "Modyfikacja płatnosci": the payment, its document and, for corrections and
// credit notes, the correction's details. OK stores everything in one
// transaction; a number that changed is checked as it is typed and again
// when stored.
class Tfrmzmienplatnosc : public QDialog {
    Q_OBJECT
public:
    Tfrmzmienplatnosc(Database& db, const QString& who, const PaymentForChange& payment, bool operatorMode, QWidget* parent = nullptr);

    // The payment as the fields hold it (no value while an amount does not parse).
    std::optional<PaymentEdit> edited() const;
    void accept() override;

    QLineEdit* kwotaEdit() const { return kwota_; }
    QComboBox* sposobBox() const { return sposob_; }
    DateEdit* dataEdit() const { return data_; }
    QComboBox* trancheBox() const { return tranche_; }
    QLineEdit* tytulEdit() const { return tytul_; }
    QGroupBox* documentGroup() const { return documentGroup_; }
    QLineEdit* numerEdit() const { return numer_; }
    QLabel* numerWarning() const { return warning_; }
    DateEdit* wystawionaEdit() const { return wystawiona_; }
    QLineEdit* kontoEdit() const { return konto_; }
    QCheckBox* termBox() const { return withTerm_; }
    QSpinBox* termDays() const { return days_; }
    QTreeWidget* chargeGrid() const { return charges_; }
    // "Zmień" beside the charges: the selected charge's own invoice title.
    QPushButton* zmienTytulButton() const { return zmienTytul_; }
    void zmienTytul();
    // How the title dialog runs; tests answer it.
    std::function<int(QDialog&)> runDialog;
    // "Zmień" of a correction: the selected charge's corrected quantity and
    // amount ("Tytuł na fakturze"), stored at once with the correction's total.
    QPushButton* zmienKorekteButton() const { return zmienKorekte_; }
    void zmienKorekte();
    QGroupBox* correctionGroup() const { return correctionGroup_; }
    QLineEdit* korektaNumerEdit() const { return korektaNumer_; }
    QLineEdit* podstawaEdit() const { return podstawa_; }
    QLineEdit* uwagiEdit() const { return uwagi_; }
    QPushButton* okButton() const { return ok_; }

private:
    void refreshState();

    Database& db_;
    QString who_;
    PaymentForChange payment_;
    bool operatorMode_;
    QLineEdit* kwota_;
    QComboBox* sposob_;
    DateEdit* data_;
    QComboBox* tranche_;
    QLineEdit* tytul_;
    QGroupBox* documentGroup_;
    QLineEdit* numer_;
    QLabel* suffix_;
    QLabel* warning_;
    DateEdit* wystawiona_;
    QLineEdit* konto_;
    QCheckBox* withTerm_;
    QSpinBox* days_;
    QTreeWidget* charges_;
    QPushButton* zmienTytul_;
    QGroupBox* correctionGroup_;
    QLineEdit* korektaNumer_ = nullptr;
    QPushButton* zmienKorekte_ = nullptr;
    QLabel* korektaWarning_ = nullptr;
    DateEdit* korektaData_ = nullptr;
    QLineEdit* podstawa_;
    DateEdit* wyplata_;
    QLineEdit* korektaSposob_;
    QLineEdit* uwagi_;
    NumberCheckField* baseCheck_ = nullptr;
    NumberCheckField* correctionCheck_ = nullptr;
    QPushButton* ok_;
};
