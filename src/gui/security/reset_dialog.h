#pragma once

#include <QDialog>
#include <memory>

class Database;
class PasswordReset;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Reset hasła": a code by text message, then the account reset. It has its
// own connection, as the login has.
class TfrmReset : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReset(QWidget* parent = nullptr);
    // For tests: work on this database instead of opening one.
    TfrmReset(Database& db, QWidget* parent = nullptr);
    ~TfrmReset() override;

    QGroupBox* krok1 = nullptr;
    QGroupBox* krok2 = nullptr;
    QLineEdit* login = nullptr;
    QLineEdit* kod = nullptr;
    QPushButton* wyslij = nullptr;
    QPushButton* resetuj = nullptr;

    void sendCode();
    void resetAccount();

private:
    void build();
    std::unique_ptr<Database> own_;
    std::unique_ptr<PasswordReset> reset_;
};
