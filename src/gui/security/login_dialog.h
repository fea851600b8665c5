#pragma once

#include "core/security/new_security.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

class QLineEdit;
class QLabel;

// "Autoryzacja": user name and password. Enter in either field confirms.
class Tlogin : public QDialog {
    Q_OBJECT
public:
    Tlogin(const QString& shownName, const QColor& colour, QWidget* parent = nullptr);

    QLineEdit* user = nullptr;
    QLineEdit* password = nullptr;
    QLabel* dataLogowania = nullptr;

Q_SIGNALS:
    void resetRequested();
};

// The login's window side: the dialog, its message boxes, the forced
// password change and the reset link.
class LoginDialogFace : public LoginFace {
public:
    explicit LoginDialogFace(const QColor& colour, QWidget* parent = nullptr) : colour_(colour), parent_(parent) {}
    ~LoginDialogFace() override;
    bool askCredentials(const QString& shownName, QString& user, QString& password) override;
    void showMessage(const QString& caption, const QString& text) override;
    int changePassword(TNewSecurity& security, const QString& shownName, const QString& oldPassword) override;

private:
    QColor colour_;
    QWidget* parent_;
    // Deleted with the face, unless its parent took it down first.
    QPointer<Tlogin> dialog_;
};

// clGreen of the login and the desktop's "Zmień hasło".
inline QColor loginGreen() { return QColor(0, 128, 0); }
