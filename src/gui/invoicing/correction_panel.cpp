/*
 * Shows the selected payment's correction and stores a new issue date as soon as one is chosen.
 * setPayment reads the correction through Corrections::show and hides the box when there is none
 * or the read fails. dateChosen writes the date, reloads the panel and emits changed. filling_
 * separates dates set by setPayment from dates chosen by the user.
 */
#include "gui/invoicing/correction_panel.h"

#include "core/data/currency.h"
#include "core/data/db_error.h"
#include "core/invoicing/corrections.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QFormLayout>
#include <QLabel>

CorrectionPanel::CorrectionPanel(Database& db, QString who, QWidget* parent)
    : QGroupBox(QStringLiteral("Korekta/Uznanie"), parent), db_(db), who_(std::move(who))
{
    setObjectName(QStringLiteral("korektaUznanie"));
    dataWystawienia = new DateEdit(this);
    dataZaplaty = new QLabel(this);
    podstawa = new QLabel(this);
    podstawa->setWordWrap(true);
    sposob = new QLabel(this);
    uwagi = new QLabel(this);
    uwagi->setWordWrap(true);
    kwota = new QLabel(this);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Data wystawienia:"), dataWystawienia);
    form->addRow(QStringLiteral("Data zapłaty:"), dataZaplaty);
    form->addRow(QStringLiteral("Podstawa korekty:"), podstawa);
    form->addRow(QStringLiteral("Sposób zapłaty:"), sposob);
    form->addRow(QStringLiteral("Uwagi:"), uwagi);
    form->addRow(QStringLiteral("Kwota korekty:"), kwota);
    connect(dataWystawienia, &DateEdit::dateChanged, this, &CorrectionPanel::dateChosen);
    // Hidden until setPayment finds a correction.
    hide();
}

void CorrectionPanel::setPayment(qint64 idw)
{
    idw_ = idw;
    std::optional<CorrectionView> v;
    try {
        // An id of zero or less leaves v empty, so the panel hides without querying.
        if (idw > 0)
            v = Corrections(db_, who_).show(idw);
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
    setVisible(v.has_value());
    if (!v)
        return;
    // Setting the date fires dateChanged; the flag makes dateChosen ignore it, so loading never
    // writes the date back.
    filling_ = true;
    dataWystawienia->setDate(v->data);
    filling_ = false;
    dataZaplaty->setText(v->datawyplaty.isValid() ? DateEdit::format(v->datawyplaty) : QString());
    podstawa->setText(v->podstawa);
    // A blank payment method on the correction falls back to the payment's own method.
    sposob->setText(v->spos.trimmed().isEmpty() ? v->paymentSposob : v->spos);
    uwagi->setText(v->uwagik.trimmed());
    // The stored total, in the payment's currency, for an invoice correction.
    kwota->setText(v->kind == DocumentKind::Correction && v->storedTotal ? CurrFormatFromLCID(v->lcid, *v->storedTotal) : QString());
}

void CorrectionPanel::dateChosen()
{
    if (filling_ || idw_ <= 0 || !dataWystawienia->hasDate())
        return;
    try {
        Corrections(db_, who_).changeDate(idw_, dataWystawienia->date());
    } catch (const CorrectionRefused& e) {
        Messages::error(this, e.message());
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
    // idw_ is copied before setPayment. The reload and the signal run even after a refusal or
    // failure, so the panel shows the stored date again.
    const qint64 idw = idw_;
    setPayment(idw);
    Q_EMIT changed(idw);
}
