/*
 * Adds a student-card tab with one checkbox per premium discount, stored in the student's record.
 * load() sets the boxes from the database while a guard flag stops those changes from being
 * written back. A user's tick goes to PremiumDiscounts::set, and a refusal puts the boxes back to
 * their stored state. registerPremiumCardTab places the tab at index 10 and reloads it when the
 * card asks.
 */
#include "gui/tuition/premium_tab.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/register/current_student.h"
#include "core/tuition/premium_discounts.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

CardPremiumTab::CardPremiumTab(StudentCardPage& card) : card_(card)
{
    setObjectName(QStringLiteral("premiumTab"));
    auto* layout = new QVBoxLayout(this);
    const auto& all = PremiumDiscounts::all();
    for (int i = 0; i < all.size(); ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(all[i].caption), this);
        box->setObjectName(QString::fromLatin1(all[i].column));
        layout->addWidget(box);
        boxes << box;
        // The discount index is captured so each box writes its own flag.
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { ticked(i, on); });
    }
    layout->addStretch();
    load();
}

void CardPremiumTab::load()
{
    // The guard is reset when load returns, so user ticks are written again.
    QScopedValueRollback<bool> guard(loading_, true);
    QList<bool> flags(boxes.size(), false);
    if (!card_.student().isEmpty()) {
        try {
            flags = PremiumDiscounts::read(card_.data().adoc(), card_.student().id());
        } catch (const DbError& e) {
            card_.data().saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        }
    }
    for (int i = 0; i < boxes.size(); ++i) {
        // Boxes missing from the read flags, or every box after a failed read, come out unchecked.
        boxes[i]->setChecked(flags.value(i));
        // The boxes are editable only when the card allows changes and shows a student.
        boxes[i]->setEnabled(card_.canModify() && !card_.student().isEmpty());
    }
}

void CardPremiumTab::ticked(int discount, bool on)
{
    if (loading_ || card_.student().isEmpty())
        return;
    const QString refused = PremiumDiscounts::set(card_.data().adoc(), card_.student().id(), discount, on, card_.data().who());
    if (!refused.isEmpty()) {
        Messages::error(this, refused);
        // Reloads so the refused box shows the stored value again. The reload itself writes
        // nothing.
        load();
    }
}

void registerPremiumCardTab()
{
    CardExtensions::registerTab(
        10, [](StudentCardPage& card) -> QWidget* { return new CardPremiumTab(card); },
        [](StudentCardPage& card) {
            // The cast gives null if the widget at index 10 is not this tab, and then nothing is
            // reloaded.
            if (auto* tab = qobject_cast<CardPremiumTab*>(card.Rzpagecontrol1->widget(10)))
                tab->load();
        });
}
