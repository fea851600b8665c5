/*
 * Edits a student's tuition amounts per semester. TfrmStuCze lists the rows from TuitionPageData
 * and opens TfrmWCzesnego for adding or changing one, then saves the result and reads the list
 * again. TfrmWCzesnego turns its text fields into money and names a refusal when an amount is not
 * valid. Database errors are shown as messages and never stop the list from being reloaded.
 */
#include "gui/tuition/student_tuition_dialog.h"

#include "core/data/db_error.h"
#include "core/ledger/charge_rules.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmWCzesnego::TfrmWCzesnego(const TuitionPageData::SemesterTuition& row, QWidget* parent) : QDialog(parent), row_(row)
{
    setWindowTitle(QStringLiteral("Wysokość czesnego"));
    semestr = new QComboBox;
    semestr->addItems(TuitionPageData::semesters);
    semestr->setCurrentText(row.semestr);
    czesneM = new QLineEdit(ChargeRules::amountText(row.czesneM));
    czesneS = new QLineEdit(ChargeRules::amountText(row.czesneS));
    czesneR = new QLineEdit(ChargeRules::amountText(row.czesneR));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Semestr"), semestr);
    form->addRow(QStringLiteral("Cz. miesięczne"), czesneM);
    form->addRow(QStringLiteral("Cz. semestralne"), czesneS);
    form->addRow(QStringLiteral("Cz. roczne"), czesneR);
    // The same check as value() runs on OK; a non-empty refusal keeps the dialog open.
    form->addRow(dialogButtons(this, QStringLiteral("OK"), acceptUnlessRefused(this, [this] {
        QString refused;
        value(&refused);
        return refused;
    })));
}

TuitionPageData::SemesterTuition TfrmWCzesnego::value(QString* refused) const
{
    // Starts from the row given to the dialog, so its id and any field not on the form carry over
    // unchanged.
    TuitionPageData::SemesterTuition r = row_;
    r.semestr = semestr->currentText();
    QString why;
    // A blank field counts as 0, while a negative or unreadable amount sets why and leaves that
    // field as it was in row_. Because each failure overwrites why, only the last bad field is
    // named. For example, with "abc" in the monthly field and "-5" in the yearly one, the message
    // quotes "-5".
    auto amount = [&why](QLineEdit* field, Money& out) {
        const auto parsed = Money::parse(field->text().trimmed().isEmpty() ? QStringLiteral("0") : field->text());
        if (!parsed || *parsed < Money())
            why = QStringLiteral("Nieprawidłowa kwota czesnego: %1").arg(field->text());
        else
            out = *parsed;
    };
    amount(czesneM, r.czesneM);
    amount(czesneS, r.czesneS);
    amount(czesneR, r.czesneR);
    if (refused)
        *refused = why;
    return r;
}

TfrmStuCze::TfrmStuCze(Database& db, qint64 student, QWidget* parent) : QDialog(parent), db_(db), student_(student)
{
    setWindowTitle(QStringLiteral("Czesne"));
    // Runs a child dialog modally; tests can replace it to answer the dialog without showing it.
    runDialog = [](QDialog& d) { return d.exec(); };
    grid = new QTableWidget(0, 4);
    grid->setHorizontalHeaderLabels({QStringLiteral("Semestr"), QStringLiteral("Cz. miesięczne"), QStringLiteral("Cz. semestralne"),
                                     QStringLiteral("Cz. roczne")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    auto* dodaj = new QPushButton(QStringLiteral("Dodaj"));
    auto* zmien = new QPushButton(QStringLiteral("Zmień"));
    auto* usun = new QPushButton(QStringLiteral("Usuń"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {dodaj, zmien, usun})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(buttons);
    connect(dodaj, &QPushButton::clicked, this, &TfrmStuCze::dodajClicked);
    connect(zmien, &QPushButton::clicked, this, &TfrmStuCze::zmienClicked);
    connect(usun, &QPushButton::clicked, this, &TfrmStuCze::usunClicked);
    reload();
}

void TfrmStuCze::reload()
{
    rows_ = TuitionPageData::studentTuition(db_, student_);
    grid->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        grid->setItem(i, 0, new QTableWidgetItem(rows_[i].semestr));
        grid->setItem(i, 1, new QTableWidgetItem(ChargeRules::amountText(rows_[i].czesneM)));
        grid->setItem(i, 2, new QTableWidgetItem(ChargeRules::amountText(rows_[i].czesneS)));
        grid->setItem(i, 3, new QTableWidgetItem(ChargeRules::amountText(rows_[i].czesneR)));
    }
}

// Saves the accepted row for this student. A refusal or a database error is shown, and the grid is
// reloaded in every accepted case.
void TfrmStuCze::edit(const TuitionPageData::SemesterTuition& row)
{
    TfrmWCzesnego d(row, this);
    if (runDialog(d) != QDialog::Accepted)
        return;
    try {
        const QString refused = TuitionPageData::saveStudentTuition(db_, student_, d.value(nullptr));
        if (!refused.isEmpty())
            Messages::error(this, refused);
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
    reload();
}

void TfrmStuCze::dodajClicked()
{
    TuitionPageData::SemesterTuition row;
    // A new row starts in semester "I" with the default amounts.
    row.semestr = QStringLiteral("I");
    edit(row);
}

void TfrmStuCze::zmienClicked()
{
    const int at = grid->currentRow();
    // Does nothing unless the current row is inside rows_.
    if (at >= 0 && at < rows_.size())
        edit(rows_[at]);
}

void TfrmStuCze::usunClicked()
{
    const int at = grid->currentRow();
    if (at < 0 || at >= rows_.size())
        return;
    try {
        // Deletes by the id of the stored row, not by the text shown in the grid.
        TuitionPageData::removeStudentTuition(db_, rows_[at].id);
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
    reload();
}
