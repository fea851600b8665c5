/*
 * A password-style dialog that enables OK only while the typed text equals a non-empty expected
 * code, clearing the entry each time it is shown.
 */
#include "gui/main/operator_code_dialog.h"

#include "core/data/settings.h"
#include "gui/widgets/dialog_buttons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmkod::Tfrmkod(QString expectedCode, QWidget* parent) : QDialog(parent), expected_(std::move(expectedCode))
{
    setObjectName(QStringLiteral("frmkod"));
    setWindowTitle(QStringLiteral("Kod"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Kod operatora:")));
    kod = new QLineEdit;
    kod->setEchoMode(QLineEdit::Password);
    kod->setMaxLength(20);
    layout->addWidget(kod);
    QDialogButtonBox* buttons = dialogButtons(this, QStringLiteral("OK"));
    ok = confirmButton(buttons);
    layout->addWidget(buttons);
    connect(kod, &QLineEdit::textChanged, this, &Tfrmkod::refresh);
    refresh();
}

QString Tfrmkod::codeForPage(int page)
{
    // Page 0 reads the "kody/karta" setting; every other page shares "kody/inne".
    return Settings::text(page == 0 ? QStringLiteral("kody/karta") : QStringLiteral("kody/inne"));
}

void Tfrmkod::showEvent(QShowEvent* event)
{
    // Clearing emits textChanged, so refresh runs and OK is disabled again before the user types.
    kod->clear();
    kod->setFocus();
    QDialog::showEvent(event);
}

void Tfrmkod::refresh()
{
    // The empty check keeps OK disabled when no code is set, even for empty input.
    ok->setEnabled(!expected_.isEmpty() && kod->text() == expected_);
}
