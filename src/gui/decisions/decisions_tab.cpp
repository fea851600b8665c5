/*
 * Lists one student's decisions in a grid and lets the user add, open, delete and publish them
 * through DecisionService. Each action builds a fresh service from the card's data, the logged
 * user and the portal settings, calls it, then reloads the grid and reports the outcome. Until
 * setStudent gives a positive id, nothing is listed and "Dodaj..." stays disabled. Each row keeps
 * the decision's id in column 0 and its published flag in column 5 under Qt::UserRole, and
 * currentDecision and refreshState read these back instead of the shown texts.
 */
#include "gui/decisions/decisions_tab.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/decisions/decision_service.h"
#include "core/security/new_security.h"
#include "gui/decisions/decision_dialog.h"
#include "gui/register/student_card_page.h"
#include "gui/widgets/message_box.h"
#include "print/html_pdf.h"
#include "core/util/clock.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString caption = QStringLiteral("Stypendium");

DecisionService serviceFor(StudentCardPage& card)
{
    // The portal settings are read again on each call, so every action uses the current ones.
    const PortalSettings portal = PortalSettings::fromSettings();
    return DecisionService(card.data().adoc(), card.data().security().NazwaUsera, decisionPdfRenderer(portal), portal);
}
}

DecisionsTab::DecisionsTab(StudentCardPage& card, QWidget* parent) : QWidget(parent), card_(card)
{
    setObjectName(QStringLiteral("DecyzjeTab"));
    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Numer"), QStringLiteral("Data utworzenia"), QStringLiteral("Data decyzji"),
                                       QStringLiteral("Data odbioru"), QStringLiteral("Kto utworzył"), QStringLiteral("W eOrvanis")});
    grid = new QTableView;
    grid->setModel(model_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    dodaj = new QPushButton(QStringLiteral("Dodaj..."));
    pokaz = new QPushButton(QStringLiteral("Pokaż"));
    usun = new QPushButton(QStringLiteral("Usuń"));
    publikuj = new QPushButton(QStringLiteral("Umieść w eOrvanis"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {dodaj, pokaz, usun, publikuj})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    runDialog = [](TfrmDecyzja& d) { return d.exec(); };
    connect(dodaj, &QPushButton::clicked, this, &DecisionsTab::dodajClicked);
    connect(pokaz, &QPushButton::clicked, this, &DecisionsTab::pokazClicked);
    connect(usun, &QPushButton::clicked, this, &DecisionsTab::usunClicked);
    connect(publikuj, &QPushButton::clicked, this, &DecisionsTab::publikujClicked);
    // The buttons that apply depend on the current row, so their state follows it.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DecisionsTab::refreshState);
    refreshState();
}

void DecisionsTab::setStudent(qint64 ids)
{
    ids_ = ids;
    reload();
}

void DecisionsTab::reload()
{
    // Clearing first means a failed load or an id of 0 leaves an empty grid, never the previous
    // student's rows.
    model_->removeRows(0, model_->rowCount());
    if (ids_ > 0) {
        try {
            for (const DecisionRow& r : serviceFor(card_).list(ids_)) {
                // A numer of 0 shows as an empty cell, and so does an invalid date of receipt.
                QList<QStandardItem*> items = {new QStandardItem(r.numer ? QString::number(r.numer) : QString()),
                                               new QStandardItem(r.dataUtw.toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
                                               new QStandardItem(r.dataDec.toString(QStringLiteral("dd.MM.yyyy"))),
                                               new QStandardItem(r.dataOdb.isValid() ? r.dataOdb.toString(QStringLiteral("dd.MM.yyyy")) : QString()),
                                               new QStandardItem(r.ktoUtw),
                                               new QStandardItem(r.published ? QStringLiteral("Tak") : QStringLiteral("Nie"))};
                items[0]->setData(r.idd, Qt::UserRole);
                items[5]->setData(r.published, Qt::UserRole);
                model_->appendRow(items);
            }
        } catch (const DbError& e) {
            Messages::error(this, e.message());
        }
    }
    grid->resizeColumnsToContents();
    // After each reload the last row becomes current; with 3 rows that is row 2, column 0.
    if (model_->rowCount() > 0)
        grid->setCurrentIndex(model_->index(model_->rowCount() - 1, 0));
    refreshState();
}

qint64 DecisionsTab::currentDecision() const
{
    const QModelIndex i = grid->currentIndex();
    // Returns 0 when no row is current, which every action treats as nothing to do.
    return i.isValid() ? model_->index(i.row(), 0).data(Qt::UserRole).toLongLong() : 0;
}

void DecisionsTab::refreshState()
{
    const QModelIndex i = grid->currentIndex();
    const bool any = i.isValid();
    // Adding needs a student and modify rights, showing needs only a current row, and publishing
    // also needs the row's flag to be false.
    dodaj->setEnabled(ids_ > 0 && card_.canModify());
    pokaz->setEnabled(any);
    usun->setEnabled(any && card_.canModify());
    publikuj->setEnabled(any && card_.canModify() && !model_->index(i.row(), 5).data(Qt::UserRole).toBool());
}

void DecisionsTab::tell(const DecisionOutcome& o)
{
    // A refusal is shown first, as an error, then each message as information, so one outcome can
    // open several boxes.
    if (!o.refusal.isEmpty())
        Messages::error(this, o.refusal, caption);
    for (const QString& m : o.messages)
        Messages::information(this, m, caption);
}

void DecisionsTab::dodajClicked()
{
    // dodajClicked is public, so it checks the student itself rather than relying on the disabled
    // button.
    if (ids_ <= 0)
        return;
    TfrmDecyzja dialog(Clock::today(), this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DecisionOutcome o;
    try {
        o = serviceFor(card_).add(ids_, dialog.input());
    } catch (const DbError& e) {
        // A database error becomes the outcome's refusal and is reported by tell after the reload,
        // like a refusal from the service.
        o.refusal = e.message();
    }
    QApplication::restoreOverrideCursor();
    // The reload comes before the messages, so the grid already shows the result while they are
    // open.
    reload();
    tell(o);
}

void DecisionsTab::pokazClicked()
{
    const qint64 idd = currentDecision();
    if (!idd)
        return;
    QString problem;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // download fills problem on failure and otherwise returns a local file's path, which is opened
    // only when the card provides openUrl.
    const QString file = serviceFor(card_).download(idd, problem);
    QApplication::restoreOverrideCursor();
    if (!problem.isEmpty())
        Messages::error(this, problem, caption);
    else if (card_.openUrl)
        card_.openUrl(QUrl::fromLocalFile(file));
}

void DecisionsTab::usunClicked()
{
    const qint64 idd = currentDecision();
    if (!idd)
        return;
    if (const QString p = serviceFor(card_).remove(idd); !p.isEmpty())
        Messages::error(this, p, caption);
    // The grid is reloaded whether the removal succeeded or not.
    reload();
}

void DecisionsTab::publikujClicked()
{
    const qint64 idd = currentDecision();
    if (!idd)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DecisionOutcome o = serviceFor(card_).publish(idd);
    QApplication::restoreOverrideCursor();
    // Reloading before tell means the "W eOrvanis" column and the disabled button already reflect
    // the publication when the messages appear.
    reload();
    tell(o);
}
