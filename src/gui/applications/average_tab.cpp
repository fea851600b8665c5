/*
 * Gives the scholarship page its average tab and adds an average display to the student card. The
 * tab passes a kind, a period and an action to TStypAverageGrade: action 1 fills the read-only
 * memo from the returned lines, action 2 writes a file asked for first. On each card refresh a
 * step adds the "Wylicz średnią" button once, shows the previous semester label and enables the
 * button past the first semester; the button's dialog recomputes the average for ticked semesters.
 */
#include "gui/applications/average_tab.h"

#include "core/applications/application_kinds.h"
#include "core/applications/average_grade.h"
#include "core/applications/grade_rules.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/error_log.h"
#include "core/export/workbook_export.h"
#include "core/register/current_student.h"
#include "core/util/clock.h"
#include "gui/register/card_extensions.h"
#include "gui/register/student_card_page.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

AverageTab::AverageTab(TdaneDB& data, QWidget* parent) : QWidget(parent), data_(data)
{
    setObjectName(QStringLiteral("tabSrednia"));
    askSaveFile = [this] { return QFileDialog::getSaveFileName(this, WorkbookExport::dialogTitle, QString(), WorkbookExport::dialogFilter); };
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    rStypBox = new QComboBox;
    rStypBox->setObjectName(QStringLiteral("rStypBox"));
    for (int code : ApplicationKinds::filterOrder())
        rStypBox->addItem(ApplicationKinds::name(code), code);
    // Both dates start at today, so the first run covers a single day.
    stypOd = new DateEdit(Clock::today());
    stypOd->setObjectName(QStringLiteral("stypOd"));
    stypDo = new DateEdit(Clock::today());
    stypDo->setObjectName(QStringLiteral("stypDo"));
    pokaz = new QPushButton(QStringLiteral("Pokaż..."));
    zapisz = new QPushButton(QStringLiteral("Zapisz"));
    row->addWidget(new QLabel(QStringLiteral("Rodzaj stypendium")));
    row->addWidget(rStypBox);
    row->addWidget(new QLabel(QStringLiteral("Data wysłania od:")));
    row->addWidget(stypOd);
    row->addWidget(new QLabel(QStringLiteral("do:")));
    row->addWidget(stypDo);
    row->addWidget(pokaz);
    row->addWidget(zapisz);
    row->addStretch();
    layout->addLayout(row);
    renderAverageGrade = new QPlainTextEdit;
    renderAverageGrade->setObjectName(QStringLiteral("renderAverageGrade"));
    renderAverageGrade->setReadOnly(true);
    layout->addWidget(renderAverageGrade, 1);
    connect(pokaz, &QPushButton::clicked, this, [this] { generate(1); });
    connect(zapisz, &QPushButton::clicked, this, [this] { generate(2); });
}

void AverageTab::generate(int action)
{
    QString file;
    // The file is asked for before the dates are checked, so cancelling ends quietly even when a
    // date is invalid.
    if (action == 2) {
        file = askSaveFile();
        if (file.isEmpty())
            return;
    }
    if (!stypOd->date().isValid() || !stypDo->date().isValid()) {
        Messages::error(this, QStringLiteral("Podaj obie daty wysłania: od i do."), QStringLiteral("Stypendium"));
        return;
    }
    QStringList lines;
    QString problem;
    // A database error is logged and then handled like a problem text returned by the generator.
    try {
        problem = TStypAverageGrade(data_.adoc())
                      .GenerateAverageGrade(action, rStypBox->currentData().toInt(), stypOd->date(), stypDo->date(), &lines, file);
    } catch (const DbError& e) {
        SaveErrorLog(data_.adoc(), e.fullText(), QStringLiteral("TStypAverageGrade"), data_.who());
        problem = QStringLiteral("Wystąpił problem ") + e.message();
    }
    if (!problem.isEmpty()) {
        Messages::error(this, problem, QStringLiteral("Stypendium"));
        return;
    }
    // Action 2 leaves the memo as it was; its only output is the file.
    if (action == 1)
        renderAverageGrade->setPlainText(lines.join(QLatin1Char('\n')));
}

namespace {
// "Średnie": ticking semesters recomputes the card's average over them.
class TfrmLiczSrednia : public QDialog {
public:
    // Parented to the card so it opens over it; every tick change writes straight into the card's
    // srednia label, so OK only closes the window.
    TfrmLiczSrednia(StudentCardPage& card) : QDialog(&card)
    {
        setObjectName(QStringLiteral("frmLiczSrednia"));
        setWindowTitle(QStringLiteral("Średnie"));
        auto* layout = new QVBoxLayout(this);
        auto* list = new QListWidget;
        list->setObjectName(QStringLiteral("semestry"));
        for (int i = 1; i <= 10; ++i) {
            auto* item = new QListWidgetItem(QStringLiteral("Semestr ") + GradeRules::romanSemester(i), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        layout->addWidget(list);
        auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok);
        layout->addWidget(ok);
        connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
        // Connected after the items are set up, so their initial unticked state computes nothing;
        // ticked holds one-based semester numbers, e.g. the second and third rows give 2 and 3.
        connect(list, &QListWidget::itemChanged, this, [&card, list] {
            QList<int> ticked;
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->checkState() == Qt::Checked)
                    ticked << i + 1;
            try {
                const qint64 a = TStypAverageGrade(card.data().adoc()).average(card.student().id(), ticked).average;
                // An average of 0 shows as "-", any other value through formatAverage.
                card.srednia->setText(a == 0 ? QStringLiteral("-") : GradeRules::formatAverage(a));
            } catch (const DbError& e) {
                Messages::error(&card, e.message(), QStringLiteral("Stypendium"));
            }
        });
    }
};

QPushButton* averageLink(StudentCardPage& card)
{
    // Looked up by object name so repeated refreshes of one card reuse the button instead of
    // adding another.
    if (auto* link = card.averagePanel->findChild<QPushButton*>(QStringLiteral("wyliczSrednia")))
        return link;
    auto* link = new QPushButton(QStringLiteral("Wylicz średnią"));
    link->setObjectName(QStringLiteral("wyliczSrednia"));
    link->setFlat(true);
    link->setMinimumWidth(link->sizeHint().width());
    // Inserted at position 2 only when the panel's layout is a QHBoxLayout; otherwise the button
    // is created and connected but placed in no layout.
    if (auto* layout = qobject_cast<QHBoxLayout*>(card.averagePanel->layout()))
        layout->insertWidget(2, link);
    QObject::connect(link, &QPushButton::clicked, &card, [&card] {
        TfrmLiczSrednia dialog(card);
        card.runDialog(dialog);
    });
    return link;
}
}

void registerAverageCardSteps()
{
    CardExtensions::registerRefreshStep([](StudentCardPage& card) {
        if (!card.srednia || !card.averagePanel)
            return;
        QPushButton* link = averageLink(card);
        const qint64 id = card.student().id();
        // Ids of zero or below skip the database: "-" and a disabled button.
        if (id <= 0) {
            card.srednia->setText(QStringLiteral("-"));
            link->setEnabled(false);
            return;
        }
        try {
            TStypAverageGrade grades(card.data().adoc());
            const int semester = grades.semesterOf(id);
            card.srednia->setText(grades.previousSemesterLabel(id));
            // semesterOf is used only to enable the button from semester 2 on.
            link->setEnabled(semester > 1);
        } catch (const DbError& e) {
            SaveErrorLog(card.data().adoc(), e.fullText(), QStringLiteral("TStypAverageGrade"), card.data().who());
            card.srednia->setText(QStringLiteral("-"));
        }
    });
}
