#pragma once

#include "core/security/new_security.h"

#include <QColor>
#include <QDialog>

class QLineEdit;

// "Zmiana hasła": old password, the new one and its repetition.
class Tzmiana : public QDialog {
    Q_OBJECT
public:
    Tzmiana(const QString& shownName, const QColor& colour, QWidget* parent = nullptr);
    QLineEdit* stare = nullptr;
    QLineEdit* nowe = nullptr;
    QLineEdit* powtorz = nullptr;
};

class PasswordChangeDialogFace : public PasswordChangeFace {
public:
    explicit PasswordChangeDialogFace(Tzmiana& dialog) : dialog_(dialog) {}
    bool askPasswords(QString& oldPassword, QString& newPassword, QString& repeated) override;
    void showMessage(const QString& caption, const QString& text) override;

private:
    Tzmiana& dialog_;
    bool first_ = true;
    // The field the last message was about: it gets the focus, its text selected.
    QLineEdit* atFault_ = nullptr;
};

// ZmienHaslo with its dialog; 1 changed (and confirmed to the user), 2 cancelled.
int runPasswordChange(TNewSecurity& security, const QString& shownName, const QString& oldPassword, const QColor& colour,
                      QWidget* parent);
