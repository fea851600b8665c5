/*
 * Builds a cascading picker for the target of a scheme copy. Choosing a plan refills the modes,
 * choosing a mode refills the fields, and choosing a field rebuilds the checkable list of
 * specialisations, each read from the database. The name getters and ticked() are what callers
 * read after the dialog closes.
 */
#include "gui/tuition/copy_to_dialog.h"

#include "core/tuition/tuition_page_data.h"
#include "gui/widgets/dialog_buttons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QListWidget>

namespace {
void fill(QComboBox* box, const QList<TuitionPageData::Choice>& choices)
{
    box->clear();
    // Every combo box starts with a Wybierz item with id 0 at index 0, which the name getters
    // treat as nothing chosen.
    box->addItem(QStringLiteral("Wybierz"), 0);
    for (const auto& c : choices)
        box->addItem(c.name, c.id);
}
}

TfrmKopiowanie::TfrmKopiowanie(Database& db, QWidget* parent) : QDialog(parent), db_(db)
{
    setWindowTitle(QStringLiteral("Kopiowanie obciążeń"));
    plan = new QComboBox;
    tryb = new QComboBox;
    kierunek = new QComboBox;
    specjalnosci = new QListWidget;
    fill(plan, TuitionPageData::plans(db_));
    fill(tryb, {});
    fill(kierunek, {});
    // Refilling a box clears it and adds items, which changes its index, so a new plan also
    // refills the levels below it.
    connect(plan, &QComboBox::currentIndexChanged, this, [this] { fill(tryb, TuitionPageData::modes(db_, plan->currentData().toLongLong())); });
    connect(tryb, &QComboBox::currentIndexChanged, this, [this] { fill(kierunek, TuitionPageData::fields(db_, tryb->currentData().toLongLong())); });
    connect(kierunek, &QComboBox::currentIndexChanged, this, [this] {
        // Rebuilding the list drops any ticks made for the previous field.
        specjalnosci->clear();
        for (const auto& c : TuitionPageData::specialisations(db_, kierunek->currentData().toLongLong())) {
            auto* item = new QListWidgetItem(c.name, specjalnosci);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Plan:"), plan);
    form->addRow(QStringLiteral("Tryb:"), tryb);
    form->addRow(QStringLiteral("Kierunek:"), kierunek);
    form->addRow(specjalnosci);
    form->addRow(dialogButtons(this));
}

QString TfrmKopiowanie::kierunekName() const
{
    // Index 0 is the Wybierz item, so its text is never returned as a name.
    return kierunek->currentIndex() > 0 ? kierunek->currentText() : QString();
}

QString TfrmKopiowanie::trybName() const
{
    return tryb->currentIndex() > 0 ? tryb->currentText() : QString();
}

QStringList TfrmKopiowanie::ticked() const
{
    // Returns the names of the ticked specialisations, in list order.
    QStringList out;
    for (int i = 0; i < specjalnosci->count(); ++i)
        if (specjalnosci->item(i)->checkState() == Qt::Checked)
            out << specjalnosci->item(i)->text();
    return out;
}
