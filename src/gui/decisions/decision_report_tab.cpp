/*
 * Fills two read-only memos from a decision report and, on request, writes the report's CSV files.
 * Both buttons go through fill, which builds the report from the database once per click. "Pokaż"
 * passes an empty folder, so nothing is written. "Zapisz" first asks chooseFolder and does nothing
 * when the answer is empty.
 */
#include "gui/decisions/decision_report_tab.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/decisions/decision_report.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

DecisionReportTab::DecisionReportTab(TdaneDB& data, QWidget* parent) : QWidget(parent), data_(data)
{
    setObjectName(QStringLiteral("DecyzjeRaport"));
    pokaz = new QPushButton(QStringLiteral("Pokaż"));
    zapisz = new QPushButton(QStringLiteral("Zapisz"));
    nieprzyznane = new QPlainTextEdit;
    przyznane = new QPlainTextEdit;
    for (QPlainTextEdit* m : {nieprzyznane, przyznane})
        m->setReadOnly(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pokaz);
    buttons->addWidget(zapisz);
    buttons->addStretch();
    auto* memos = new QHBoxLayout;
    memos->addWidget(nieprzyznane);
    memos->addWidget(przyznane);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(memos, 1);
    chooseFolder = [this] { return QFileDialog::getExistingDirectory(this); };
    connect(pokaz, &QPushButton::clicked, this, &DecisionReportTab::pokazClicked);
    connect(zapisz, &QPushButton::clicked, this, &DecisionReportTab::zapiszClicked);
}

bool DecisionReportTab::fill(const QString& folder)
{
    // The wait cursor is restored after the try block on both the success and the DbError path, so
    // this one override always gets its one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString problem;
    try {
        const DecisionReport r = buildDecisionReport(data_.adoc());
        // The lines are appended to what the memos already hold.
        for (const QString& line : r.refusedMemo())
            nieprzyznane->appendPlainText(line);
        for (const QString& line : r.grantedMemo())
            przyznane->appendPlainText(line);
        // An empty folder means show only; writeCsv returns an empty string on success and a
        // message otherwise, and that message takes the same path as a database error.
        if (!folder.isEmpty())
            problem = r.writeCsv(folder);
    } catch (const DbError& e) {
        problem = e.message();
    }
    QApplication::restoreOverrideCursor();
    if (!problem.isEmpty())
        Messages::error(this, problem);
    // True only when neither the database nor the CSV writing reported a problem.
    return problem.isEmpty();
}

void DecisionReportTab::pokazClicked()
{
    fill({});
}

void DecisionReportTab::zapiszClicked()
{
    const QString folder = chooseFolder();
    if (!folder.isEmpty())
        fill(folder);
}
