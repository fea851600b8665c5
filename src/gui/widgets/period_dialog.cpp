/*
 * Builds the "Okres" dialog: the caller's question above two DateEdit fields. OK goes through
 * acceptUnlessRefused, so the caller's check can keep the dialog open. od() and to() read the
 * fields when called, so an empty or unfinished field gives an invalid QDate.
 */
#include "gui/widgets/period_dialog.h"

#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

Tfrmokres::Tfrmokres(const QString& question, const QDate& od, const QDate& to, Check check, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmokres"));
    setWindowTitle(QStringLiteral("Okres"));
    od_ = new DateEdit(od, this);
    od_->setObjectName(QStringLiteral("od"));
    do_ = new DateEdit(to, this);
    do_->setObjectName(QStringLiteral("do"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Od:"), od_);
    form->addRow(QStringLiteral("Do:"), do_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(question, this));
    layout->addLayout(form);
    // With no check, any pair of dates is accepted, invalid ones included. The check sees the
    // fields' current dates on each OK press.
    layout->addWidget(dialogButtons(this, QStringLiteral("OK"), acceptUnlessRefused(this, [this, check = std::move(check)] {
                                        return check ? check(this->od(), this->to()) : QString();
                                    })));
    setMinimumWidth(340);
}

QDate Tfrmokres::od() const
{
    return od_->date();
}

QDate Tfrmokres::to() const
{
    return do_->date();
}
