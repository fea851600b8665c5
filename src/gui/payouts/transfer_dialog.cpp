/*
 * Edits one TransferRow. The fields start from the given row, except the ordering account, which
 * starts from the settings. "OK" is enabled only while every text field is filled, the recipient
 * account is checked for validity as it is typed, and a final refusal check runs on accept. row()
 * lays the typed values over a copy of the original row, so fields the dialog does not show carry
 * over. done writes the ordering account back to the settings on every close.
 */
#include "gui/payouts/transfer_dialog.h"

#include "core/accounts/account_numbers.h"
#include "core/payouts/payout_batch.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QLineEdit* field(const char* name, const QString& text)
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}
}

TfrmDanePrzelew::TfrmDanePrzelew(Database& db, const TransferRow& row, QWidget* parent) : QDialog(parent), db_(db), row_(row)
{
    setObjectName(QStringLiteral("frmDanePrzelew"));
    setWindowTitle(QStringLiteral("Przelew"));
    auto* form = new QFormLayout(this);
    odbiorca = field("odbiorca", row.odbiorca);
    tytul = field("tytul", row.tytul);
    // The title is limited to the length the transfer file allows.
    tytul->setMaxLength(TransferFile::titleMaxLength);
    // A zero amount is shown empty, so it has to be typed and "OK" stays disabled until then.
    // Otherwise two decimals with a comma are shown: 1234.5 becomes "1234,50".
    kwota = field("kwota", row.kwota.isZero() ? QString() : row.kwota.toDecimalString(2).replace(QLatin1Char('.'), QLatin1Char(',')));
    data = new DateEdit(QDate::fromString(row.data, QStringLiteral("yyyy-MM-dd")));
    data->setObjectName(QStringLiteral("data"));
    rachunekO = field("rachunekO", row.rachunekO);
    szukaj = new QPushButton(QStringLiteral("..."));
    szukaj->setObjectName(QStringLiteral("szukaj"));
    poprawnosc = new QLabel;
    poprawnosc->setObjectName(QStringLiteral("poprawnosc"));
    // Also when an existing row is changed: the account last used orders it.
    rachunekN = field("rachunekN", PayoutSettings::orderingAccount());

    form->addRow(QStringLiteral("Odbiorca:"), odbiorca);
    form->addRow(QStringLiteral("Tytul:"), tytul);
    form->addRow(QStringLiteral("Kwota"), kwota);
    form->addRow(QStringLiteral("Data"), data);
    auto* account = new QHBoxLayout;
    account->addWidget(rachunekO, 1);
    account->addWidget(szukaj);
    form->addRow(QStringLiteral("Rachunek odbiorcy:"), account);
    form->addRow(QString(), poprawnosc);
    form->addRow(QStringLiteral("Rachunek nadawcy:"), rachunekN);
    // refusal runs when "OK" is pressed. ok is taken from the button box so refreshState can
    // enable or disable it.
    auto* buttons = dialogButtons(this, QStringLiteral("OK"), acceptUnlessRefused(this, [this] { return refusal(); }));
    ok = confirmButton(buttons);
    form->addRow(buttons);
    resize(560, sizeHint().height());

    connect(szukaj, &QPushButton::clicked, this, &TfrmDanePrzelew::findStudent);
    // The date is left out of this check and is tested only in refusal.
    for (QLineEdit* edit : {odbiorca, tytul, kwota, rachunekO, rachunekN})
        connect(edit, &QLineEdit::textChanged, this, &TfrmDanePrzelew::refreshState);
    // The initial state is set before the dialog is first shown.
    refreshState();
}

void TfrmDanePrzelew::refreshState()
{
    poprawnosc->setText(SprawdzRachunek(rachunekO->text()) ? QStringLiteral("Numer poprawny") : QStringLiteral("Numer NIE poprawny"));
    // An invalid account does not block "OK": the file's check names it.
    bool filled = true;
    for (QLineEdit* edit : {odbiorca, rachunekO, tytul, kwota, rachunekN})
        filled = filled && !edit->text().isEmpty();
    ok->setEnabled(filled);
}

void TfrmDanePrzelew::findStudent()
{
    // The text searched is the recipient account field, not the name, with every "p" removed:
    // "p12345" becomes "12345". When no student is found, both fields stay as they were.
    const std::optional<PayeeOfStudent> payee = payeeOfAlbum(db_, QString(rachunekO->text()).remove(QLatin1Char('p')));
    if (!payee)
        return;
    odbiorca->setText(payee->odbiorca);
    rachunekO->setText(payee->rachunek);
}

TransferRow TfrmDanePrzelew::row() const
{
    // Copying row_ keeps fields the dialog does not edit, such as the id.
    TransferRow r = row_;
    r.odbiorca = odbiorca->text();
    r.tytul = tytul->text();
    // An unparseable amount becomes Money(). refusal rejects such text before accepting.
    r.kwota = TransferFile::parsePayeeAmount(kwota->text()).value_or(Money());
    r.data = data->date().toString(QStringLiteral("yyyy-MM-dd"));
    r.rachunekO = rachunekO->text();
    r.rachunekN = rachunekN->text();
    return r;
}

QString TfrmDanePrzelew::refusal() const
{
    // The checks run in order: amount, then date, then the batch's own rules on the assembled row.
    if (!TransferFile::parsePayeeAmount(kwota->text()))
        return QStringLiteral("Nieczytelna kwota przelewu: „%1”.").arg(kwota->text());
    if (!data->hasDate())
        return QStringLiteral("Podaj datę przelewu.");
    return PayoutBatch::entryProblem(row());
}

void TfrmDanePrzelew::done(int result)
{
    // The ordering account is stored on every close, including a cancelled one.
    PayoutSettings::rememberOrderingAccount(rachunekN->text());
    QDialog::done(result);
}
