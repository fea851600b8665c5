/*
 * Shows three lists for one student: payments held by the student's other records, and the
 * student's own payments and charges. It moves a chosen archive payment to the student through
 * repostPayment. The caller sets IDStudent and OtherStudentID before showing; showEvent loads the
 * lists and closes the dialog when either is missing, and OtherStudentID is checked only for being
 * non-blank. repostPaymentsInteractively collects those ids first, so the dialog opens only after
 * archivePayments has succeeded. Each repost attempt reloads all three lists, and each successful
 * one is counted.
 */
#include "gui/register/reposting_dialog.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/ledger/charges.h"
#include "core/ledger/payments.h"
#include "core/register/reposting.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString caption = QStringLiteral("Powielona rekrutacja");

// Flat lists sized to their content: no tree decoration, and every column fitted to its widest
// entry.
QTreeWidget* grid(QWidget* parent, const QStringList& columns)
{
    auto* g = new QTreeWidget(parent);
    g->setRootIsDecorated(false);
    g->setHeaderLabels(columns);
    g->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return g;
}

QString problem(const QString& what, const QString& text)
{
    return QStringLiteral("Wystąpił problem przy %1 [%2].").arg(what, text);
}
}

TfrmDuplicateRecruitmentStudent::TfrmDuplicateRecruitmentStudent(Database& db, QString who, QWidget* parent)
    : QDialog(parent), db_(db), who_(std::move(who))
{
    setObjectName(QStringLiteral("frmDuplicateRecruitmentStudent"));
    setWindowTitle(caption);
    archive_ = grid(this, {QStringLiteral("Imię"), QStringLiteral("Nazwisko"), QStringLiteral("Numer albumu"), QStringLiteral("wpłata za co"),
                           QStringLiteral("Kwota"), QStringLiteral("Data zaplaty")});
    payments_ = grid(this, {QStringLiteral("wpłata za co"), QStringLiteral("Kwota"), QStringLiteral("Data zaplaty")});
    charges_ = grid(this, {QStringLiteral("obciązenie za co"), QStringLiteral("Kwota"), QStringLiteral("Zapłacono"), QStringLiteral("Data wymagalnosci")});
    repost_ = new QPushButton(QStringLiteral("Przeksięguj wpłatę z archiwum..."), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Wpłaty w archiwum:"), this));
    layout->addWidget(archive_, 1);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Wpłaty studenta:"), this));
    left->addWidget(payments_);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Obciązenia studenta:"), this));
    right->addWidget(charges_);
    lists->addLayout(left);
    lists->addLayout(right);
    layout->addLayout(lists, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(repost_);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    resize(860, 560);

    connect(repost_, &QPushButton::clicked, this, &TfrmDuplicateRecruitmentStudent::repostSelected);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(archive_, &QTreeWidget::currentItemChanged, this, &TfrmDuplicateRecruitmentStudent::refreshState);
    refreshState();
}

void TfrmDuplicateRecruitmentStudent::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The reject is queued rather than called inside showEvent, so the show completes first and
    // exec then returns Rejected.
    if (!load())
        QTimer::singleShot(0, this, &QDialog::reject);
}

bool TfrmDuplicateRecruitmentStudent::load()
{
    if (IDStudent <= 0 || OtherStudentID.trimmed().isEmpty()) {
        Messages::information(this, QStringLiteral("Brak wymaganych parametrów!"), caption);
        return false;
    }
    archive_->clear();
    payments_->clear();
    charges_->clear();
    try {
        // The inner try catches only RepostRefused from archivePayments and leaves the archive
        // list empty. A DbError from any of the three reads reaches the outer catch, and lists
        // filled before it stay filled.
        try {
            for (const ArchivePayment& p : archivePayments(db_, IDStudent)) {
                auto* item = new QTreeWidgetItem(archive_, {p.imie, p.nazwisko, p.numerAlbumu, p.zaco, CurrFormatFromLCID(p.lcid, p.kwota),
                                                            DateEdit::format(p.dataZaplaty)});
                // The archive payment's idw is kept on the first column, so repostSelected can
                // move it without another lookup.
                item->setData(0, Qt::UserRole, p.idw);
            }
        } catch (const RepostRefused&) {
            // Every archive payment moved: the list stays empty.
        }
        for (const PaymentRow& p : TWplaty(db_, who_).list(IDStudent))
            new QTreeWidgetItem(payments_, {p.zaco, CurrFormatFromLCID(p.lcid, p.kwota), DateEdit::format(p.dataZaplaty)});
        for (const ChargeRow& c : studentCharges(db_, IDStudent))
            new QTreeWidgetItem(charges_, {c.zaCo, CurrFormatFromLCID(c.lcid, c.kwota), c.zaplacone ? QStringLiteral("Tak") : QStringLiteral("Nie"),
                                           DateEdit::format(c.dataWymagalnosci)});
    } catch (const DbError& e) {
        Messages::warning(this, problem(QStringLiteral("sprawdzaniu wpłat studenta w powielonej rekrutacji"), e.message()), QStringLiteral("Błąd"));
    }
    // clear dropped the old selection, so after each load the first archive payment is selected
    // and the repost button is enabled whenever the list has a row.
    if (archive_->topLevelItemCount() > 0 && !archive_->currentItem())
        archive_->setCurrentItem(archive_->topLevelItem(0));
    refreshState();
    // Returns true even after a DbError; only missing parameters make showEvent close the dialog.
    return true;
}

void TfrmDuplicateRecruitmentStudent::refreshState()
{
    repost_->setEnabled(archive_->topLevelItemCount() > 0 && archive_->currentItem() != nullptr);
}

void TfrmDuplicateRecruitmentStudent::repostSelected()
{
    const QTreeWidgetItem* item = archive_->currentItem();
    // Without a selected row, or when the user declines, nothing is moved.
    if (!item || !Messages::confirm(this, QStringLiteral("Czy na pewno chcesz  przeksięgować wpłate z archiwum na konto studenta ?"), caption))
        return;
    try {
        repostPayment(db_, who_, IDStudent, item->data(0, Qt::UserRole).toLongLong());
        // Only a call that returns without an exception is counted. A refusal is shown as
        // information and a database error as a warning.
        ++reposted_;
    } catch (const RepostRefused& e) {
        Messages::information(this, e.message(), caption);
    } catch (const DbError& e) {
        Messages::warning(this, problem(QStringLiteral("przeksięgowaniu wpłaty"), e.message()), QStringLiteral("Błąd"));
    }
    // Reloads after every attempt, successful or not, so the lists show the state the database is
    // in now.
    load();
}

// The archive read here also acts as a gate: a refusal or a database error ends the function
// before the dialog is built, and it returns false.
bool repostPaymentsInteractively(QWidget* parent, Database& db, const QString& who, qint64 studentId)
{
    QStringList others;
    try {
        for (const ArchivePayment& p : archivePayments(db, studentId))
            if (!others.contains(QString::number(p.studentId)))
                others << QString::number(p.studentId);
    } catch (const RepostRefused& e) {
        Messages::information(parent, e.message(), QStringLiteral("Student"));
        return false;
    } catch (const DbError& e) {
        Messages::warning(parent, problem(QStringLiteral("sprawdzaniu wpłat studenta w powielonej rekrutacji"), e.message()), QStringLiteral("Błąd"));
        return false;
    }
    TfrmDuplicateRecruitmentStudent dialog(db, who, parent);
    dialog.IDStudent = studentId;
    dialog.OtherStudentID = others.join(QLatin1Char(','));
    dialog.exec();
    // The count covers the whole session, so several moves still give one true.
    return dialog.reposted() > 0;
}
