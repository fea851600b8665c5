/*
 * Runs the bank-statement window: it loads a statement file, analyses it into lines, lets the
 * clerk assign, remove or redirect each line, posts the lines to the database, and prints a
 * report. lines_ holds the analysed lines and entries_ mirrors them one entry per line, so every
 * edit must update both at the same row; details_ shows the current line's details. posting_,
 * posted_, monthIsClosed_ and the invoice-number check all feed refreshState, which decides every
 * button's state. A two-second timer rereads whether the statement's month is closed. Static hooks
 * for the value editor and for the window itself let other code replace the editor and reuse one
 * window per main window.
 */
#include "gui/statements/statement_window.h"

#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/student_hooks.h"
#include "core/invoicing/numbering_rules.h"
#include "core/ledger/months.h"
#include "core/register/current_student.h"
#include "core/statements/other_transactions.h"
#include "core/statements/statement_analysis.h"
#include "core/statements/statement_posting.h"
#include "core/statements/statement_review.h"
#include "core/statements/statement_suggestions.h"
#include "core/util/clock.h"
#include "gui/invoicing/number_check_field.h"
#include "gui/statements/assignment_dialog.h"
#include "gui/statements/statement_printing.h"
#include "gui/statements/statement_progress.h"
#include "gui/widgets/markup_list.h"
#include "gui/widgets/message_box.h"
#include "print/statement_report.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
Twyciag::ValueDialog& valueDialog()
{
    // The hook stays empty until setValueDialog is called. editValue does nothing while it is
    // empty.
    static Twyciag::ValueDialog dialog;
    return dialog;
}

const QString removeQuestion = QStringLiteral(
    "Czy na pewno chcesz usunąć tę wpłatę?\nJeśli klikniesz przycisk TAK nie zostanie ona\nodnotowana w systemie i bilans miesięczny nie będzie się zgadzał.");
const QString closeQuestion = QStringLiteral("Wyciąg nie został wprowadzony do bazy.\nCzy na pewno chcesz zamknąć to okno, bez zapisywania zmian?");
const QString postQuestion = QStringLiteral("Czy na pewno chcesz wprowadzić dane do bazy?");
// The analysis' warnings in one message: a long statement can warn of
// hundreds of students, which one box each would make the clerk click away.
QString warningsText(const QStringList& warnings)
{
    // Example: 40 warnings show the first 15, followed by "... i 25 innych ostrzeżeń.". Warnings
    // are separated by blank lines, and carriage returns inside them become line breaks.
    constexpr int shown = 15;
    QStringList texts = warnings.mid(0, shown);
    if (warnings.size() > shown)
        texts << QStringLiteral("... i %1 innych ostrzeżeń.").arg(warnings.size() - shown);
    return texts.join(QStringLiteral("\n\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

const QString stoppedMessage = QStringLiteral(
    "Wyciąg został wprowadzony do bazy, ale w trakcie pracy wystąpił nieokreślony bład.\nWydrukuj raport i sprawdź, czy zgadza się z wyciągiem.");
// entryOf puts this markup in front of the entry of each line already posted.
const QString postedMark = QStringLiteral("<FONT COLOR=\"clgray\" BGCOLOR=\"clWhite\">[WPROWADZONA] </font>");

QListView* markupView(MarkupListModel* model, QWidget* parent)
{
    auto* view = new QListView(parent);
    view->setModel(model);
    view->setItemDelegate(new MarkupDelegate(view));
    // One height for every entry: thousands of lines lay out at once.
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    followWidestEntry(view, model);
    useLightSelection(view);
    return view;
}
}

void Twyciag::setValueDialog(ValueDialog dialog)
{
    // The new hook also applies to a window that is already open, because editValue reads it on
    // every click.
    valueDialog() = std::move(dialog);
}

Twyciag::Twyciag(TdaneDB& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setObjectName(QStringLiteral("wyciag"));
    setWindowTitle(QStringLiteral("Wyciąg"));
    // Dialogs are run through this function, which is also handed to the assignment dialog, so
    // replacing it changes how that dialog runs as well.
    runDialog = [](QDialog& d) { return d.exec(); };

    auto* page = new QWidget;
    file_ = new QLineEdit(page);
    browse_ = new QToolButton(page);
    browse_->setText(QStringLiteral("..."));
    load_ = new QPushButton(QStringLiteral("Wczytaj"), page);
    newLayout_ = new QCheckBox(QStringLiteral("Nowa wersja wyciągów"), page);
    newLayout_->setChecked(true);
    date_ = new QLabel(QStringLiteral("Data wyciagu: "), page);
    // The label is sized for a full date in advance, so the row does not shift when a statement is
    // loaded.
    date_->setMinimumWidth(date_->fontMetrics().horizontalAdvance(QStringLiteral("Data wyciagu: 0000-00-00")) + 8);
    entries_ = new MarkupListModel(this);
    lista_ = markupView(entries_, page);
    lista_->setObjectName(QStringLiteral("lista"));
    details_ = new MarkupListModel(this);
    lista2_ = markupView(details_, page);
    lista2_->setObjectName(QStringLiteral("lista2"));
    lista2_->setSelectionMode(QAbstractItemView::NoSelection);
    // Room for three text lines plus a margin.
    lista2_->setFixedHeight(lista2_->fontMetrics().height() * 3 + 24);
    value_ = new QPushButton(page);
    value_->setFlat(true);
    value_->setCursor(Qt::PointingHandCursor);
    number_ = new QLineEdit(page);
    // Though hidden, the number is still checked by numberCheck_ and parsed in refreshState, so it
    // decides whether posting is allowed.
    number_->setVisible(false); // "Kolejna faktura:" is kept, not shown
    numberWarning_ = new QLabel(page);
    numberWarning_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    monthClosed_ = new QLabel(QStringLiteral("Miesiąc zamknięty"), page);
    monthClosed_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    monthClosed_->hide();
    change_ = new QPushButton(QStringLiteral("Zmień"), page);
    acceptSuggestion_ = new QPushButton(QStringLiteral("Przyjmij propozycję"), page);
    remove_ = new QPushButton(QStringLiteral("Usuń"), page);
    other_ = new QPushButton(QStringLiteral("Inne"), page);
    post_ = new QPushButton(QStringLiteral("Wprowdź do bazy"), page);
    report_ = new QPushButton(QStringLiteral("Drukuj raport"), page);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("Anuluj"), this);
    ok_->setDefault(true);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Wczytaj wyciąg:"), page));
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse_);
    fileRow->addWidget(load_);
    fileRow->addWidget(newLayout_);
    auto* infoRow = new QHBoxLayout;
    infoRow->addWidget(date_);
    infoRow->addSpacing(24);
    infoRow->addWidget(new QLabel(QStringLiteral("Wartość wyciągu:"), page));
    infoRow->addWidget(value_);
    infoRow->addStretch(1);
    infoRow->addWidget(numberWarning_);
    infoRow->addWidget(monthClosed_);
    auto* buttonsRow = new QHBoxLayout;
    for (QPushButton* b : {change_, acceptSuggestion_, remove_, other_})
        buttonsRow->addWidget(b);
    buttonsRow->addStretch(1);
    buttonsRow->addWidget(post_);
    buttonsRow->addWidget(report_);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(fileRow);
    pageLayout->addLayout(infoRow);
    pageLayout->addWidget(lista_, 1);
    pageLayout->addWidget(lista2_);
    pageLayout->addLayout(buttonsRow);
    auto* tabs = new QTabWidget(this);
    tabs->addTab(page, QStringLiteral("Analiza wyciągu"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ok_);
    bottom->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(bottom);
    resize(980, 640);

    numberCheck_ = new NumberCheckField(data_.adoc(), number_, numberWarning_, nullptr, this);
    numberCheck_->setKind(DocumentKind::Invoice);
    // Numbers are checked against the statement's date, or today's date before any statement is
    // loaded.
    numberCheck_->setDate([this] { return dataWyciagu_.isValid() ? dataWyciagu_ : Clock::today(); });
    value_->setText(CurrFormatFromLCID(1045, wartosc_));

    connect(browse_, &QToolButton::clicked, this, &Twyciag::chooseFile);
    connect(load_, &QPushButton::clicked, this, &Twyciag::loadStatement);
    connect(lista_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        showDetails();
        refreshState();
    });
    connect(change_, &QPushButton::clicked, this, &Twyciag::changeLine);
    connect(acceptSuggestion_, &QPushButton::clicked, this, &Twyciag::acceptLineSuggestion);
    connect(remove_, &QPushButton::clicked, this, &Twyciag::removeLine);
    connect(other_, &QPushButton::clicked, this, &Twyciag::otherTransaction);
    connect(post_, &QPushButton::clicked, this, &Twyciag::postStatement);
    connect(report_, &QPushButton::clicked, this, &Twyciag::printReport);
    connect(value_, &QPushButton::clicked, this, &Twyciag::editValue);
    connect(ok_, &QPushButton::clicked, this, &Twyciag::accept);
    connect(cancel_, &QPushButton::clicked, this, &Twyciag::reject);
    // The check shows or hides numberWarning_, and a visible warning disables posting, so the
    // buttons are refreshed after each check.
    connect(numberCheck_, &NumberCheckField::checked, this, &Twyciag::refreshState);
    // Another workstation may close the month while the window is open.
    timer_ = new QTimer(this);
    // The interval is 2000 ms; each tick rereads the month and refreshes the buttons.
    timer_->setInterval(2000);
    connect(timer_, &QTimer::timeout, this, [this] {
        readMonth();
        refreshState();
    });
    timer_->start();
    refreshState();
}

Twyciag::~Twyciag() = default;

void Twyciag::showEvent(QShowEvent* event)
{
    // The window is reused between openings, so the month state is reread every time it is shown.
    QDialog::showEvent(event);
    readMonth();
    refreshState();
}

void Twyciag::chooseFile()
{
    // The file dialog starts in the folder of the path already typed.
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Wczytaj wyciąg"), QFileInfo(file_->text()).path(),
                                                        QStringLiteral("Pliki wyciągów (*.csv *.sta *.mt940 *.940 *.xml);;Wszystkie pliki (*)"));
    if (!chosen.isEmpty())
        file_->setText(chosen);
}

int Twyciag::currentLine() const
{
    const QModelIndex index = lista_->currentIndex();
    // Returns -1 when nothing is selected, after a full posting, or when the row is beyond lines_.
    // Every line action starts here, so all of them stop once the statement is posted.
    return index.isValid() && !posted_ && index.row() < lines_.size() ? index.row() : -1;
}

void Twyciag::selectLine(int row)
{
    lista_->setCurrentIndex(entries_->index(row));
}

QString Twyciag::entryOf(const TADane& line) const
{
    return line.wprowadzona ? postedMark + line.wpis : line.wpis;
}

void Twyciag::showEntries()
{
    QStringList entries;
    // After a full posting the list is emptied, which also disables posting through
    // entries_->rowCount().
    if (!posted_) {
        entries.reserve(lines_.size());
        for (const TADane& line : lines_)
            entries << entryOf(line);
    }
    entries_->setEntries(std::move(entries));
    // The details are cleared because rebuilding the entries resets the selection.
    details_->clear();
}

void Twyciag::showDetails()
{
    const int row = currentLine();
    details_->setEntries(row >= 0 ? detailEntries(lines_[row]) : QStringList());
}

void Twyciag::readMonth()
{
    // Without a statement date the month counts as open. A DbError is logged and the month is also
    // treated as open.
    bool closed = false;
    if (dataWyciagu_.isValid()) {
        try {
            closed = officeMonthClosed(data_.adoc(), dataWyciagu_.year(), dataWyciagu_.month());
        } catch (const DbError& e) {
            data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        }
    }
    monthIsClosed_ = closed;
}

void Twyciag::refreshState()
{
    const int row = currentLine();
    // A line is open when it is selected, not yet posted, and no posting is running. A closed
    // month blocks "Zmień" and "Przyjmij propozycję" but still allows "Usuń" and "Inne".
    const bool open = row >= 0 && !lines_[row].wprowadzona && !posting_;
    change_->setEnabled(open && !monthIsClosed_);
    // Accepting a suggestion also needs an unassigned line (idstudenta 0) whose suggestion carries
    // at least one charge.
    acceptSuggestion_->setEnabled(open && !monthIsClosed_ && lines_[row].idstudenta == 0 && lines_[row].sugestia
                                  && !lines_[row].sugestia->charges.isEmpty());
    remove_->setEnabled(open);
    other_->setEnabled(open);
    monthClosed_->setVisible(monthIsClosed_);
    const std::optional<int> number = parseDocumentNumber(number_->text());
    // Posting needs a number that parses as zero or more, no number warning, and at least one
    // entry.
    post_->setEnabled(!posting_ && number && *number >= 0 && numberWarning_->isHidden() && entries_->rowCount() > 0);
    load_->setEnabled(!posting_);
}

void Twyciag::loadStatement()
{
    const QString path = file_->text().trimmed();
    // An empty path or a path that is not a file is ignored without a message.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    Tw_analiza progress(this);
    progress.start();
    StatementLoad load;
    try {
        StatementAnalysis analysis(data_.adoc(), data_.who());
        load = analysis.Wczytaj(path, {newLayout_->isChecked(), false, [&progress](int done, int total) { progress.step(done, total); }});
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        // A DbError becomes a Failed outcome, so it is reported through the same switch as
        // analysis failures.
        load.outcome = StatementLoad::Outcome::Failed;
        load.message = e.message();
    }
    progress.close();
    switch (load.outcome) {
    case StatementLoad::Outcome::NoFile:
        return;
    case StatementLoad::Outcome::NoTransfers:
        Messages::information(this, StatementAnalysis::noTransfers);
        return;
    case StatementLoad::Outcome::Unreadable:
    case StatementLoad::Outcome::Failed:
        Messages::error(this, load.message);
        return;
    case StatementLoad::Outcome::Loaded:
        break;
    }
    // The window's statement is replaced only on Loaded. Every other outcome returns earlier and
    // keeps the previous statement and lines.
    lines_ = std::move(load.lines);
    dataWyciagu_ = load.dataWyciagu;
    wyciag_ = load.wyciag;
    wartosc_ = load.wartosc;
    posted_ = false;
    postingRan_ = false;
    // The date label prefers the first line's Data text. It falls back to the formatted statement
    // date when there are no lines or that text is empty.
    date_->setText(QStringLiteral("Data wyciagu: ")
                   + (lines_.isEmpty() || lines_.first().Data.isEmpty() ? dataWyciagu_.toString(QStringLiteral("yyyy-MM-dd")) : lines_.first().Data));
    value_->setText(CurrFormatFromLCID(1045, wartosc_));
    number_->setText(load.kolejnaFaktura);
    // The check runs after the number is set, so the warning and the post button match the new
    // statement.
    numberCheck_->check();
    showEntries();
    readMonth();
    refreshState();
    if (!load.warnings.isEmpty())
        Messages::information(this, warningsText(load.warnings));
}

void Twyciag::acceptLineSuggestion()
{
    const int row = currentLine();
    // acceptSuggestion returning false means nothing changed, and the list is left as it is.
    if (row < 0 || monthIsClosed_ || lines_[row].wprowadzona || !acceptSuggestion(lines_[row]))
        return;
    showEntries();
    // showEntries rebuilds the whole list, so the row is selected again by index.
    selectLine(row);
    refreshState();
}

void Twyciag::changeLine()
{
    const int row = currentLine();
    if (row < 0 || monthIsClosed_ || lines_[row].wprowadzona)
        return;
    TADane& line = lines_[row];
    Tprzypisanie dialog(data_, Tprzypisanie::Mode::Statement, this);
    dialog.runDialog = runDialog;
    dialog.setTransfer(detailEntries(line), line.kwota, dataWyciagu_);
    dialog.setStatement(&lines_, row);
    // An existing student with their selected charges is preloaded only for lines already assigned
    // to someone. The student's balance is recalculated first so the dialog shows current charges.
    if (line.idstudenta > 0 && line.dokogo != nieprzypisano) {
        recalculateStudent(data_, line.idstudenta);
        if (dialog.loadStudent(line.idstudenta))
            dialog.selectCharges(line.ido);
    }
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    if (dialog.toWaitingRoom()) {
        sendLineToWaitingRoom(line);
    } else {
        const auto& student = dialog.student();
        if (!student)
            return;
        const QList<ChosenCharge> chosen = dialog.chosenCharges();
        QList<qint64> ids;
        for (const ChosenCharge& c : chosen)
            ids << c.id;
        // chargeConflicts counts chosen charges already taken by other lines. Each conflict gets
        // its own message, and the line is left unchanged.
        const int conflicts = chargeConflicts(lines_, row, ids);
        for (int i = 0; i < conflicts; ++i)
            Messages::error(this, chargeConflictMessage);
        if (conflicts > 0)
            return;
        assignLine(line, *student, chosen);
    }
    // Only this line's entry is rewritten, so the selection is kept.
    entries_->setEntry(row, entryOf(line));
    showDetails();
    refreshState();
}

void Twyciag::dropLine(int row)
{
    // The line and its entry are removed together, so rows in lines_ and entries_ stay aligned.
    // Selection moves to the first row, or to none when the list is empty.
    lines_.removeAt(row);
    entries_->removeEntry(row);
    if (entries_->rowCount() > 0)
        selectLine(0);
    showDetails();
    refreshState();
}

void Twyciag::removeLine()
{
    const int row = currentLine();
    if (row < 0 || lines_[row].wprowadzona || !Messages::confirmWithErrorIcon(this, removeQuestion))
        return;
    dropLine(row);
}

void Twyciag::otherTransaction()
{
    const int row = currentLine();
    if (row < 0 || lines_[row].wprowadzona)
        return;
    try {
        // The line is recorded as another transaction and then dropped from the statement. On a
        // DbError it stays in place.
        addOtherTransaction(data_.adoc(), dataWyciagu_, lines_[row]);
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        Messages::error(this, e.message());
        return;
    }
    dropLine(row);
}

void Twyciag::postStatement()
{
    if (posting_ || lines_.isEmpty() || posted_)
        return;
    // duplicateCharge gives the index of a line whose charge is used twice. That line's dokogo is
    // added to the message, and nothing is posted.
    if (const std::optional<int> holder = StatementPosting::duplicateCharge(lines_)) {
        Messages::warning(this, StatementPosting::duplicateMessage + lines_[*holder].dokogo, QStringLiteral("Błąd"));
        return;
    }
    if (!Messages::confirm(this, postQuestion))
        return;
    posting_ = true;
    postingRan_ = true;
    // posting_ is set before refreshing, so every line action and loading stay disabled while
    // posting runs.
    refreshState();
    Tw_zapis progress(this);
    progress.start(lines_.size());
    PostingResult result;
    QString failure;
    try {
        result = StatementPosting(data_.adoc(), data_.who()).post(lines_, dataWyciagu_,
                                                                  [&progress](int done, int total) { progress.step(done, total); });
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        failure = e.message();
    }
    progress.close();
    posting_ = false;
    // The current student is refreshed after every attempt, even a failed one. Its errors are only
    // logged.
    if (CurrentStudent* current = CurrentStudent::of(data_)) {
        try {
            current->refresh();
        } catch (const DbError& e) {
            data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        }
    }
    if (!failure.isEmpty()) {
        Messages::error(this, failure);
    } else if (result.complete()) {
        posted_ = true;
        showEntries();
        Messages::information(this, result.summary());
    } else {
        // On a partial posting the list is rebuilt with posted marks, and the same row index is
        // selected again if it still exists.
        const int row = lista_->currentIndex().row();
        showEntries();
        if (row >= 0 && row < entries_->rowCount())
            selectLine(row);
        Messages::information(this, result.stopped ? stoppedMessage + QStringLiteral("\n\n") + result.summary() : result.summary());
    }
    refreshState();
}

void Twyciag::printReport()
{
    // postingRan_ tells the report whether a posting was attempted for this statement.
    StatementPrinting::print(statementReport(lines_, dataWyciagu_, postingRan_), this);
}

void Twyciag::editValue()
{
    // Nothing happens without a hook or without a statement row id from the load.
    if (!valueDialog() || wyciag_ <= 0)
        return;
    if (const std::optional<Money> stored = valueDialog()(this, data_.adoc(), wyciag_)) {
        wartosc_ = *stored;
        value_->setText(CurrFormatFromLCID(1045, wartosc_));
    }
}

void Twyciag::accept()
{
    refreshState();
    // Closing asks for confirmation only while posting is still possible. Example: 3 of 10 lines
    // posted asks about closing with 3 of 10 done; 0 posted asks the plain not-posted question.
    if (post_->isEnabled()) {
        // Asked by what happened: a statement partly posted is not "not posted".
        const auto posted = std::count_if(lines_.cbegin(), lines_.cend(), [](const TADane& l) { return l.wprowadzona; });
        const QString question = posted == 0 ? closeQuestion
                                             : QStringLiteral("Wyciąg wprowadzono do bazy tylko częściowo (wprowadzono %1 z %2 wierszy).\n"
                                                              "Czy na pewno chcesz zamknąć to okno, nie wprowadzając pozostałych?")
                                                   .arg(posted)
                                                   .arg(lines_.size());
        if (!Messages::confirm(this, question))
            return;
    }
    QDialog::accept();
}

void showStatementWindow(TdaneDB& data, QWidget* mainWindow)
{
    // The window is kept in a static QPointer, which becomes null if the window is destroyed. A
    // new window is made when there is none or when the main window differs, so a loaded statement
    // survives between openings.
    static QPointer<Twyciag> window;
    if (!window || window->parentWidget() != mainWindow)
        window = new Twyciag(data, mainWindow);
    window->exec();
}
