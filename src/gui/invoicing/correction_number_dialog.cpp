/*
 * Asks for the number of a new correction. NumberCheckField wires the line edit, the red warning
 * label and the OK button together. It is given the kind, student, operator mode and today's date,
 * and proposes a number at once. number() reads the edited text back.
 */
#include "gui/invoicing/correction_number_dialog.h"

#include "core/invoicing/numbering_rules.h"
#include "core/util/clock.h"
#include "gui/invoicing/number_check_field.h"
#include "gui/widgets/dialog_buttons.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmnumer2::Tfrmnumer2(Database& db, qint64 studentId, DocumentKind kind, bool operatorMode, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmnumer2"));
    setWindowTitle(QStringLiteral("Numer korekty"));
    number_ = new QLineEdit(this);
    warning_ = new QLabel(this);
    warning_->setStyleSheet(QStringLiteral("color: red;"));
    QDialogButtonBox* buttons = dialogButtons(this);
    ok_ = confirmButton(buttons);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Numer korekty:"), number_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(warning_);
    layout->addWidget(buttons);

    // The field is parented to the dialog, so it lives as long as the widgets it watches.
    auto* field = new NumberCheckField(db, number_, warning_, ok_, this);
    field->setKind(kind);
    field->setStudent(studentId);
    field->setOperatorMode(operatorMode);
    // A correction belongs to the series of the day it is made.
    field->setDate([] { return Clock::today(); });
    field->propose();
}

int Tfrmnumer2::number() const
{
    // Text that doesn't parse as a document number gives -1.
    return parseDocumentNumber(number_->text()).value_or(-1);
}
