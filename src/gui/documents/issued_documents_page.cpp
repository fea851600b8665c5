/*
 * Shows the invoices and pro-forma invoices issued in a date range on two tabs, each with its
 * totals. It also searches by number, saves the visible tab as a workbook, prints a report of the
 * invoices and opens a row's student on double-click. build fills both tabs in one pass while a
 * busy page covers them. The checkboxes rebuild at once, and "Pokaż" rebuilds after a short delay.
 * Every show resets the range to the current year and selects the first tab, but the lists are
 * filled only by build.
 */
#include "gui/documents/issued_documents_page.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/documents/document_sheets.h"
#include "core/documents/issued_documents_report.h"
#include "core/util/clock.h"
#include "gui/main/page_registry.h"
#include "gui/register/register_pages.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/report_preview.h"
#include "print/issued_documents_report.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Each grid is read-only with single whole-row selection, so a selected or double-clicked row maps
// to one document.
QTableView* grid(QAbstractItemModel* model, const QString& name)
{
    auto* t = new QTableView;
    t->setObjectName(name);
    t->setModel(model);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}
}

IssuedDocumentsPage::IssuedDocumentsPage(TdaneDB& data, QWidget* parent) : QWidget(parent), data_(data)
{
    setObjectName(QStringLiteral("TabSheet9"));
    // askSaveFile and showReport default to the file dialog and a modal preview; both can be
    // replaced so save and print run without dialogs.
    askSaveFile = [this] { return QFileDialog::getSaveFileName(this, WorkbookExport::dialogTitle, QString(), WorkbookExport::dialogFilter); };
    showReport = [this](Report&& report) {
        ReportPreview preview(std::move(report), this, QStringLiteral("raport_wystawionych_faktur.pdf"));
        preview.exec();
    };

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Wystawione faktury"));
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);

    auto* top = new QHBoxLayout;
    auto* range = new QGroupBox(QStringLiteral("Zakres dat"));
    auto* rangeRow = new QHBoxLayout(range);
    od = new DateEdit;
    od->setObjectName(QStringLiteral("DateTimePicker5"));
    do_ = new DateEdit;
    do_->setObjectName(QStringLiteral("DateTimePicker6"));
    pokaz = new QPushButton(QStringLiteral("Pokaż"));
    pokaz->setObjectName(QStringLiteral("Button15"));
    rangeRow->addWidget(od);
    rangeRow->addWidget(do_);
    rangeRow->addWidget(pokaz);
    top->addWidget(range);
    zTerminem = new QCheckBox(QStringLiteral("Tylko z terminem płatności"));
    zTerminem->setObjectName(QStringLiteral("CheckBox6"));
    ukryjOplacone = new QCheckBox(QStringLiteral("Ukryj opłacone"));
    ukryjOplacone->setObjectName(QStringLiteral("CheckBox5"));
    // Checked at start, so the pro-forma tab lists only unpaid ones until it is cleared.
    ukryjOplacone->setChecked(true);
    top->addWidget(zTerminem);
    top->addWidget(ukryjOplacone);
    top->addStretch();
    auto* searchBox = new QVBoxLayout;
    searchBox->addWidget(new QLabel(QStringLiteral("Wyszukaj fakturę:")));
    nrf = new QLineEdit;
    nrf->setObjectName(QStringLiteral("nrf"));
    searchBox->addWidget(nrf);
    top->addLayout(searchBox);
    zapisz = new QPushButton(QStringLiteral("Zapisz..."));
    zapisz->setObjectName(QStringLiteral("JvImgBtn104"));
    drukuj = new QPushButton(QStringLiteral("Drukuj raport"));
    drukuj->setObjectName(QStringLiteral("JvImgBtn99"));
    top->addWidget(zapisz);
    top->addWidget(drukuj);
    layout->addLayout(top);

    // Stack page 0 holds the two tabs and page 1 the busy view; build switches to 1 while loading
    // and back to 0 on success or error.
    pages_ = new QStackedWidget;
    tabs = new QTabWidget;
    auto* first = new QWidget;
    auto* firstLayout = new QVBoxLayout(first);
    faktury = grid(&documents_, QStringLiteral("DBGrid_faktury"));
    firstLayout->addWidget(faktury, 1);
    suma = new QLabel;
    suma->setObjectName(QStringLiteral("Panel46"));
    suma->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    firstLayout->addWidget(suma);
    auto* second = new QWidget;
    auto* secondLayout = new QVBoxLayout(second);
    proforma = grid(&proformas_, QStringLiteral("DBGrid_proforma"));
    secondLayout->addWidget(proforma, 1);
    sumaProforma = new QLabel;
    sumaProforma->setObjectName(QStringLiteral("Panel47"));
    sumaProforma->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    secondLayout->addWidget(sumaProforma);
    tabs->addTab(first, QStringLiteral("Faktury księgowe"));
    tabs->addTab(second, QStringLiteral("Faktury pro-forma"));
    pages_->addWidget(tabs);
    auto* busy = new QWidget;
    auto* busyLayout = new QVBoxLayout(busy);
    busyLayout->addStretch();
    busyLayout->addWidget(new QLabel(QStringLiteral("Przeliczam...")), 0, Qt::AlignHCenter);
    auto* bar = new QProgressBar;
    // A range of 0 to 0 makes the bar show busy motion instead of a percentage.
    bar->setRange(0, 0);
    busyLayout->addWidget(bar);
    busyLayout->addStretch();
    pages_->addWidget(busy);
    layout->addWidget(pages_, 1);

    // "Pokaż" runs build from the event loop 100 ms after the click returns, while the checkboxes
    // call it directly.
    connect(pokaz, &QPushButton::clicked, this, [this] { QTimer::singleShot(100, this, &IssuedDocumentsPage::build); });
    connect(zTerminem, &QCheckBox::clicked, this, &IssuedDocumentsPage::build);
    connect(ukryjOplacone, &QCheckBox::clicked, this, &IssuedDocumentsPage::build);
    connect(nrf, &QLineEdit::textChanged, this, &IssuedDocumentsPage::search);
    connect(zapisz, &QPushButton::clicked, this, &IssuedDocumentsPage::save);
    connect(drukuj, &QPushButton::clicked, this, &IssuedDocumentsPage::print);
    connect(tabs, &QTabWidget::currentChanged, this, &IssuedDocumentsPage::refreshState);
    connect(faktury, &QTableView::doubleClicked, this, &IssuedDocumentsPage::jump);
    connect(proforma, &QTableView::doubleClicked, this, &IssuedDocumentsPage::jump);
    // Both totals show the caption for empty totals until the first build.
    suma->setText(totalsCaption({}));
    sumaProforma->setText(totalsCaption({}));
    refreshState();
}

void IssuedDocumentsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const int year = Clock::today().year();
    // Runs on every show, so returning to the page resets the range to the 1st of January through
    // the 31st of December of the current year; the loaded rows stay.
    od->setDate(QDate(year, 1, 1));
    do_->setDate(QDate(year, 12, 31));
    tabs->setCurrentIndex(0);
}

void IssuedDocumentsPage::refreshState()
{
    const bool first = tabs->currentIndex() == 0;
    // The due-date filter applies to the accounting invoices and the paid filter to the
    // pro-formas, so each is visible only on its own tab; printing covers the invoices only.
    zTerminem->setVisible(first);
    ukryjOplacone->setVisible(!first);
    drukuj->setEnabled(first);
}

void IssuedDocumentsPage::build()
{
    const QDate from = od->date(), to = do_->date();
    if (const QString p = periodProblem(from, to); !p.isEmpty()) {
        Messages::error(this, p);
        return;
    }
    pages_->setCurrentIndex(1);
    // repaint draws the busy page at once, since build holds the event loop until both queries
    // return.
    repaint();
    try {
        // Both lists use the same range; zTerminem filters the invoices, and ukryjOplacone, when
        // checked, asks for ProformaPaid::Unpaid.
        const IssuedDocumentList list = listIssuedDocuments(data_.adoc(), {from, to, zTerminem->isChecked(), {}});
        documents_.setRows(list.rows);
        suma->setText(totalsCaption(list.totals));
        const ProformaList pro = listProformas(data_.adoc(), from, to, ukryjOplacone->isChecked() ? ProformaPaid::Unpaid : ProformaPaid::All);
        proformas_.setRows(pro.rows);
        sumaProforma->setText(totalsCaption(pro.totals));
    } catch (const DbError& e) {
        // On a database error the tabs return with the rows set so far; if only the pro-forma
        // query failed, the new invoices sit beside the previous pro-formas.
        pages_->setCurrentIndex(0);
        Messages::error(this, e.message());
        return;
    }
    pages_->setCurrentIndex(0);
    faktury->resizeColumnsToContents();
    proforma->resizeColumnsToContents();
    // The first row is selected only when a list has rows; an empty list leaves nothing selected.
    if (documents_.rowCount())
        faktury->selectRow(0);
    if (proformas_.rowCount())
        proforma->selectRow(0);
}

void IssuedDocumentsPage::search(const QString& typed)
{
    const bool first = tabs->currentIndex() == 0;
    // Searches the rows of the visible tab; a negative row means no match, and the selection stays
    // where it was.
    const int row = first ? locateByNumber(documents_.rows(), typed) : locateByNumber(proformas_.rows(), typed);
    if (row >= 0)
        (first ? faktury : proforma)->selectRow(row);
}

void IssuedDocumentsPage::save()
{
    const QString chosen = askSaveFile();
    if (chosen.isEmpty())
        return;
    // Saves the rows already loaded for the visible tab, without querying again.
    const WorkbookExport::Sheet sheet = tabs->currentIndex() == 0
        ? issuedDocumentsSheet({documents_.rows(), {}})
        : proformaSheet({proformas_.rows(), {}});
    // The chosen name is normalised before writing, and an empty failure string means success.
    if (const QString failure = WorkbookExport::write(WorkbookExport::normaliseFileName(chosen), sheet); !failure.isEmpty())
        Messages::error(this, failure);
}

void IssuedDocumentsPage::print()
{
    // Printing queries the range and due-date filter afresh, independent of what build last
    // loaded.
    const QDate from = od->date(), to = do_->date();
    if (const QString p = periodProblem(from, to); !p.isEmpty()) {
        Messages::error(this, p);
        return;
    }
    try {
        showReport(issuedDocumentsReport(gatherIssuedDocumentsReport(data_.adoc(), {from, to, zTerminem->isChecked(), {}})));
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
}

void IssuedDocumentsPage::jump(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // sender tells which grid was double-clicked; value yields a default row for an index outside
    // the list rather than failing.
    const qint64 id = sender() == proforma ? proformas_.rows().value(index.row()).idStudenta : documents_.rows().value(index.row()).idStudenta;
    RegisterHooks::goToStudent(this, data_, id);
}

void registerIssuedDocumentsPage()
{
    // Main page 11 is registered under the same object name the page gives itself.
    registerMainPage(11, QStringLiteral("TabSheet9"), [](PageContext& c) -> QWidget* { return new IssuedDocumentsPage(c.data); });
}
