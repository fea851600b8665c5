/*
 * Builds the number tools page and runs its two actions against the database. check audits one
 * document kind's series for a chosen year and shows the highest number, the missing numbers and
 * the repeated or not-allowed ones, then reports whether the series is consistent. renumber passes
 * one kind, the calendar's start day and the typed first number to renumberSeries. Both actions
 * pick the kind by the combo index, so listKinds and kindList must list the kinds in the same
 * order. Each action shows a progress window while the database works and reports a DbError in a
 * message box.
 */
#include "gui/invoicing/number_tools_panel.h"

#include "core/data/db_error.h"
#include "core/invoicing/numbering.h"
#include "core/invoicing/numbering_rules.h"
#include "core/invoicing/series_maintenance.h"
#include "core/util/clock.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/progress_window.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// "Faktury", "Korekty", "Noty", "Korekty not", "Uznanie", in this order.
const DocumentKind listKinds[] = {DocumentKind::Invoice, DocumentKind::Correction, DocumentKind::Note, DocumentKind::NoteCorrection,
                                  DocumentKind::Credit};

// Each group gets its own combo, and item i stands for listKinds[i].
QComboBox* kindList(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItems({QStringLiteral("Faktury"), QStringLiteral("Korekty"), QStringLiteral("Noty"), QStringLiteral("Korekty not"),
                   QStringLiteral("Uznanie")});
    return box;
}
}

NumberToolsPanel::NumberToolsPanel(Database& db, QWidget* parent) : QWidget(parent), db_(db)
{
    auto* checkGroup = new QGroupBox(QStringLiteral("Numerfy faktur"), this);
    year_ = new QSpinBox(checkGroup);
    year_->setRange(1990, 2100);
    year_->setValue(Clock::today().year());
    checkKind_ = kindList(checkGroup);
    auto* checkButton = new QPushButton(QStringLiteral("Sprawdź"), checkGroup);
    highest_ = new QLabel(checkGroup);
    missing_ = new QListWidget(checkGroup);
    repeated_ = new QListWidget(checkGroup);
    auto* checkForm = new QFormLayout;
    checkForm->addRow(QStringLiteral("W roku:"), year_);
    checkForm->addRow(QStringLiteral("Dokument:"), checkKind_);
    checkForm->addRow(QString(), checkButton);
    checkForm->addRow(QStringLiteral("Największy numer:"), highest_);
    auto* lists = new QHBoxLayout;
    auto* missingBox = new QVBoxLayout;
    missingBox->addWidget(new QLabel(QStringLiteral("Brakujące numery"), checkGroup));
    missingBox->addWidget(missing_);
    auto* repeatedBox = new QVBoxLayout;
    repeatedBox->addWidget(new QLabel(QStringLiteral("Numery powtarzajace się"), checkGroup));
    repeatedBox->addWidget(repeated_);
    lists->addLayout(missingBox);
    lists->addLayout(repeatedBox);
    auto* checkLayout = new QVBoxLayout(checkGroup);
    checkLayout->addLayout(checkForm);
    checkLayout->addLayout(lists);

    auto* renumberGroup = new QGroupBox(QStringLiteral("Numerowanie faktur"), this);
    // The first number starts at 1; renumber sends text that does not parse as 0.
    first_ = new QLineEdit(QStringLiteral("1"), renumberGroup);
    renumberKind_ = kindList(renumberGroup);
    start_ = new QCalendarWidget(renumberGroup);
    start_->setSelectedDate(Clock::today());
    auto* startButton = new QPushButton(QStringLiteral("Start"), renumberGroup);
    auto* renumberForm = new QFormLayout(renumberGroup);
    renumberForm->addRow(QStringLiteral("Numer pierwszgo dokumentu:"), first_);
    renumberForm->addRow(QStringLiteral("Dokument:"), renumberKind_);
    renumberForm->addRow(start_);
    renumberForm->addRow(QString(), startButton);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(checkGroup);
    layout->addWidget(renumberGroup);
    connect(checkButton, &QPushButton::clicked, this, &NumberToolsPanel::check);
    connect(startButton, &QPushButton::clicked, this, &NumberToolsPanel::renumber);
}

void NumberToolsPanel::check()
{
    // The lists are cleared before the audit, so a failed audit leaves them empty instead of
    // showing the previous results.
    missing_->clear();
    repeated_->clear();
    SeriesAudit audit;
    try {
        // The progress window belongs to the try block, so it goes out of scope before any message
        // box is shown.
        ProgressWindow progress(QStringLiteral("Numery dokumentów"), QStringLiteral("System sprawdza numery dokumentów..."), this);
        progress.start();
        audit = auditSeries(db_, listKinds[checkKind_->currentIndex()], year_->value());
    } catch (const DbError& e) {
        Messages::error(this, e.message());
        return;
    }
    highest_->setText(QString::number(audit.highest));
    for (int n : audit.missing)
        missing_->addItem(QString::number(n));
    repeated_->addItems(audit.repeated);
    // The list is narrow: the number and a word say it; no document may carry it.
    for (int n : audit.notPositive)
        repeated_->addItem(QStringLiteral("%1 (niedozwolony)").arg(n));
    // The lists are filled either way; consistent only decides which message follows.
    if (audit.consistent())
        Messages::information(this, QStringLiteral("Numery dokumentów są spójne."), QStringLiteral("Dane poprawne"));
    else
        Messages::error(this, QStringLiteral("Brak spójnosci danych."), QStringLiteral("Bład"));
}

void NumberToolsPanel::renumber()
{
    // Text that does not parse becomes 0 and is passed on as the first number.
    const int first = parseDocumentNumber(first_->text()).value_or(0);
    try {
        ProgressWindow progress(QStringLiteral("Numery dokumentów"), QStringLiteral("System numeruje dokumenty..."), this);
        progress.start();
        // The callback passes each step's done and total counts to the progress window. It
        // captures progress by reference, which is valid only while renumberSeries runs inside
        // this block.
        renumberSeries(db_, listKinds[renumberKind_->currentIndex()], start_->selectedDate(), first,
                       [&progress](int done, int total) { progress.step(done, total); });
    } catch (const NumberRefused& refused) {
        Messages::error(this, refused.message());
        return;
    } catch (const DbError& e) {
        Messages::error(this, e.message());
        return;
    }
    Messages::information(this, QStringLiteral("Numerowanie zakończone."), QString());
}
