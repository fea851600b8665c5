/*
 * Reports-page group that prints debtor lists and the financial archive list. The constructor
 * builds the filter choices, fills the tranche combo from the database and wires the radio toggles
 * to refreshState. A load error is only logged, which leaves the combo empty. generate() validates
 * the chosen filter's input, then sets running_ so refreshState disables the controls while it
 * queries and prints. archive() prints the archive as of now, signed with data_.who(). Both send a
 * DbError to the error log and a message.
 */
#include "gui/collection/debtor_reports_tab.h"

#include "core/collection/debtor_lists.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/util/clock.h"
#include "gui/statements/statement_printing.h"
#include "gui/widgets/message_box.h"
#include "print/collection_layouts.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

DebtorReportsTab::DebtorReportsTab(TdaneDB& data, QWidget* parent) : QWidget(parent), data_(data)
{
    setObjectName(QStringLiteral("windykacjaRaporty"));
    auto* group = new QGroupBox(QStringLiteral("Windykacja"), this);
    dlaSalda = new QRadioButton(QStringLiteral("Dla salda <="), group);
    kwota = new QLineEdit(QStringLiteral("500"), group);
    kwota->setObjectName(QStringLiteral("kwota"));
    nieujemne = new QRadioButton(QStringLiteral("Dla salda >= 0 zł"), group);
    transza = new QRadioButton(QStringLiteral("Dłużncy stypendialni z transzy"), group);
    transze = new QComboBox(group);
    generuj = new QPushButton(QStringLiteral("Generuj raport"), group);
    // With dlaSalda checked the first generate() uses the balance filter; the other radios only
    // change the filter when checked.
    dlaSalda->setChecked(true);
    auto* grid = new QGridLayout(group);
    grid->addWidget(dlaSalda, 0, 0);
    grid->addWidget(kwota, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("zł"), group), 0, 2);
    grid->addWidget(nieujemne, 1, 0, 1, 3);
    grid->addWidget(transza, 2, 0);
    grid->addWidget(transze, 2, 1, 1, 2);
    grid->addWidget(generuj, 3, 0);
    archiwum = new QPushButton(QStringLiteral("Archiwum finansowe"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(archiwum, 0, Qt::AlignLeft);
    layout->addStretch();
    try {
        // If this throws, the combo stays empty, and generate() then refuses the tranche filter.
        transze->addItems(DebtorLists::trancheNames(data_.adoc()));
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
    }
    for (QRadioButton* r : {dlaSalda, nieujemne, transza})
        connect(r, &QRadioButton::toggled, this, &DebtorReportsTab::refreshState);
    connect(generuj, &QPushButton::clicked, this, &DebtorReportsTab::generate);
    connect(archiwum, &QPushButton::clicked, this, &DebtorReportsTab::archive);
    refreshState();
}

void DebtorReportsTab::refreshState()
{
    // kwota is editable only for the balance filter and transze only for the tranche filter. While
    // running_ is set, every control is disabled.
    kwota->setEnabled(dlaSalda->isChecked() && !running_);
    transze->setEnabled(transza->isChecked() && !running_);
    generuj->setEnabled(!running_);
    archiwum->setEnabled(!running_);
}

void DebtorReportsTab::generate()
{
    // NonNegative is the fallback, used when neither dlaSalda nor transza is checked, i.e. for
    // nieujemne.
    DebtorLists::Filter filter = DebtorLists::Filter::NonNegative;
    // Stays default-constructed unless the balance filter is chosen.
    Money amount;
    if (dlaSalda->isChecked()) {
        filter = DebtorLists::Filter::MaxBalance;
        const std::optional<Money> parsed = Money::parse(kwota->text().trimmed());
        // Refuses text that does not parse, a negative amount, or any amount that round2() would
        // change. The original text is quoted back to the user.
        if (!parsed || parsed->isNegative() || parsed->round2() != *parsed) {
            Messages::error(this, QStringLiteral("Nieprawidłowa kwota: „%1”.").arg(kwota->text()));
            return;
        }
        amount = *parsed;
    } else if (transza->isChecked()) {
        filter = DebtorLists::Filter::Tranche;
        if (transze->currentText().isEmpty()) {
            Messages::error(this, QStringLiteral("Wybierz transzę."));
            return;
        }
    }
    // Set before the query so refreshState greys out the buttons and a second run cannot start.
    running_ = true;
    refreshState();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The tranche name is passed for every filter; Clock::now() is the reference moment.
        const QList<DebtorLists::Row> rows = DebtorLists::debtors(data_.adoc(), filter, amount, transze->currentText(), Clock::now());
        QApplication::restoreOverrideCursor();
        StatementPrinting::print(debtorListReport(rows), this);
    } catch (const DbError& e) {
        // The exception skips the restore inside try, so the cursor is restored here as well.
        QApplication::restoreOverrideCursor();
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(this, e.message());
    }
    // Reached on both success and a DbError, so the controls come back either way.
    running_ = false;
    refreshState();
}

void DebtorReportsTab::archive()
{
    try {
        const QDateTime now = Clock::now();
        StatementPrinting::print(archiveListReport(DebtorLists::archive(data_.adoc(), now), data_.who(), now.date()), this);
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(this, e.message());
    }
}
