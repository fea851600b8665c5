/*
 * Builds the two tuition-instalment editors: Tfrmob, which adds either one instalment or a monthly
 * series, and Tfrmczesne, which edits a single existing instalment. Each dialog's value() reads
 * the widgets into a record and also reports the first refusal, and the OK handler calls value()
 * to decide whether the dialog may close. The currency picker shared by both comes from
 * fillCurrencies, which stores the numeric code as each item's data.
 */
#include "gui/tuition/charges_dialog.h"

#include "core/ledger/charge_rules.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

void fillCurrencies(QComboBox* box, int chosen)
{
    const std::pair<int, const char*> list[] = {{1045, "PLN - złoty"}, {1031, "EUR - euro"}, {1033, "USD - dolar amerykański"},
                                                {2057, "GBP - funt brytyjski"}};
    for (const auto& [code, name] : list)
        box->addItem(QString::fromUtf8(name), code);
    // A chosen value below 100 selects the 1045 entry, and a value missing from the list falls
    // back to the first item. For example, 50 gives 1045 at index 0, 2057 gives index 3, and 9999
    // gives findData -1, so index 0.
    const int at = box->findData(chosen < 100 ? 1045 : chosen);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

Tfrmob::Tfrmob(const QStringList& titles, const QDate& today, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Obciazenia"));
    auto* layout = new QVBoxLayout(this);
    jedno = new QRadioButton(QStringLiteral("Jedno obciążenie"));
    seria = new QRadioButton(QStringLiteral("Seria obciążeń"));
    // Single mode is the default, so the series fields are ignored until Seria is picked.
    jedno->setChecked(true);

    auto* one = new QGroupBox;
    auto* oneForm = new QFormLayout(one);
    tytul = new QComboBox;
    tytul->setEditable(true);
    tytul->addItems(titles);
    // The editable title starts empty, so OK starts disabled until a title and an amount are
    // typed.
    tytul->setCurrentText(QString());
    czesne = new QLineEdit;
    data = new DateEdit(today);
    oneForm->addRow(QStringLiteral("Tytuł:"), tytul);
    oneForm->addRow(QStringLiteral("Czesne"), czesne);
    oneForm->addRow(QStringLiteral("Data"), data);

    auto* many = new QGroupBox;
    auto* manyForm = new QFormLayout(many);
    od = new DateEdit(today);
    ileMiesiecy = new QSpinBox;
    // The series month count may be 0 and starts at 1. It is read in both modes.
    ileMiesiecy->setRange(0, 10000);
    ileMiesiecy->setValue(1);
    format = new QLineEdit(TuitionRules::defaultSeriesFormat);
    kwota = new QLineEdit;
    manyForm->addRow(QStringLiteral("Od:"), od);
    manyForm->addRow(QStringLiteral("Ile miesięcy:"), ileMiesiecy);
    manyForm->addRow(QStringLiteral("Format tytułu:"), format);
    manyForm->addRow(QStringLiteral("Kwota:"), kwota);
    manyForm->addRow(new QLabel(QStringLiteral("$n - kolejny numer\n$m - numer miesiąca\n$r - numer roku")));

    waluta = new QComboBox;
    fillCurrencies(waluta, 1045);
    layout->addWidget(jedno);
    layout->addWidget(one);
    layout->addWidget(seria);
    layout->addWidget(many);
    auto* currency = new QFormLayout;
    currency->addRow(QStringLiteral("Waluta"), waluta);
    layout->addLayout(currency);
    // The handler gets value()'s refusal text. An empty string means the instalments can be
    // written.
    auto* buttons = dialogButtons(this, QStringLiteral("OK"), acceptUnlessRefused(this, [this] {
        QString refused;
        value(&refused);
        return refused;
    }));
    ok = confirmButton(buttons);
    layout->addWidget(buttons);
    // The two radio buttons are mutually exclusive, so switching modes fires both signals and
    // refreshState runs with the new mode.
    for (QObject* w : {static_cast<QObject*>(jedno), static_cast<QObject*>(seria)})
        connect(static_cast<QRadioButton*>(w), &QRadioButton::toggled, this, &Tfrmob::refreshState);
    connect(tytul, &QComboBox::currentTextChanged, this, &Tfrmob::refreshState);
    connect(czesne, &QLineEdit::textChanged, this, &Tfrmob::refreshState);
    connect(format, &QLineEdit::textChanged, this, &Tfrmob::refreshState);
    connect(kwota, &QLineEdit::textChanged, this, &Tfrmob::refreshState);
    refreshState();
}

void Tfrmob::refreshState()
{
    const bool single = jedno->isChecked();
    // This checks only that the fields are not empty. Whether the amount parses is checked on OK
    // by value().
    ok->setEnabled(single ? !tytul->currentText().isEmpty() && !czesne->text().isEmpty()
                          : !format->text().isEmpty() && !kwota->text().isEmpty());
}

NewInstalments Tfrmob::value(QString* refused) const
{
    NewInstalments v;
    v.seria = seria->isChecked();
    // Title, date and amount come from the group for the chosen mode.
    v.tytul = v.seria ? format->text() : tytul->currentText();
    v.data = v.seria ? od->date() : data->date();
    v.ileMiesiecy = ileMiesiecy->value();
    v.lcid = waluta->currentData().toInt();
    QString r = ChargeRules::parseAmount(v.seria ? kwota->text() : czesne->text(), v.kwota);
    // The scheme check runs only when the amount parsed, so an amount error is reported before any
    // scheme error.
    if (r.isEmpty())
        r = TSchematy::check(v);
    if (refused)
        *refused = r;
    return v;
}

Tfrmczesne::Tfrmczesne(const Rata& rata, QWidget* parent) : QDialog(parent), rata_(rata)
{
    setWindowTitle(QStringLiteral("Czesne"));
    auto* form = new QFormLayout(this);
    czesne = new QLineEdit(ChargeRules::amountText(rata.czesne));
    data = new DateEdit(rata.data);
    tytul = new QLineEdit(rata.tytul);
    waluta = new QComboBox;
    // An instalment without a currency is złoty.
    fillCurrencies(waluta, rata.lcid.value_or(1045));
    form->addRow(QStringLiteral("Czesne"), czesne);
    form->addRow(QStringLiteral("Data"), data);
    form->addRow(QStringLiteral("Tytuł:"), tytul);
    form->addRow(QStringLiteral("Waluta"), waluta);
    form->addRow(dialogButtons(this, QStringLiteral("OK"), acceptUnlessRefused(this, [this] {
        QString refused;
        value(&refused);
        return refused;
    })));
}

Rata Tfrmczesne::value(QString* refused) const
{
    // Starting from the original instalment keeps every field this dialog does not edit.
    Rata r = rata_;
    QString why = ChargeRules::parseAmount(czesne->text(), r.czesne);
    r.data = data->date();
    r.tytul = tytul->text();
    r.lcid = waluta->currentData().toInt();
    // The checks run in order: amount, then date, then title. Only the first refusal is reported.
    if (why.isEmpty() && !r.data.isValid())
        why = QStringLiteral("Podaj datę raty.");
    if (why.isEmpty())
        why = TuitionRules::checkTitle(r.tytul);
    if (refused)
        *refused = why;
    return r;
}
