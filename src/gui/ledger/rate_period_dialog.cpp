/*
 * Edits one interest-rate period and refuses OK until the entered period can be stored. The
 * constructor fills the fields from the given row; accept() checks the percentage, then both
 * dates, then the range alone, then the range against the other periods. For a new row that starts
 * inside the open period it first asks whether that period should end, and checks against a copy
 * with that end applied. Only when every check passes are the entered values copied into the row
 * that period() returns, and endsOpenPeriod() reports the user's answer.
 */
#include "gui/ledger/rate_period_dialog.h"

#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmproc::Tfrmproc(const RatePeriodRow& row, QList<RatePeriodRow> others, QWidget* parent)
    : QDialog(parent), row_(row), others_(std::move(others))
{
    setObjectName(QStringLiteral("frmproc"));
    setWindowTitle(QStringLiteral("Procent odesetek"));
    od_ = new DateEdit(row.od, this);
    do_ = new DateEdit(row.to, this);
    // An existing row (idp not 0) shows its percentage; a new row starts with an empty field and
    // only the placeholder.
    procent_ = new QLineEdit(row.idp != 0 ? RatePeriods::percentText(row.procent) : QString(), this);
    procent_->setPlaceholderText(QStringLiteral("np. 11,25"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Od:"), od_);
    form->addRow(QStringLiteral("Do:"), do_);
    form->addRow(QStringLiteral("Procent:"), procent_);
    QDialogButtonBox* buttons = dialogButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    procent_->setFocus();
    setMinimumWidth(320);
}

void Tfrmproc::accept()
{
    // The percentage is checked first, so a bad percentage is reported and focused even when the
    // dates are wrong too.
    const std::optional<double> percent = RatePeriods::parsePercent(procent_->text());
    if (!percent) {
        Messages::error(this, QStringLiteral("Nieprawidłowy procent: „%1”. Wpisz liczbę, np. 11,25.").arg(procent_->text().trimmed()));
        procent_->setFocus();
        return;
    }
    // Od is checked before Do, so only the first empty or unreadable date is reported and focused.
    for (auto [edit, caption] : {std::pair{od_, "Od:"}, std::pair{do_, "Do:"}}) {
        if (!edit->hasDate()) {
            Messages::error(this, QStringLiteral("Nieprawidłowa data „%1” w polu „%2”. Wpisz datę, np. 01.01.2015.")
                                      .arg(edit->text().trimmed(), QString::fromUtf8(caption)));
            edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    const QDate od = od_->date(), to = do_->date();
    // The range is first checked against no other periods, so a faulty range is refused before the
    // user is asked anything about the open period.
    if (const QString refused = RatePeriods::check(od, to, {}); !refused.isEmpty()) {
        Messages::error(this, refused);
        return;
    }
    // A new period ends the open one, when the user agrees, instead of overlapping it.
    QList<RatePeriodRow> periods = others_;
    // Reset on every attempt, so an earlier attempt that got past the question but was then
    // refused leaves no stale answer.
    endOpenPeriod_ = false;
    if (const auto open = row_.idp == 0 ? RatePeriods::openPeriodEndedBy(od, others_) : std::nullopt) {
        if (!Messages::confirm(this, RatePeriods::endOpenPeriodQuestion(*open, od)))
            return;
        endOpenPeriod_ = true;
        // Only the local copy is changed: the open period ends the day before the new start, e.g.
        // a new period from 01.03.2015 ends it on 28.02.2015. others_ stays as given, so a refused
        // attempt can ask again.
        for (RatePeriodRow& r : periods)
            if (r.idp == open->idp)
                r.to = od.addDays(-1);
    }
    if (const QString refused = RatePeriods::check(od, to, periods, row_.idp); !refused.isEmpty()) {
        Messages::error(this, refused);
        return;
    }
    // The row changes only here, after every check, so a refused OK leaves period() as it was
    // given.
    row_.od = od_->date();
    row_.to = do_->date();
    row_.procent = *percent;
    QDialog::accept();
}
