/*
 * Lets a user pick a status, see the students of that status filtered by a search text, and apply
 * to them a status change, a settled account or a cleared balance through MassChangeList. The
 * statuses are read when the tab is shown, not at construction, and each show rebuilds the list.
 * refreshState() keeps the Wykonaj button and the field label in step with the ticks, the
 * permission, the progress bar and the selected row. execute() shows progress while the list
 * works. It then rebuilds the list, refreshes the current student and reports success only when
 * the change went through.
 */
#include "gui/register/mass_change_tab.h"

#include "core/data/data_module.h"
#include "core/dictionaries/objects.h"
#include "core/register/current_student.h"
#include "core/register/mass_change.h"
#include "core/register/study_names.h"
#include "core/security/new_security.h"
#include "gui/register/db_error_report.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

MassChangeTab::MassChangeTab(TdaneDB& data, QWidget* parent)
    : QWidget(parent), data_(data), list_(new MassChangeList(data.adoc(), this))
{
    // Names come from the loaded dictionaries when there are any; otherwise they are read through
    // the database connection.
    if (const TObiekty* dictionaries = TObiekty::of(data_))
        names_ = std::make_unique<StudyNames>(*dictionaries);
    else
        names_ = std::make_unique<StudyNames>(data_.adoc());
    // The permission is read once here; later changes to it are not seen by this tab.
    modify_ = data_.security().Permit(QStringLiteral("Modyfikacja"));

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* filter = new QGridLayout;
    filter->addWidget(new QLabel(QStringLiteral("Pokaż osoby o statusie")), 0, 0);
    statusy = new QComboBox;
    statusy->setObjectName(QStringLiteral("statusy"));
    filter->addWidget(statusy, 0, 1);
    filter->addWidget(new QLabel(QStringLiteral("Wyszukaj")), 1, 0);
    wyszukaj = new QLineEdit;
    wyszukaj->setObjectName(QStringLiteral("wyszukaj"));
    filter->addWidget(wyszukaj, 1, 1);
    left->addLayout(filter);
    lista = new QListView;
    lista->setObjectName(QStringLiteral("lista"));
    lista->setModel(list_);
    lista->setUniformItemSizes(true); // the list of a status can be long
    left->addWidget(lista, 1);
    kierunek = new QLabel;
    kierunek->setObjectName(QStringLiteral("kierunek"));
    left->addWidget(kierunek);
    layout->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    zmienStatus = new QCheckBox(QStringLiteral("Zmień status na:"));
    nowyStatus = new QComboBox;
    nowyStatus->setObjectName(QStringLiteral("nowyStatus"));
    rozliczone = new QCheckBox(QStringLiteral("Ustaw \"Konto rozliczone\""));
    wyczysc = new QCheckBox(QStringLiteral("Wyczyść obciążenia i wpłaty"));
    wyczysc->setToolTip(QStringLiteral("Zeruje saldo studenta; obciążenia i wpłaty zostają bez zmian."));
    wykonaj = new QPushButton(QStringLiteral("Wykonaj"));
    wykonaj->setObjectName(QStringLiteral("wykonaj"));
    postep = new QProgressBar;
    postep->hide();
    right->addWidget(zmienStatus);
    right->addWidget(nowyStatus);
    right->addSpacing(8);
    right->addWidget(rozliczone);
    right->addWidget(wyczysc);
    right->addSpacing(8);
    right->addWidget(wykonaj);
    right->addWidget(postep);
    right->addStretch();
    layout->addLayout(right, 1);

    connect(statusy, &QComboBox::currentIndexChanged, this, &MassChangeTab::rebuild);
    connect(wyszukaj, &QLineEdit::textChanged, this, &MassChangeTab::rebuild);
    connect(wykonaj, &QPushButton::clicked, this, &MassChangeTab::execute);
    for (QCheckBox* box : {zmienStatus, rozliczone, wyczysc})
        connect(box, &QCheckBox::toggled, this, &MassChangeTab::refreshState);
    connect(lista->selectionModel(), &QItemSelectionModel::currentChanged, this, &MassChangeTab::refreshState);
    // A reset may drop the row the label described, so the state is worked out again.
    connect(list_, &QAbstractItemModel::modelReset, this, &MassChangeTab::refreshState);
    refreshState();
}

MassChangeTab::~MassChangeTab() = default;

void MassChangeTab::fillStatuses()
{
    const QList<StudentStatus> statuses = readStatuses(data_.adoc());
    // Blocking the filter combo keeps each clear and add from rebuilding the list; showEvent
    // rebuilds once afterwards.
    const QSignalBlocker quiet(statusy);
    statusy->clear();
    nowyStatus->clear();
    for (const StudentStatus& s : statuses) {
        statusy->addItem(s.opis, s.code);
        nowyStatus->addItem(s.opis, s.code);
    }
    statusy->setCurrentIndex(statuses.isEmpty() ? -1 : 0);
    // The fourth entry when there is one: where students usually go.
    nowyStatus->setCurrentIndex(statuses.size() > 3 ? 3 : (statuses.isEmpty() ? -1 : 0));
}

void MassChangeTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    try {
        // An empty or one-entry combo is read again on each show; a fuller one is kept.
        if (statusy->count() <= 1)
            fillStatuses();
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
    // The rebuild runs even after a failed read; with no status chosen it returns at once.
    rebuild();
}

int MassChangeTab::chosenStatus() const
{
    // The item data is the status code, not its position in the combo.
    return statusy->currentIndex() < 0 ? -1 : statusy->currentData().toInt();
}

void MassChangeTab::rebuild()
{
    if (statusy->currentIndex() < 0)
        return;
    try {
        list_->rebuild(chosenStatus(), wyszukaj->text());
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
}

void MassChangeTab::refreshState()
{
    const bool any = zmienStatus->isChecked() || rozliczone->isChecked() || wyczysc->isChecked();
    // The button stays off while the progress bar is visible, so a run cannot be started twice.
    wykonaj->setEnabled(modify_ && any && postep->isHidden());
    nowyStatus->setEnabled(zmienStatus->isChecked());
    const QModelIndex current = lista->currentIndex();
    // Having no current row, or a row with no matching item, clears the label.
    if (!current.isValid() || current.row() >= list_->items().size()) {
        kierunek->clear();
        return;
    }
    const MassChangeList::Item& item = list_->items()[current.row()];
    kierunek->setText(names_->kierunek(item.kierunek) + QStringLiteral(", ") + names_->specjalnosc(item.specjalnosc));
}

void MassChangeTab::execute()
{
    // Checked again because execute is public and can be called without a click.
    if (!wykonaj->isEnabled())
        return;
    MassChangeOptions options;
    // Without a chosen new status, the status part is left out even when ticked; options.any()
    // then stops a run with nothing to do.
    if (zmienStatus->isChecked() && nowyStatus->currentIndex() >= 0)
        options.status = nowyStatus->currentData().toInt();
    options.settled = rozliczone->isChecked();
    options.clearBalance = wyczysc->isChecked();
    if (!options.any())
        return;
    postep->setValue(0);
    // Showing the bar before refreshState disables Wykonaj for the whole run.
    postep->show();
    refreshState();
    bool done = false;
    try {
        list_->execute(options, [this](int at, int total) {
            postep->setMaximum(total);
            postep->setValue(at);
            // User input is excluded, so the bar repaints while clicks wait until the run ends.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        done = true;
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
    postep->hide();
    rebuild();
    refreshState();
    // The open student may be among those changed. A failure here is only logged, so no second
    // message follows.
    if (CurrentStudent* current = CurrentStudent::of(data_)) {
        try {
            current->refresh();
        } catch (const DbError& e) {
            data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        }
    }
    // Only what was committed is reported done.
    if (done)
        Messages::information(this, QStringLiteral("Gotowe"));
}
