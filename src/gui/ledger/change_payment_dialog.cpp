/*
 * Edits a stored payment together with the documents attached to it. The payment fields are always
 * shown. The invoice or note group appears only when the payment has a base document, and the
 * correction group when there is a correction or the base is a credit note. NumberCheckField
 * objects check both document numbers, and edited() turns the widgets into a PaymentEdit or
 * nothing when an amount, date or number does not parse; refreshState enables OK only when both
 * hold. accept hands the edit to PaymentChanges and closes only when no refusal text comes back.
 * Charge titles and correction lines are stored by their own dialogs at once, whether or not OK is
 * pressed later.
 */
#include "gui/ledger/change_payment_dialog.h"

#include "core/data/currency.h"
#include "core/data/db_error.h"
#include "core/invoicing/numbering_rules.h"
#include "core/ledger/charge_catalog.h"
#include "core/ledger/charge_rules.h"
#include "core/ledger/payments.h"
#include "core/invoicing/invoice_titles.h"
#include "gui/invoicing/charge_invoice_title_dialog.h"
#include "core/invoicing/corrections.h"
#include "gui/invoicing/correction_line_dialog.h"
#include "gui/invoicing/number_check_field.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Chooses the document group's caption from the base document's kind; any kind other than the two
// notes is captioned as an invoice.
QString documentCaption(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Note:
        return QStringLiteral("NOTA ODSETKOWA");
    case DocumentKind::Credit:
        return QStringLiteral("NOTA UZNANIOWA");
    default:
        return QStringLiteral("FAKTURA");
    }
}

QLabel* warningLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color: red;"));
    label->setWordWrap(true);
    return label;
}
}

Tfrmzmienplatnosc::Tfrmzmienplatnosc(Database& db, const QString& who, const PaymentForChange& payment, bool operatorMode, QWidget* parent)
    : QDialog(parent), db_(db), who_(who), payment_(payment), operatorMode_(operatorMode)
{
    setObjectName(QStringLiteral("frmzmienplatnosc"));
    setWindowTitle(QStringLiteral("Modyfikacja płatnosci"));
    const PaymentEdit& e = payment.edit;
    QDialogButtonBox* buttons = dialogButtons(this);
    ok_ = confirmButton(buttons);

    // --- Wpłata
    auto* paymentGroup = new QGroupBox(QStringLiteral("Wpłata"), this);
    kwota_ = new QLineEdit(ChargeRules::amountText(e.kwota), paymentGroup);
    sposob_ = new QComboBox(paymentGroup);
    sposob_->addItems(paymentMethods);
    // A stored method missing from paymentMethods is added, so it is shown and kept rather than
    // silently replaced by the first entry.
    if (sposob_->findText(e.sposob) < 0)
        sposob_->addItem(e.sposob);
    sposob_->setCurrentText(e.sposob);
    data_ = new DateEdit(e.dataZaplaty, paymentGroup);
    auto* odbiorca = new QLabel(payment.odbiorca, paymentGroup);
    tranche_ = new QComboBox(paymentGroup);
    // Id 0 stands for the payer's own payment with no tranche; edited() stores this data as
    // idtranszy.
    tranche_->addItem(QStringLiteral("Wpłata własna"), qint64(0));
    for (const ChargeCatalog::Tranche& t : ChargeCatalog::activeTranches(db))
        tranche_->addItem(t.nazwa, t.id);
    int current = tranche_->findData(e.idtranszy);
    if (current < 0 && e.idtranszy > 0) {
        // An inactive tranche the payment still names stays choosable.
        tranche_->addItem(ChargeCatalog::trancheName(db, e.idtranszy), e.idtranszy);
        current = tranche_->count() - 1;
    }
    // When the tranche id is 0 or not found, std::max turns -1 into 0, so "Wpłata własna" is
    // chosen.
    tranche_->setCurrentIndex(std::max(0, current));
    tytul_ = new QLineEdit(e.zaco, paymentGroup);
    tytul_->setMaxLength(250);
    tytul_->setMinimumWidth(420);
    auto* paymentForm = new QFormLayout(paymentGroup);
    paymentForm->addRow(QStringLiteral("Kwota:"), kwota_);
    paymentForm->addRow(QStringLiteral("Sposób zapłaty:"), sposob_);
    paymentForm->addRow(QStringLiteral("Data wpłaty:"), data_);
    paymentForm->addRow(QStringLiteral("Odbiorca:"), odbiorca);
    paymentForm->addRow(QStringLiteral("Płatność:"), tranche_);
    paymentForm->addRow(QStringLiteral("Tytuł wpłaty:"), tytul_);

    // --- Faktura
    const DocumentKind baseKind = e.base ? e.base->kind : DocumentKind::Invoice;
    documentGroup_ = new QGroupBox(documentCaption(baseKind), this);
    numer_ = new QLineEdit(e.base ? QString::number(e.base->numer) : QString(), documentGroup_);
    suffix_ = new QLabel(documentGroup_);
    warning_ = warningLabel(documentGroup_);
    wystawiona_ = new DateEdit(e.wystawiona, documentGroup_);
    konto_ = new QLineEdit(e.base ? e.base->kontodruk : QString(), documentGroup_);
    withTerm_ = new QCheckBox(QStringLiteral("Faktura z terminem płatności"), documentGroup_);
    withTerm_->setChecked(e.zterminem);
    days_ = new QSpinBox(documentGroup_);
    days_->setRange(0, 365);
    days_->setSuffix(QStringLiteral(" dni"));
    // Without a payment term the spinner shows 0, and refreshState keeps it disabled until the box
    // is checked.
    days_->setValue(e.zterminem ? e.termin : 0);
    charges_ = new QTreeWidget(documentGroup_);
    charges_->setRootIsDecorated(false);
    charges_->setHeaderLabels({QStringLiteral("Na obciążeniu"), QStringLiteral("Na fakturze")});
    for (const PaymentCharge& c : payment.charges) {
        auto* item = new QTreeWidgetItem(charges_, {c.zaco, c.tytulFaktura.isEmpty() ? c.zaco : c.tytulFaktura});
        // The charge id kept in UserRole is what zmienTytul and zmienKorekte act on.
        item->setData(0, Qt::UserRole, c.id);
    }
    charges_->header()->setSectionResizeMode(QHeaderView::Stretch);
    charges_->setMinimumHeight(90);
    zmienTytul_ = new QPushButton(QStringLiteral("Zmień"), documentGroup_);
    zmienTytul_->setObjectName(QStringLiteral("zmienTytul"));
    zmienTytul_->setEnabled(false);
    // "Zmień" for the title is enabled only while a charge line is current.
    connect(charges_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { zmienTytul_->setEnabled(item); });
    connect(charges_, &QTreeWidget::itemDoubleClicked, this, &Tfrmzmienplatnosc::zmienTytul);
    connect(zmienTytul_, &QPushButton::clicked, this, &Tfrmzmienplatnosc::zmienTytul);
    // The default runner shows sub-dialogs modally; it can be replaced to answer them another way.
    runDialog = [](QDialog& d) { return d.exec(); };
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(numer_);
    numberRow->addWidget(suffix_, 1);
    auto* term = new QHBoxLayout;
    term->addWidget(withTerm_);
    term->addWidget(days_);
    term->addStretch(1);
    auto* documentForm = new QFormLayout(documentGroup_);
    // The warning sits under the number and takes no room while hidden.
    auto* numberBlock = new QVBoxLayout;
    numberBlock->addLayout(numberRow);
    numberBlock->addWidget(warning_);
    documentForm->addRow(QStringLiteral("Numer:"), numberBlock);
    documentForm->addRow(QStringLiteral("Data wystawienia:"), wystawiona_);
    documentForm->addRow(QStringLiteral("Konto bankowe:"), konto_);
    documentForm->addRow(term);
    // The titles keep the group's whole width; "Zmień" stands under them.
    auto* chargeBlock = new QVBoxLayout;
    chargeBlock->addWidget(charges_, 1);
    chargeBlock->addWidget(zmienTytul_, 0, Qt::AlignRight);
    documentForm->addRow(chargeBlock);
    documentGroup_->setVisible(e.base.has_value());

    // --- Korekta (corrections and credit notes)
    correctionGroup_ = new QGroupBox(this);
    auto* correctionForm = new QFormLayout(correctionGroup_);
    // Picks the source of basis, payout date, method and remarks: the correction when there is
    // one, otherwise a credit-note base. For any other payment there is none and the group is
    // hidden. baseKind is Credit only when base exists, so the dereference needs no further check.
    const DocumentFields* details = e.correction ? &*e.correction : (baseKind == DocumentKind::Credit ? &*e.base : nullptr);
    if (e.correction) {
        const bool note = e.correction->kind == DocumentKind::NoteCorrection;
        correctionGroup_->setTitle(note ? QStringLiteral("KORKTA DO NOTY ODSETKOWEJ") : QStringLiteral("KOREKTA"));
        korektaNumer_ = new QLineEdit(QString::number(e.correction->numer), correctionGroup_);
        // The suffix uses the stored correction's year and does not follow later edits of the
        // correction date.
        auto* mark = new QLabel((note ? QStringLiteral("/NK/D/") : QStringLiteral("/K/D/")) + QString::number(e.correction->data.year()),
                                correctionGroup_);
        korektaWarning_ = warningLabel(correctionGroup_);
        korektaData_ = new DateEdit(e.correction->data, correctionGroup_);
        auto* row = new QHBoxLayout;
        row->addWidget(korektaNumer_);
        row->addWidget(mark, 1);
        auto* block = new QVBoxLayout;
        block->addLayout(row);
        block->addWidget(korektaWarning_);
        correctionForm->addRow(QStringLiteral("Numer:"), block);
        correctionForm->addRow(QStringLiteral("Data wystawienia:"), korektaData_);
        zmienKorekte_ = new QPushButton(QStringLiteral("Zmień"), correctionGroup_);
        zmienKorekte_->setObjectName(QStringLiteral("zmienKorekte"));
        connect(zmienKorekte_, &QPushButton::clicked, this, &Tfrmzmienplatnosc::zmienKorekte);
    } else {
        // A credit note's number and date are the document's own, above.
        correctionGroup_->setTitle(QStringLiteral("NOTA UZNANIOWA - dalsze informacje"));
    }
    // These four fields exist even while the group is hidden, so edited() can read them. Their
    // values are written back only when a details source exists.
    podstawa_ = new QLineEdit(details ? details->podstawa : QString(), correctionGroup_);
    wyplata_ = new DateEdit(details ? details->datawyplaty : QDate(), correctionGroup_);
    korektaSposob_ = new QLineEdit(details ? details->spos : QString(), correctionGroup_);
    uwagi_ = new QLineEdit(details ? details->uwagik : QString(), correctionGroup_);
    correctionForm->addRow(QStringLiteral("Podstawa korekty:"), podstawa_);
    correctionForm->addRow(QStringLiteral("Data wypłaty:"), wyplata_);
    correctionForm->addRow(QStringLiteral("Sposób zapłaty:"), korektaSposob_);
    correctionForm->addRow(QStringLiteral("Uwagi:"), uwagi_);
    // zmienKorekte_ is created only for a payment with a correction.
    if (zmienKorekte_) {
        auto* zmienRow = new QHBoxLayout;
        zmienRow->addStretch(1);
        zmienRow->addWidget(zmienKorekte_);
        correctionForm->addRow(zmienRow);
    }
    correctionGroup_->setVisible(details != nullptr);

    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(paymentGroup);
    left->addWidget(correctionGroup_);
    left->addStretch(1);
    groups->addLayout(left);
    groups->addWidget(documentGroup_, 1);
    layout->addLayout(groups);
    layout->addWidget(buttons);

    // A stored number that was not changed (in the same series year) is
    // taken without a check.
    if (e.base) {
        // The base number is checked within the series of baseKind for this student and in
        // operator mode when it applies.
        baseCheck_ = new NumberCheckField(db_, numer_, warning_, nullptr, this);
        baseCheck_->setKind(baseKind);
        baseCheck_->setStudent(e.studentId);
        baseCheck_->setOperatorMode(operatorMode);
        // The number's year comes from the payment date field, or from the stored payment date
        // while the field is empty.
        baseCheck_->setDate([this] { return data_->hasDate() ? data_->date() : payment_.edit.dataZaplaty; });
        baseCheck_->setSkip([this] {
            return numer_->text().trimmed() == QString::number(payment_.edit.base->numer)
                && (!data_->hasDate() || data_->date().year() == payment_.edit.dataZaplaty.year());
        });
        connect(baseCheck_, &NumberCheckField::checked, this, &Tfrmzmienplatnosc::refreshState);
        // Changing the payment date can move the number into another year's series, so it is
        // checked again.
        connect(data_, &DateEdit::dateChanged, baseCheck_, &NumberCheckField::check);
        baseCheck_->check();
    }
    if (korektaNumer_) {
        // The correction number is checked the same way, in the correction's own series and dated
        // by its own date field.
        correctionCheck_ = new NumberCheckField(db_, korektaNumer_, korektaWarning_, nullptr, this);
        correctionCheck_->setKind(e.correction->kind);
        correctionCheck_->setStudent(e.studentId);
        correctionCheck_->setOperatorMode(operatorMode);
        correctionCheck_->setDate([this] { return korektaData_->hasDate() ? korektaData_->date() : payment_.edit.correction->data; });
        correctionCheck_->setSkip([this] {
            return korektaNumer_->text().trimmed() == QString::number(payment_.edit.correction->numer)
                && (!korektaData_->hasDate() || korektaData_->date().year() == payment_.edit.correction->data.year());
        });
        connect(correctionCheck_, &NumberCheckField::checked, this, &Tfrmzmienplatnosc::refreshState);
        connect(korektaData_, &DateEdit::dateChanged, correctionCheck_, &NumberCheckField::check);
        correctionCheck_->check();
    }
    // The term box, the amount and both dates refresh the state directly. Number edits are not
    // connected here, so refreshState runs for them only when a checker emits checked.
    const auto refresh = [this] { refreshState(); };
    connect(withTerm_, &QCheckBox::toggled, this, refresh);
    connect(kwota_, &QLineEdit::textChanged, this, refresh);
    connect(data_, &DateEdit::dateChanged, this, refresh);
    connect(wystawiona_, &DateEdit::dateChanged, this, refresh);
    refreshState();
}

void Tfrmzmienplatnosc::zmienTytul()
{
    QTreeWidgetItem* item = charges_->currentItem();
    if (!item)
        return;
    const qint64 charge = item->data(0, Qt::UserRole).toLongLong();
    ChargeInvoiceTitleDialog dialog(db_, charge, this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    // The dialog stored the title; the line shows what the invoice will print.
    try {
        // Both titles are read again, so the second column shows the invoice title, or the
        // charge's own text when the invoice title is empty.
        const InvoiceTitles::ChargeTitles titles = InvoiceTitles(db_).chargeTitles(charge);
        item->setText(1, titles.tytulFaktura.isEmpty() ? titles.zaco : titles.tytulFaktura);
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
}

void Tfrmzmienplatnosc::zmienKorekte()
{
    QTreeWidgetItem* item = charges_->currentItem();
    if (!item)
        return;
    const qint64 charge = item->data(0, Qt::UserRole).toLongLong();
    // The correction is read afresh by payment id. A charge with no line in it is ignored without
    // a message.
    try {
        Corrections corrections(db_, who_);
        const std::optional<CorrectionView> correction = corrections.show(payment_.edit.idw);
        if (!correction) {
            Messages::error(this, Corrections::noCorrection);
            return;
        }
        const auto line = std::find_if(correction->lines.cbegin(), correction->lines.cend(), [charge](const CorrectionLine& l) { return l.ido == charge; });
        if (line == correction->lines.cend())
            return;
        CorrectionLineDialog dialog(*line, this);
        if (runDialog(dialog) != QDialog::Accepted)
            return;
        // The changed line is stored at once, independent of OK or cancel on this dialog.
        corrections.changeLine(payment_.edit.idw, charge, dialog.line().iloscKor, dialog.line().kwotaKor);
    } catch (const CorrectionRefused& e) {
        Messages::error(this, e.message());
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
}

void Tfrmzmienplatnosc::refreshState()
{
    const PaymentEdit& e = payment_.edit;
    if (e.base) {
        // The suffix is built from the base document alone, with the album and January 1 of the
        // year from the payment date field, or the stored payment date when the field is empty.
        const int year = data_->hasDate() ? data_->date().year() : e.dataZaplaty.year();
        suffix_->setText(numberDisplay({{e.base->idFaktury, statusOf(e.base->kind), e.base->numer, e.base->data}}, payment_.album,
                                       QDate(year, 1, 1))
                             .suffix);
    }
    days_->setEnabled(withTerm_->isChecked());
    // A document that is absent counts as acceptable, so a payment without documents needs only a
    // parseable edit.
    const bool numbers = (!baseCheck_ || baseCheck_->acceptable()) && (!correctionCheck_ || correctionCheck_->acceptable());
    ok_->setEnabled(numbers && edited().has_value());
}

std::optional<PaymentEdit> Tfrmzmienplatnosc::edited() const
{
    // Starts from the stored edit, so fields this dialog does not show keep their stored values.
    PaymentEdit e = payment_.edit;
    const std::optional<Money> amount = Money::parse(kwota_->text());
    // Returns nothing when the amount does not parse or either date is empty. The issue date is
    // required even while the document group is hidden.
    if (!amount || !data_->hasDate() || !wystawiona_->hasDate())
        return std::nullopt;
    e.kwota = *amount;
    e.zaco = tytul_->text();
    e.dataZaplaty = data_->date();
    e.wystawiona = wystawiona_->date();
    e.sposob = sposob_->currentText();
    e.idtranszy = tranche_->currentData().toLongLong();
    e.zterminem = withTerm_->isChecked();
    // The term is 0 when the box is unchecked, whatever the spinner holds.
    e.termin = e.zterminem ? days_->value() : 0;
    // Uses the same choice of details as the constructor, but on the copy e, so the writes below
    // land in the result.
    DocumentFields* details = e.correction ? &*e.correction : (e.base && e.base->kind == DocumentKind::Credit ? &*e.base : nullptr);
    if (e.base) {
        const std::optional<int> n = parseDocumentNumber(numer_->text());
        if (!n)
            return std::nullopt;
        e.base->numer = *n;
        e.base->kontodruk = konto_->text().trimmed();
    }
    if (e.correction) {
        const std::optional<int> n = parseDocumentNumber(korektaNumer_->text());
        if (!n || !korektaData_->hasDate())
            return std::nullopt;
        e.correction->numer = *n;
        e.correction->data = korektaData_->date();
    }
    if (details) {
        details->podstawa = podstawa_->text();
        details->datawyplaty = wyplata_->date();
        details->spos = korektaSposob_->text();
        details->uwagik = uwagi_->text().trimmed();
    }
    return e;
}

void Tfrmzmienplatnosc::accept()
{
    const std::optional<PaymentEdit> e = edited();
    // edited() is checked again here, since accept runs regardless of how OK was last enabled.
    if (!e) {
        Messages::error(this, QStringLiteral("Popraw kwotę, daty i numery dokumentów."));
        return;
    }
    // PaymentChanges returns an empty text on success. A refusal is shown as a warning and the
    // dialog stays open with the entries kept.
    const QString refused = PaymentChanges(db_, who_).change(*e, operatorMode_);
    if (!refused.isEmpty()) {
        Messages::warning(this, refused, QStringLiteral("Błąd"));
        return;
    }
    QDialog::accept();
}
