/*
 * Builds and drives the charge list panel. rebuild() reads the student's rows through chargeList,
 * fills the list and restores the selection, and showSelected() copies the selected row into the
 * fields and tranche controls. Edits, tranche changes, additions, deletions and pastes go through
 * the panel's TObciazenia. Each success ends in changed(), which rebuilds, refreshes the current
 * student when it is the same one, and emits ledgerChanged. refreshState() derives what is enabled
 * from editable() and the selection.
 */
#include "gui/ledger/charge_list_panel.h"

#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/ledger/charge_catalog.h"
#include "core/ledger/charge_rules.h"
#include "core/ledger/holiday_calendar.h"
#include "core/register/current_student.h"
#include "core/security/new_security.h"
#include "core/util/clock.h"
#include "gui/ledger/new_charge_dialog.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// Item data role for the formatted amount, kept apart from the display text so the delegate can
// draw the title and the amount in different styles.
constexpr int AmountRole = Qt::UserRole + 1;

// The title in bold black and, after it, the amount in blue.
class ChargeLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString title = opt.text;
        // The text is cleared before the style draws the item, so only the background and
        // selection come from the style and the two texts below are drawn by hand.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const bool chosen = opt.state & QStyle::State_Selected;
        // 4 px margins each side; the amount starts 8 px after the bold title. For example, with a
        // cell left of 0 and a title 120 px wide, the title is drawn from x 4 and the amount from
        // x 132.
        QRect r = opt.rect.adjusted(4, 0, -4, 0);
        painter->save();
        QFont bold = opt.font;
        bold.setBold(true);
        painter->setFont(bold);
        // On a selected row both parts use the palette's highlighted-text colour so they stay
        // readable on the selection.
        painter->setPen(chosen ? opt.palette.highlightedText().color() : QColor(Qt::black));
        painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, title);
        r.setLeft(r.left() + QFontMetrics(bold).horizontalAdvance(title) + 8);
        painter->setFont(opt.font);
        painter->setPen(chosen ? opt.palette.highlightedText().color() : QColor(Qt::blue));
        painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, index.data(AmountRole).toString());
        painter->restore();
    }
};

// The one-charge clipboard of the account page, shared by every list.
struct ChargeClipboard {
    // An empty title means nothing was copied; refreshState and paste() both test it.
    QString zaCo;
    int lcid = 1045;
    Money kwota;
    qint64 idtranszy = 0;
    QDate dataWymagalnosci;
};
ChargeClipboard& clipboard()
{
    // Function-local static: one buffer for the whole program, made on first use, so a charge
    // copied on one panel can be pasted on another.
    static ChargeClipboard c;
    return c;
}

}

ChargeListPanel::ChargeListPanel(TdaneDB& data, ChargeListKind kind, QWidget* parent)
    : QWidget(parent), data_(data), kind_(kind), charges_(std::make_unique<TObciazenia>(data))
{
    setObjectName(kind == ChargeListKind::Due ? QStringLiteral("zaleglosci") : QStringLiteral("obciazenia"));
    caption_ = new QLabel(chargeListCaption(kind), this);
    QFont f = caption_->font();
    f.setBold(true);
    caption_->setFont(f);
    list_ = new QListWidget(this);
    list_->setItemDelegate(new ChargeLineDelegate(list_));
    kwota_ = new QLineEdit(this);
    tytul_ = new QLineEdit(this);
    tytul_->setMaxLength(ChargeRules::titleWidth);
    termin_ = new DateEdit(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kwota:"), kwota_);
    form->addRow(QStringLiteral("Tytuł:"), tytul_);
    form->addRow(QStringLiteral("Termin:"), termin_);
    // Only "Obciążenia" gets an editable tranche box with "Ustaw"; "Zaległości" shows the tranche
    // as a label. Later code tells the two apart by which pointer is non-null.
    if (kind == ChargeListKind::Unpaid) {
        transza_ = new QComboBox(this);
        ustawTransze_ = new QPushButton(QStringLiteral("Ustaw"), this);
        auto* row = new QHBoxLayout;
        row->addWidget(transza_, 1);
        row->addWidget(ustawTransze_);
        form->addRow(QStringLiteral("Transza:"), row);
        connect(ustawTransze_, &QPushButton::clicked, this, &ChargeListPanel::setTranche);
    } else {
        transzaLabel_ = new QLabel(this);
        form->addRow(QStringLiteral("Transza:"), transzaLabel_);
    }

    dodaj_ = new QPushButton(QStringLiteral("Dodaj..."), this);
    usun_ = new QPushButton(QStringLiteral("Usuń"), this);
    usun_->setToolTip(QStringLiteral("Z klawiszem Shift: usuwa wszystkie obciążenia z listy"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dodaj_);
    buttons->addWidget(usun_);
    // Copy and paste exist only on "Obciążenia"; kopiuj_ and wklej_ stay null otherwise, which
    // refreshState checks.
    if (kind == ChargeListKind::Unpaid) {
        kopiuj_ = new QPushButton(QStringLiteral("Kopiuj"), this);
        wklej_ = new QPushButton(QStringLiteral("Wklej"), this);
        buttons->addWidget(kopiuj_);
        buttons->addWidget(wklej_);
        connect(kopiuj_, &QPushButton::clicked, this, &ChargeListPanel::copySelected);
        connect(wklej_, &QPushButton::clicked, this, &ChargeListPanel::paste);
    }
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption_);
    layout->addWidget(list_, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // rebuild() blocks this signal while it refills the list and calls showSelected() itself once
    // at the end.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { showSelected(); });
    // All three fields post through postEdit, which compares every field with the stored row, so
    // finishing an untouched field writes nothing.
    connect(kwota_, &QLineEdit::editingFinished, this, &ChargeListPanel::postEdit);
    connect(tytul_, &QLineEdit::editingFinished, this, &ChargeListPanel::postEdit);
    connect(termin_, &DateEdit::editingFinished, this, &ChargeListPanel::postEdit);
    connect(dodaj_, &QPushButton::clicked, this, &ChargeListPanel::addCharge);
    // Shift is read from the keyboard state at the moment of the click.
    connect(usun_, &QPushButton::clicked, this,
            [this] { deleteSelected(QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)); });
    // No student is set yet (id -1), so everything that edits starts disabled until setStudent().
    refreshState();
}

ChargeListPanel::~ChargeListPanel() = default;

void ChargeListPanel::setStudent(qint64 studentId)
{
    // The same student's list read again (a card refresh after an edit in
    // place) keeps the clerk's charge selected.
    if (studentId != studentId_)
        list_->setCurrentRow(-1);
    studentId_ = studentId;
    rebuild();
}

bool ChargeListPanel::editable() const
{
    // -1 means no student has been shown yet.
    if (studentId_ < 0)
        return false;
    try {
        return ChargeRules::ledgerEditable(accountSettled(data_.adoc(), studentId_),
                                           data_.security().Permit(QStringLiteral("Modyfikacja")));
    } catch (const DbError&) {
        return false;
    }
}

const ChargeRow* ChargeListPanel::selected() const
{
    const int row = list_->currentRow();
    // Null when nothing is selected or the current row is outside rows_.
    return row >= 0 && row < rows_.size() ? &rows_[row] : nullptr;
}

void ChargeListPanel::rebuild()
{
    // The id is remembered, not the row, because positions shift when charges are added or
    // removed.
    const qint64 keep = selected() ? selected()->id : -1;
    list_->blockSignals(true);
    list_->clear();
    rows_.clear();
    ids_.clear();
    // A "Tylko stypendia" user gets no rows and, below, a hidden list.
    const bool scholarshipsOnly = data_.security().Permit(QStringLiteral("Tylko stypendia"));
    if (studentId_ >= 0 && !scholarshipsOnly) {
        // Shown only when building takes long (a slow server), not as a flash on every student.
        QProgressDialog progress(QStringLiteral("System buduje listę obciążeń..."), QString(), 0, 0, this);
        progress.setWindowModality(Qt::WindowModal);
        // The busy dialog (range 0 to 0) appears only if building takes longer than 500 ms.
        progress.setMinimumDuration(500);
        try {
            rows_ = chargeList(data_.adoc(), studentId_, kind_, holidayCalendar(), Clock::today());
        } catch (const DbError& e) {
            data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
            Messages::error(this, e.message());
        }
        for (const ChargeRow& row : rows_) {
            auto* item = new QListWidgetItem(row.zaCo, list_);
            // ids_ runs parallel to rows_ and the list items: index i in all three is the same
            // charge.
            item->setData(AmountRole, CurrFormatFromLCID(row.lcid, row.kwota));
            ids_.append(row.id);
        }
    }
    list_->setVisible(!scholarshipsOnly);
    const int again = ids_.indexOf(keep);
    // The kept charge if it is still listed, otherwise the first line, or none for an empty list.
    // For ids [7, 9, 12]: keeping 9 selects row 1, and keeping 5 selects row 0.
    list_->setCurrentRow(again >= 0 ? again : (ids_.isEmpty() ? -1 : 0));
    list_->blockSignals(false);
    showSelected();
}

void ChargeListPanel::showSelected()
{
    const ChargeRow* row = selected();
    // Signals are blocked while the fields are filled, so loading a row is not taken as the
    // clerk's edit.
    for (QWidget* w : {static_cast<QWidget*>(kwota_), static_cast<QWidget*>(tytul_), static_cast<QWidget*>(termin_)})
        w->blockSignals(true);
    kwota_->setText(row ? ChargeRules::amountText(row->kwota) : QString());
    tytul_->setText(row ? row->zaCo : QString());
    // Without a row or a valid due date the field shows today.
    termin_->setDate(row && row->dataWymagalnosci.isValid() ? row->dataWymagalnosci : Clock::today());
    for (QWidget* w : {static_cast<QWidget*>(kwota_), static_cast<QWidget*>(tytul_), static_cast<QWidget*>(termin_)})
        w->blockSignals(false);

    QString trancheName;
    try {
        if (row && row->idtranszy != 0)
            trancheName = ChargeCatalog::trancheName(data_.adoc(), row->idtranszy);
        if (transza_) {
            transza_->clear();
            // Entry 0, "Wpłata własna", stands for "no tranche", i.e. idtranszy 0.
            transza_->addItem(QStringLiteral("Wpłata własna"), qint64(0));
            for (const ChargeCatalog::Tranche& t : ChargeCatalog::activeTranches(data_.adoc()))
                transza_->addItem(t.nazwa, t.id);
            // With no row, entry 0 is chosen, so a negative index here can only come from a
            // selected row.
            int index = row ? transza_->findData(row->idtranszy) : 0;
            if (index < 0) {
                // An inactive tranche still shows on the charge that has it.
                transza_->addItem(trancheName, row->idtranszy);
                index = transza_->count() - 1;
            }
            transza_->setCurrentIndex(index);
        }
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
    }
    if (transzaLabel_)
        transzaLabel_->setText(!row ? QString() : row->idtranszy == 0 ? QStringLiteral("[Wpłata własna]") : trancheName);
    refreshState();
}

void ChargeListPanel::refreshState()
{
    const bool canEdit = editable();
    const bool hasRow = selected() != nullptr;
    dodaj_->setEnabled(canEdit);
    // "Usuń" needs only a non-empty list; deleteSelected checks the selection itself for the
    // single delete.
    usun_->setEnabled(canEdit && !ids_.isEmpty());
    for (QWidget* w : {static_cast<QWidget*>(kwota_), static_cast<QWidget*>(tytul_), static_cast<QWidget*>(termin_)})
        w->setEnabled(canEdit && hasRow);
    if (transza_) {
        transza_->setEnabled(canEdit && hasRow);
        ustawTransze_->setEnabled(canEdit && hasRow);
    }
    if (kopiuj_) {
        // "Kopiuj" needs only a selection, not the edit right, since copying writes nothing.
        kopiuj_->setEnabled(hasRow);
        wklej_->setEnabled(canEdit && !clipboard().zaCo.isEmpty());
    }
}

void ChargeListPanel::changed()
{
    rebuild();
    // The shared current student is refreshed only when it is this panel's student.
    if (CurrentStudent* current = CurrentStudent::of(data_); current && current->id() == studentId_)
        current->refresh();
    Q_EMIT ledgerChanged(studentId_);
}

void ChargeListPanel::postEdit()
{
    const ChargeRow* row = selected();
    if (!row || !editable())
        return;
    // The field shows whole grosze; an untouched field keeps a four-decimal amount.
    Money amount = row->kwota;
    // The text is compared before parsing; re-parsing the unchanged shown text would store the
    // rounded figure instead of the stored one.
    if (kwota_->text() != ChargeRules::amountText(row->kwota)) {
        if (QString refused = ChargeRules::parseAmount(kwota_->text(), amount); !refused.isEmpty()) {
            Messages::error(this, refused);
            // After a bad amount the fields go back to the stored row.
            showSelected();
            return;
        }
    }
    const QString title = ChargeRules::cleanTitle(tytul_->text());
    // The title is compared after cleanTitle, so a title that differs only in what cleanTitle
    // removes writes nothing.
    if (amount == row->kwota && title == row->zaCo && termin_->date() == row->dataWymagalnosci)
        return;
    if (QString refused = charges_->Zmien(row->id, studentId_, amount, title, termin_->date()); !refused.isEmpty()) {
        Messages::error(this, refused);
        // After a refusal the list is read again, so the fields show what the database holds.
        rebuild();
        return;
    }
    changed();
}

void ChargeListPanel::setTranche()
{
    const ChargeRow* row = selected();
    if (!row || !transza_ || !editable())
        return;
    // The box's data is the tranche id, 0 for "Wpłata własna".
    if (QString refused = charges_->UstawTransze(row->id, studentId_, transza_->currentData().toLongLong()); !refused.isEmpty()) {
        Messages::error(this, refused);
        rebuild();
        return;
    }
    changed();
}

void ChargeListPanel::addCharge()
{
    if (!editable())
        return;
    try {
        // A DbError raised while the dialog is built or run is logged and shown.
        Tnoweob dialog(data_.adoc(), *charges_, studentId_, data_.who(), this);
        if (dialog.exec() == QDialog::Accepted)
            changed();
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(this, e.message());
    }
}

void ChargeListPanel::deleteSelected(bool allOfList)
{
    if (!editable())
        return;
    // The whole-list delete applies only to "Obciążenia"; on "Zaległości" Shift falls through to
    // deleting the selected charge.
    if (allOfList && kind_ == ChargeListKind::Unpaid) {
        if (ids_.isEmpty()
            || !Messages::confirm(this, QStringLiteral("Czy na pewno chcesz usunąć obciążenia z konta?"), QStringLiteral("Usunięcie obciążenia")))
            return;
        if (QString refused = charges_->UsunWszystkie(ids_, studentId_); !refused.isEmpty())
            Messages::error(this, refused);
        // changed() runs even after a refusal, so the list shows whatever is left.
        changed();
        return;
    }
    const ChargeRow* row = selected();
    if (!row)
        return;
    if (!Messages::confirm(this, QStringLiteral("Czy na pewno chcesz usunąć to obciążenie z konta?"), QStringLiteral("Usunięcie obciążenia")))
        return;
    if (QString refused = charges_->Usun(row->id, studentId_); !refused.isEmpty())
        Messages::error(this, refused);
    changed();
}

void ChargeListPanel::copySelected()
{
    const ChargeRow* row = selected();
    if (!row)
        return;
    // The values are copied, not the id, so pasting makes a new charge for the panel's current
    // student even if the source has since changed.
    clipboard() = {row->zaCo, row->lcid, row->kwota, row->idtranszy, row->dataWymagalnosci};
    // Only this panel is refreshed here; another panel's "Wklej" follows on its next refreshState.
    refreshState();
}

void ChargeListPanel::paste()
{
    const ChargeClipboard& c = clipboard();
    if (c.zaCo.isEmpty() || !editable())
        return;
    NewCharge charge{studentId_, c.zaCo, c.kwota, c.dataWymagalnosci, c.lcid, c.idtranszy, std::nullopt};
    // A refused paste changed nothing, so nothing is rebuilt.
    if (QString refused = charges_->Dodaj(charge); !refused.isEmpty()) {
        Messages::error(this, refused);
        return;
    }
    changed();
}

ChargeListPanel* createChargeListPanel(TdaneDB& data, ChargeListKind kind, QWidget* parent)
{
    return new ChargeListPanel(data, kind, parent);
}
