#include "gui/invoicing/payment_date_dialog.h"

#include "core/invoicing/numbering.h"
#include "core/util/clock.h"
#include "gui/invoicing/number_check_field.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the payment dialog around a NumberCheckField, which does the whole number check. The
// field reads the date edit at each check and proposes a number whenever a whole date is entered
// or the kind changes. It also adds a warning when the date comes before the newest payment of its
// year. number returns -1 for text that does not parse.
Tfrmdata2::Tfrmdata2(Database& db, qint64 studentId, DocumentKind kind, bool operatorMode, QWidget* parent) : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("frmdata2"));
    setWindowTitle(QStringLiteral("Data "));
    date_ = new DateEdit(Clock::today(), this);
    number_ = new QLineEdit(this);
    warning_ = new QLabel(this);
    warning_->setStyleSheet(QStringLiteral("color: red;"));
    warning_->setWordWrap(true);
    next_ = new QPushButton(QStringLiteral("Następny numer"), this);
    next_->setFlat(true);
    next_->setCursor(Qt::PointingHandCursor);
    next_->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    QDialogButtonBox* buttons = dialogButtons(this);
    // OK goes to the field, which enables it from the check; only an incomplete date disables it
    // here.
    ok_ = confirmButton(buttons);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Data wpłaty:"), date_);
    form->addRow(QStringLiteral("Numer faktury:"), number_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(warning_);
    layout->addWidget(next_, 0, Qt::AlignRight);
    layout->addWidget(buttons);

    field_ = new NumberCheckField(db_, number_, warning_, ok_, this);
    field_->setKind(kind);
    field_->setStudent(studentId);
    field_->setOperatorMode(operatorMode);
    // The lambda is called at every check, so a changed date takes effect without setting it
    // again.
    field_->setDate([this] { return date_->date(); });
    // A date before the newest payment of its year is allowed, with a warning.
    field_->setAfterCheck([this](const QDate& day) {
        const QDate newest = DocumentNumbering(db_, QString()).newestPaymentDate(day.year());
        // Only a valid newest date later than the chosen day gives the warning, and OK stays
        // enabled with it.
        if (newest.isValid() && newest > day)
            return QStringLiteral("Data jest wcześniejsza od najstarszej wpłaty w systemie (") + newest.toString(QStringLiteral("yyyy-MM-dd"))
                + QStringLiteral(")\rSpowoduje to problemy z nuemracją faktur.");
        return QString();
    });
    // A date being typed proposes nothing until it is whole.
    connect(date_, &DateEdit::dateChanged, field_, [this](const QDate& day) {
        if (day.isValid())
            field_->propose();
        else
            ok_->setEnabled(false);
    });
    connect(next_, &QPushButton::clicked, field_, &NumberCheckField::propose);
    // The first proposal runs after every setter above, so it uses the given kind, student and
    // mode.
    field_->propose();
}

void Tfrmdata2::setKind(DocumentKind kind)
{
    field_->setKind(kind);
    field_->propose();
}

void Tfrmdata2::setDate(const QDate& day)
{
    // An equal date is proposed for directly; a new date reaches propose through the dateChanged
    // connection above.
    if (date_->date() == day)
        field_->propose();
    else
        date_->setDate(day);
}

QDate Tfrmdata2::date() const
{
    return date_->date();
}

int Tfrmdata2::number() const
{
    return parseDocumentNumber(number_->text()).value_or(-1);
}
