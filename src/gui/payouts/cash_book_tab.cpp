/*
 * Shows and extends the scholarship cash book one month at a time. CashBookTab reads the year and
 * month from its two combos, loads that month through CashBook::refresh into CashBookModel, and
 * shows the month's closing balance below the table. The first load happens on the first show;
 * after that, every change of either combo reloads. Dodaj collects a new entry with Tfrmrks,
 * stores it and reloads. Drukuj builds a report from the loaded month and passes it to print.
 * runDialog and print are replaceable functions.
 */
#include "gui/payouts/cash_book_tab.h"

#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/payouts/cash_book.h"
#include "core/payouts/payout_models.h"
#include "core/util/clock.h"
#include "core/util/polish_dates.h"
#include "gui/register/db_error_report.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"
#include "print/cash_book_report.h"
#include "print/report_output.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The year whose cash the book does not keep.
const QString skippedYear = QStringLiteral("2006");
}

Tfrmrks::Tfrmrks(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmrks"));
    setWindowTitle(QStringLiteral("Kwota"));
    auto* form = new QFormLayout(this);
    data = new DateEdit(Clock::today());
    data->setObjectName(QStringLiteral("data"));
    opis = new QLineEdit;
    opis->setObjectName(QStringLiteral("opis"));
    kwota = new QLineEdit;
    kwota->setObjectName(QStringLiteral("kwota"));
    kwota->setPlaceholderText(QStringLiteral("rozchód ze znakiem minus"));
    form->addRow(QStringLiteral("Data"), data);
    form->addRow(QStringLiteral("Opis"), opis);
    form->addRow(QStringLiteral("Kwota"), kwota);
    // The check returns an empty string when the input can be accepted, and otherwise the reason
    // it is refused.
    form->addRow(dialogButtons(this, QStringLiteral("OK"), acceptUnlessRefused(this, [this]() -> QString {
        if (!data->hasDate())
            return QStringLiteral("Podaj datę.");
        // Spaces are dropped before parsing, the same way Dodaj does, so the text that passes this
        // check is the text that gets stored.
        if (!Money::parse(QString(kwota->text()).remove(QLatin1Char(' '))))
            return QStringLiteral("Nieczytelna kwota: „%1”.").arg(kwota->text());
        return {};
    })));
    // The width is fixed and the height is taken from the layout.
    resize(420, sizeHint().height());
}

CashBookTab::CashBookTab(TdaneDB& data, QWidget* parent) : QWidget(parent), data_(data)
{
    setObjectName(QStringLiteral("RaportKasowy"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    kasarok = new QComboBox;
    kasarok->setObjectName(QStringLiteral("kasarok"));
    // From the book's first year to the next one, so that the current months can be shown.
    for (int year = 2005; year <= Clock::today().year() + 1; ++year)
        kasarok->addItem(QString::number(year));
    // The current year is preselected, even though the list runs one year further.
    kasarok->setCurrentText(QString::number(Clock::today().year()));
    miesiac = new QComboBox;
    miesiac->setObjectName(QStringLiteral("miesiac"));
    for (int m = 1; m <= 12; ++m) {
        QString name = monthNameNominative(m);
        // Month names are capitalised on their first letter only.
        name[0] = name[0].toUpper();
        miesiac->addItem(name);
    }
    // Combo index 0..11 stands for months 1..12; Odswiez adds the 1 back.
    miesiac->setCurrentIndex(Clock::today().month() - 1);
    top->addWidget(new QLabel(QStringLiteral("Pokaż rok:")));
    top->addWidget(kasarok);
    top->addWidget(new QLabel(QStringLiteral("Miesiac:")));
    top->addWidget(miesiac);
    top->addStretch();
    const std::pair<const char*, void (CashBookTab::*)()> actions[] = {
        {"Odśwież", &CashBookTab::Odswiez}, {"Dodaj...", &CashBookTab::Dodaj}, {"Drukuj ", &CashBookTab::Drukuj}};
    for (const auto& [caption, action] : actions) {
        auto* button = new QPushButton(QString::fromUtf8(caption));
        // Object names are trimmed, so the caption "Drukuj " gives the name "Drukuj".
        button->setObjectName(QString::fromUtf8(caption).trimmed());
        connect(button, &QPushButton::clicked, this, action);
        top->addWidget(button);
    }
    layout->addLayout(top);
    model = new CashBookModel(this);
    lista = new QTableView;
    lista->setObjectName(QStringLiteral("lista"));
    lista->setModel(model);
    lista->verticalHeader()->hide();
    // Column 2 takes the spare width. Odswiez sets this again after resizing the columns to their
    // contents.
    lista->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(lista, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Saldo konta na koniec miesiąca:")));
    saldo = new QLabel;
    saldo->setObjectName(QStringLiteral("saldo"));
    QFont bold = saldo->font();
    bold.setBold(true);
    saldo->setFont(bold);
    saldo->setMinimumWidth(140);
    bottom->addWidget(saldo);
    layout->addLayout(bottom);

    // These connections come after the combos are filled and preselected, so construction triggers
    // no load. The first load waits for showEvent.
    connect(kasarok, &QComboBox::currentIndexChanged, this, &CashBookTab::Odswiez);
    connect(miesiac, &QComboBox::currentIndexChanged, this, &CashBookTab::Odswiez);
    runDialog = [](QDialog& d) { return d.exec(); };
    // Cancelling the print dialog prints nothing. A non-empty failure text from printReport is
    // shown as an error.
    print = [this](const Report& report) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(QStringLiteral("Stypendialny raport kasowy"));
        printer.setCopyCount(1);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (const QString failure = printReport(report, printer); !failure.isEmpty())
            Messages::error(this, failure);
    };
}

void CashBookTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show loads. Later shows keep whatever month is displayed.
    if (!shown_) {
        shown_ = true;
        Odswiez();
    }
}

void CashBookTab::Odswiez()
{
    // For the skipped year nothing is loaded, and the table and balance keep the month shown
    // before.
    if (kasarok->currentText() == skippedYear)
        return;
    bool isNumber = false;
    int year = kasarok->currentText().toInt(&isNumber);
    // A year that is not a number falls back to the current year.
    if (!isNumber)
        year = Clock::today().year();
    try {
        // On a database error the model, the column widths and the balance are left as they were.
        model->setMonth(CashBook(data_.adoc()).refresh(year, miesiac->currentIndex() + 1));
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
        return;
    }
    lista->resizeColumnsToContents();
    lista->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    saldo->setText(CurrFormatFromLCID(1045, model->month().closing));
}

void CashBookTab::Dodaj()
{
    Tfrmrks dialog(this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    // The entry keeps the moment it was made on the day chosen.
    CashEntry entry{0, QDateTime(dialog.data->date(), Clock::now().time()), dialog.opis->text(),
                    Money::parse(QString(dialog.kwota->text()).remove(QLatin1Char(' '))).value_or(Money())};
    try {
        // A refusal is shown and the view is not reloaded.
        if (const QString refused = CashBook(data_.adoc()).add(entry); !refused.isEmpty()) {
            Messages::error(this, refused);
            return;
        }
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
        return;
    }
    // The reload shows the month selected in the combos, which need not be the month of the new
    // entry.
    Odswiez();
}

void CashBookTab::Drukuj()
{
    // rok 0 means no month is loaded yet, for example when the tab was never shown. One load is
    // tried; if rok is still 0, for instance because the skipped year is selected, nothing is
    // printed.
    if (model->month().rok == 0)
        Odswiez();
    if (model->month().rok == 0)
        return;
    // The report is given today's date along with the loaded month.
    print(cashBookReport(model->month(), Clock::today()));
}
