/*
 * Implements the dialog that assigns a transfer's money to one student's open charges. setTransfer
 * fixes the amount and date, and loadStudent reads the student. rebuild then fills both lists from
 * the database, and refreshState recomputes the selected sum and which tools and OK are enabled
 * after each change. open_ holds the open charges in the same order as the charge list's rows, and
 * the selection methods rely on that row-to-charge match. The tool buttons change charges through
 * TObciazenia, whose callback recalculates the student, and each ends by reading the lists again.
 * showFailure catches database errors, logs them and shows them.
 */
#include "gui/statements/assignment_dialog.h"

#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/student_hooks.h"
#include "core/dictionaries/objects.h"
#include "core/ledger/charge_rules.h"
#include "core/ledger/charges.h"
#include "core/register/current_student.h"
#include "core/register/student_months.h"
#include "core/register/study_names.h"
#include "core/tuition/generation.h"
#include "gui/ledger/charge_amount_dialog.h"
#include "gui/ledger/new_charge_dialog.h"
#include "gui/ledger/split_charge_dialog.h"
#include "gui/register/find_student_dialog.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/markup_list.h"
#include "gui/widgets/message_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The student label shows this text once the line is sent to the waiting room.
const QString waitingRoomStudent = QStringLiteral("[POCZEKALNIA]");

// Charge and payment rows are mark-up drawn by MarkupDelegate, with uniform row heights and the
// light selection style.
QListWidget* markupList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setItemDelegate(new MarkupDelegate(list));
    list->setUniformItemSizes(true);
    useLightSelection(list);
    return list;
}
}

Tprzypisanie::Tprzypisanie(TdaneDB& data, Mode mode, QWidget* parent) : QDialog(parent), data_(data), mode_(mode)
{
    setObjectName(QStringLiteral("przypisanie"));
    setWindowTitle(QStringLiteral("Przypisanie wpływu"));
    // By default, each tool dialog runs as a plain modal exec.
    runDialog = [](QDialog& d) { return d.exec(); };
    // Study names come from the loaded dictionaries when the data has them, and are otherwise read
    // through the database connection.
    if (const TObiekty* dictionaries = TObiekty::of(data_))
        names_ = std::make_unique<StudyNames>(*dictionaries);
    else
        names_ = std::make_unique<StudyNames>(data_.adoc());

    topModel_ = new MarkupListModel(this);
    top_ = new QListView(this);
    top_->setModel(topModel_);
    top_->setItemDelegate(new MarkupDelegate(top_));
    top_->setUniformItemSizes(true);
    // The top list is capped at about four text lines plus a small margin.
    top_->setMaximumHeight(top_->fontMetrics().height() * 4 + 12);
    studentText_ = new QLabel(this);
    QFont bold = studentText_->font();
    bold.setBold(true);
    studentText_->setFont(bold);
    search_ = new QPushButton(QStringLiteral("Szukaj"), this);
    waitingRoom_ = new QPushButton(QStringLiteral("Do poczekalni"), this);
    // Only statement lines can go to the waiting room, so in WaitingRoom mode the button stays
    // hidden.
    waitingRoom_->setVisible(mode_ == Mode::Statement);

    charges_ = markupList(this);
    // In MultiSelection a click toggles one row without clearing the others, so several charges
    // can be combined to reach the amount.
    charges_->setSelectionMode(QAbstractItemView::MultiSelection);
    payments_ = markupList(this);
    payments_->setSelectionMode(QAbstractItemView::NoSelection);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(charges_, QStringLiteral("Obciążenia"));
    tabs_->addTab(payments_, QStringLiteral("Wpłaty"));

    split_ = new QPushButton(QStringLiteral("Rozbij"), this);
    amount_ = new QPushButton(QStringLiteral("Kwota"), this);
    remove_ = new QPushButton(QStringLiteral("Usuń"), this);
    add_ = new QPushButton(QStringLiteral("Dodaj"), this);
    generate_ = new QPushButton(QStringLiteral("Nalicz..."), this);
    sum_ = new QLabel(QStringLiteral("0,00 zł"), this);
    sum_->setFont(bold);
    auto* hint = new QLabel(QStringLiteral("Aby zatwierdzić przypisanie, suma wybranych obciążeń musi być równa wpłacie z wyciągu. "), this);
    hint->setWordWrap(true);
    plan_ = new QLabel(this);
    dataE_ = new QLabel(this);
    warning_ = new QLabel(this);
    warning_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    warning_->hide();
    // refreshState alone decides whether the confirm button is enabled.
    QDialogButtonBox* buttons = dialogButtons(this);
    ok_ = confirmButton(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top_);
    auto* who = new QHBoxLayout;
    who->addWidget(new QLabel(QStringLiteral("Student:"), this));
    who->addWidget(studentText_, 1);
    who->addWidget(search_);
    who->addWidget(waitingRoom_);
    layout->addLayout(who);
    auto* middle = new QHBoxLayout;
    middle->addWidget(tabs_, 1);
    auto* tools = new QVBoxLayout;
    for (QPushButton* b : {split_, amount_, remove_, add_, generate_})
        tools->addWidget(b);
    tools->addStretch(1);
    middle->addLayout(tools);
    layout->addLayout(middle, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Suma wybranych obciążeń:"), sum_);
    form->addRow(QStringLiteral("Plan studiów:"), plan_);
    form->addRow(QStringLiteral("Data rekrutacji elektronicznej:"), dataE_);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(warning_);
    layout->addWidget(buttons);
    resize(640, 520);

    // Both selection and focus changes refresh the state: the sum and the split button depend on
    // the selection, while remove and amount depend on the current item.
    connect(charges_, &QListWidget::itemSelectionChanged, this, &Tprzypisanie::refreshState);
    connect(charges_, &QListWidget::currentItemChanged, this, &Tprzypisanie::refreshState);
    connect(search_, &QPushButton::clicked, this, &Tprzypisanie::search);
    connect(waitingRoom_, &QPushButton::clicked, this, &Tprzypisanie::sendToWaitingRoom);
    connect(split_, &QPushButton::clicked, this, &Tprzypisanie::splitCharge);
    connect(amount_, &QPushButton::clicked, this, &Tprzypisanie::changeAmount);
    connect(remove_, &QPushButton::clicked, this, &Tprzypisanie::removeCharge);
    connect(add_, &QPushButton::clicked, this, &Tprzypisanie::addCharge);
    connect(generate_, &QPushButton::clicked, this, &Tprzypisanie::generate);
    // With no student loaded yet, this first call disables the charge list, the tools and OK.
    refreshState();
}

Tprzypisanie::~Tprzypisanie() = default;

void Tprzypisanie::setTransfer(const QStringList& entries, const Money& amount, const QDate& moneyDate)
{
    topModel_->setEntries(entries);
    money_ = amount;
    moneyDate_ = moneyDate;
    refreshState();
}

void Tprzypisanie::setStatement(const QList<TADane>* lines, int lineIndex)
{
    lines_ = lines;
    lineIndex_ = lineIndex;
}

// Returns true when work threw DbError, after logging the error's full text and showing its
// message. Any other exception passes through.
bool Tprzypisanie::showFailure(const std::function<void()>& work)
{
    try {
        work();
        return false;
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(this, e.message());
    }
    return true;
}

bool Tprzypisanie::loadStudent(qint64 id)
{
    std::optional<AssignmentStudent> found;
    // A read failure and a missing student both reset the dialog to having no student, clearing
    // the lists, labels and warning, and return false.
    if (showFailure([&] { found = assignmentStudent(data_.adoc(), *names_, id); }) || !found) {
        if (!found)
            Messages::error(this, QStringLiteral("Nie znaleziono studenta. Mógł zostać usunięty."));
        student_.reset();
        open_.clear();
        charges_->clear();
        payments_->clear();
        studentText_->clear();
        plan_->clear();
        dataE_->clear();
        warningText_.clear();
        refreshState();
        return false;
    }
    // another is true on the first load or when the id changes; then the old selection is dropped,
    // whereas reloading the same student keeps it.
    const bool another = !student_ || student_->id != found->id;
    student_ = found;
    // Moves the main window's current student only when it differs. A failure there is shown but
    // does not stop the load.
    if (CurrentStudent* current = CurrentStudent::of(data_); current && current->id() != id)
        showFailure([&] { current->locate(id); });
    studentText_->setText(student_->caption());
    plan_->setText(student_->plan);
    dataE_->setText(student_->dataE);
    warningText_.clear();
    // A settled account takes precedence. The money's month is checked only otherwise, and only
    // when a money date was set.
    if (student_->rozliczone)
        warningText_ = QStringLiteral("Konto rozliczone");
    else if (moneyDate_.isValid()) {
        bool closed = false;
        showFailure([&] { closed = studentMonthClosed(data_.adoc(), id, moneyDate_.month(), moneyDate_.year()); });
        if (closed)
            warningText_ = QStringLiteral("Miesiąc zamknięty");
    }
    if (another)
        charges_->clear();
    rebuild();
    return true;
}

void Tprzypisanie::selectCharges(const QList<qint64>& ids)
{
    const QSignalBlocker quiet(charges_);
    for (int i = 0; i < charges_->count(); ++i)
        charges_->item(i)->setSelected(ids.contains(open_[i].id));
    refreshState();
}

void Tprzypisanie::rebuild(const QList<qint64>& alsoSelect)
{
    if (!student_)
        return;
    // The selected ids are read before the list is cleared, so the same charges stay selected
    // after the reload. alsoSelect adds more, such as a charge just added.
    QList<qint64> chosen = selectedIds() + alsoSelect;
    const qint64 focused = focusedCharge();
    QList<OpenCharge> open;
    QList<PaymentRow> paid;
    // If either read fails, both lists and open_ keep their old contents.
    if (showFailure([&] {
            open = openCharges(data_.adoc(), student_->id);
            paid = TWplaty(data_.adoc(), data_.who()).list(student_->id);
        }))
        return;
    open_ = open;
    // Charges that other lines of the statement already take for this student's album are only
    // shown in red; they can still be selected.
    const QList<qint64> taken = lines_ ? chargesTakenElsewhere(*lines_, lineIndex_, student_->album) : QList<qint64>{};
    {
        const QSignalBlocker quiet(charges_);
        charges_->clear();
        for (const OpenCharge& c : open_) {
            QString entry = QStringLiteral("<b>%1</b>   %2").arg(c.zaco.toHtmlEscaped(), CurrFormatFromLCID(c.lcid, c.kwota).toHtmlEscaped());
            if (taken.contains(c.id))
                entry = QStringLiteral("<FONT COLOR=\"clred\" BGCOLOR=\"clWhite\">") + entry + QStringLiteral("</font>");
            auto* item = new QListWidgetItem(entry, charges_);
            item->setData(Qt::UserRole, c.id);
            item->setSelected(chosen.contains(c.id));
            // Restores the focused charge by its id without touching the selection.
            if (c.id == focused)
                charges_->setCurrentItem(item, QItemSelectionModel::NoUpdate);
        }
    }
    payments_->clear();
    for (const PaymentRow& p : paid)
        payments_->addItem(QStringLiteral("<b>%1</b>   %2").arg(p.zaco.toHtmlEscaped(), CurrFormatFromLCID(p.lcid, p.kwota).toHtmlEscaped()));
    refreshState();
}

QList<qint64> Tprzypisanie::selectedIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < charges_->count() && i < open_.size(); ++i)
        if (charges_->item(i)->isSelected())
            ids << open_[i].id;
    return ids;
}

QList<ChosenCharge> Tprzypisanie::chosenCharges() const
{
    QList<ChosenCharge> chosen;
    for (int i = 0; i < charges_->count() && i < open_.size(); ++i)
        if (charges_->item(i)->isSelected())
            chosen << ChosenCharge{open_[i].id, open_[i].zaco, open_[i].kwota};
    return chosen;
}

Money Tprzypisanie::selectedSum() const
{
    Money sum;
    for (const ChosenCharge& c : chosenCharges())
        sum += c.kwota;
    return sum;
}

qint64 Tprzypisanie::focusedCharge() const
{
    const QListWidgetItem* item = charges_->currentItem();
    // 0 means no charge is focused; removeCharge treats an id of 0 or less as nothing to remove.
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void Tprzypisanie::refreshState()
{
    const bool loaded = student_.has_value();
    const Money sum = selectedSum();
    sum_->setText(ChargeRules::amountText(sum) + QStringLiteral(" zł"));
    warning_->setText(warningText_);
    warning_->setVisible(!warningText_.isEmpty());
    // A warning hides every tool button, and the condition below keeps OK off as well.
    const bool tools = warningText_.isEmpty();
    for (QPushButton* b : {split_, amount_, remove_, add_, generate_})
        b->setVisible(tools);
    charges_->setEnabled(loaded);
    add_->setEnabled(loaded);
    generate_->setEnabled(loaded);
    const bool focused = loaded && charges_->currentItem() != nullptr;
    remove_->setEnabled(focused);
    amount_->setEnabled(focused);
    split_->setEnabled(loaded && selectedIds().size() == 1);
    // OK needs the selected sum to equal the transfer exactly: charges of 100 and 50 against a
    // transfer of 150 enable it, while 100 alone does not.
    ok_->setEnabled(loaded && warningText_.isEmpty() && !selectedIds().isEmpty() && sum == money_);
}

void Tprzypisanie::recalculate(qint64 studentId)
{
    recalculateStudent(data_, studentId);
}

void Tprzypisanie::search()
{
    if (!finder_)
        finder_ = new Twyszukaj(data_, this);
    finder_->prepare();
    // A cancelled search, or an id of 0 or less, leaves the current student as it was.
    if (runDialog(*finder_) != QDialog::Accepted || finder_->chosenId() <= 0)
        return;
    loadStudent(finder_->chosenId());
}

void Tprzypisanie::sendToWaitingRoom()
{
    // Accepts at once with the waiting-room flag set; no student or charge is needed.
    toWaitingRoom_ = true;
    studentText_->setText(waitingRoomStudent);
    QDialog::accept();
}

void Tprzypisanie::splitCharge()
{
    const QList<qint64> selected = selectedIds();
    if (!student_ || selected.size() != 1)
        return;
    TObciazenia service(data_.adoc(), data_.who(), [this](qint64 id) { recalculate(id); });
    const auto row = service.find(selected.first());
    if (!row)
        return;
    Trozbij dialog(service, *row, this);
    if (runDialog(dialog) == QDialog::Accepted)
        rebuild(dialog.newIds().mid(0, 1));
    else
        rebuild();
}

void Tprzypisanie::changeAmount()
{
    if (!student_)
        return;
    TObciazenia service(data_.adoc(), data_.who(), [this](qint64 id) { recalculate(id); });
    const auto row = service.find(focusedCharge());
    if (!row)
        return;
    Tnkwota dialog(service, *row, this);
    // The dialog's result is ignored; the list is read again whether or not the amount changed.
    runDialog(dialog);
    rebuild();
}

void Tprzypisanie::removeCharge()
{
    const qint64 ido = focusedCharge();
    if (!student_ || ido <= 0
        || !Messages::confirm(this, QStringLiteral("Czy na pewno chcesz usunąć to obciążenie z konta?"), QStringLiteral("Usunięcie obciążenia")))
        return;
    TObciazenia service(data_.adoc(), data_.who(), [this](qint64 id) { recalculate(id); });
    // A non-empty text from Usun is the refusal shown to the user, and the list is read again
    // either way.
    if (const QString refused = service.Usun(ido, student_->id); !refused.isEmpty())
        Messages::error(this, refused);
    rebuild();
}

void Tprzypisanie::addCharge()
{
    if (!student_)
        return;
    TObciazenia service(data_.adoc(), data_.who(), [this](qint64 id) { recalculate(id); });
    Tnoweob dialog(data_.adoc(), service, student_->id, data_.who(), this);
    if (runDialog(dialog) == QDialog::Accepted)
        rebuild({dialog.newId()});
}

void Tprzypisanie::generate()
{
    if (!student_)
        return;
    const qint64 id = student_->id;
    // Seryjne asks its yes/no questions through a confirm box over this dialog.
    const GenerationResult r = TNaliczanie(data_.adoc(), data_.who()).Seryjne(id, [this](const QString& question) {
        return Messages::confirm(this, question, QStringLiteral("Naliczenie obciążeń"));
    });
    if (!r.ok())
        Messages::error(this, r.message);
    // The student is loaded again rather than only rebuilt, so the caption, plan and warning are
    // refreshed too.
    loadStudent(id);
}
