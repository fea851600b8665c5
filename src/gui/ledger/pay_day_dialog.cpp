/*
 * Asks for a day of the month, from 1 to 31, and on OK has the charge service move the student's
 * charges to that day, while a progress window reports each step.
 */
#include "gui/ledger/pay_day_dialog.h"

#include "core/ledger/charges.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/progress_window.h"

#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

Tnowydzien::Tnowydzien(TObciazenia& charges, qint64 studentId, QWidget* parent)
    : QDialog(parent), charges_(charges), studentId_(studentId)
{
    setObjectName(QStringLiteral("nowydzien"));
    setWindowTitle(QStringLiteral("Dzień zapłaty"));
    dzien_ = new QSpinBox(this);
    dzien_->setRange(1, 31);
    dzien_->setValue(1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Zmień dzień zapłaty:"), dzien_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dialogButtons(this));
    dzien_->setFocus();
}

// The dialog closes only when ZmienDzien returns an empty refusal. On a refusal the error is shown
// and the dialog stays open for another day. moved_ receives the count the service reports, which
// moved() gives back.
void Tnowydzien::accept()
{
    ProgressWindow progress(QStringLiteral("Obciążenia"), QStringLiteral("System zmienia terminy płatności..."), this);
    progress.start();
    const QString refused = charges_.ZmienDzien(studentId_, dzien_->value(), &moved_, [&progress](int done, int total) { progress.step(done, total); });
    progress.hide();
    if (!refused.isEmpty()) {
        Messages::error(this, refused);
        return;
    }
    QDialog::accept();
}
