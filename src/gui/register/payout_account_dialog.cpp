/*
 * Edits one bank account number and, after each change of text, shows under the field whether
 * SprawdzRachunek accepts it, in green or red. The verdict only informs: text() returns whatever
 * was typed.
 */
#include "gui/register/payout_account_dialog.h"

#include "core/accounts/account_numbers.h"
#include "gui/widgets/dialog_buttons.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmNumerKonta::TfrmNumerKonta(const QString& kontoBankowe, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNumerKonta"));
    setWindowTitle(QStringLiteral("Numer konta bankowego"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Konto bankowe")));
    konto = new QLineEdit(kontoBankowe);
    konto->setMaxLength(40);
    konto->setMinimumWidth(320);
    layout->addWidget(konto);
    sprawdzenie = new QLabel;
    layout->addWidget(sprawdzenie);
    layout->addWidget(dialogButtons(this));
    connect(konto, &QLineEdit::textChanged, this, &TfrmNumerKonta::check);
    // Runs once so that a number passed in is judged before any typing.
    check();
}

QString TfrmNumerKonta::text() const
{
    return konto->text();
}

void TfrmNumerKonta::check()
{
    const QString t = konto->text();
    // Blank or all-space text clears the verdict rather than calling the number wrong.
    if (t.trimmed().isEmpty()) {
        sprawdzenie->clear();
        return;
    }
    const bool valid = SprawdzRachunek(t);
    sprawdzenie->setText(valid ? QStringLiteral("Numer konta poprawny") : QStringLiteral("Numer konta NIE JEST poprawny"));
    sprawdzenie->setStyleSheet(valid ? QStringLiteral("color: rgb(0, 128, 0);") : QStringLiteral("color: rgb(192, 0, 0);"));
}
