/*
 * Asks for the specialisation name that invoices print. It shows a caption and a line edit
 * prefilled with the current value and capped at StudentCard::specjalnosc2Width characters. A
 * single default OK button accepts the dialog. Callers run the dialog and read nazwa's text only
 * after it was accepted.
 */
#include "gui/register/specialisation_name_dialog.h"

#include "core/register/student_card.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmspec::Tfrmspec(const QString& specjalnosc2, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmspec"));
    const QString caption = QStringLiteral("Nazwa specjalności drukowana na fakturze");
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(caption));
    nazwa = new QLineEdit(specjalnosc2);
    nazwa->setMaxLength(StudentCard::specjalnosc2Width);
    nazwa->setMinimumWidth(380);
    layout->addWidget(nazwa);
    // The dialog has only "OK"; closing it otherwise keeps nothing.
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
