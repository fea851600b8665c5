/*
 * Manages the user's batch of transfers in a single-selection table. Each action builds a fresh
 * PayoutBatch for the database and the user, does its work, and usually calls reload, which
 * re-reads the rows and restores the selection by id. Database errors are reported, and the reload
 * after them still runs. Dialogs, file choices and the title prompt all go through replaceable
 * functions.
 */
#include "gui/payouts/payout_batch_tab.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/currency.h"
#include "core/export/workbook_export.h"
#include "core/payouts/payout_batch.h"
#include "core/payouts/payout_models.h"
#include "core/util/clock.h"
#include "gui/payouts/transfer_dialog.h"
#include "gui/register/db_error_report.h"
#include "gui/widgets/message_box.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Transfer files are both written by GenerujPlik and read by Otworz with this filter. Payee lists
// for Importuj use the CSV filter.
const QString transferFilter = QStringLiteral("Plik z przelewami (*.dat)");
const QString payeeFilter = QStringLiteral("Pliki rozdzielone przecinkami (*.csv)");
}

PayoutBatchTab::PayoutBatchTab(TdaneDB& data, QWidget* parent) : QWidget(parent), data_(data)
{
    setObjectName(QStringLiteral("Przelewy"));
    auto* layout = new QVBoxLayout(this);
    model = new TransferBatchModel(this);
    grid = new QTableView;
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(model);
    // Rows are selected whole and one at a time, so currentId always refers to a single transfer.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid, 1);
    auto* buttons = new QHBoxLayout;
    // Each button's object name equals its caption.
    const std::pair<const char*, void (PayoutBatchTab::*)()> actions[] = {
        {"Dodaj", &PayoutBatchTab::Dodaj},           {"Zmień", &PayoutBatchTab::Zmien},   {"Usuń", &PayoutBatchTab::Usun},
        {"Generuj plik", &PayoutBatchTab::GenerujPlik}, {"Zapisz", &PayoutBatchTab::Zapisz}, {"Otwórz", &PayoutBatchTab::Otworz},
        {"Importuj", &PayoutBatchTab::Importuj},
    };
    for (const auto& [caption, action] : actions) {
        auto* button = new QPushButton(QString::fromUtf8(caption));
        button->setObjectName(QString::fromUtf8(caption));
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    // A double click edits the current row, the same as "Zmień".
    connect(grid, &QTableView::doubleClicked, this, &PayoutBatchTab::Zmien);

    runDialog = [](QDialog& d) { return d.exec(); };
    askOpenFile = [this](const QString& filter) { return QFileDialog::getOpenFileName(this, QString(), QString(), filter); };
    askSaveFile = [this](const QString& caption, const QString& filter) { return QFileDialog::getSaveFileName(this, caption, QString(), filter); };
    askTitle = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString title = QInputDialog::getText(this, QStringLiteral("Tytuł przelewu"), QStringLiteral("Podaj tytuł przelewu"),
                                                    QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional<QString>(title) : std::nullopt;
    };
}

void PayoutBatchTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Unlike the cash book, this tab reloads on every show.
    reload();
}

void PayoutBatchTab::reload()
{
    // The id is read before the model is replaced, so the same transfer can be selected again
    // afterwards.
    const qint64 keep = currentId();
    try {
        model->setRows(PayoutBatch(data_.adoc(), data_.who()).rows());
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
    grid->resizeColumnsToContents();
    selectId(keep);
}

qint64 PayoutBatchTab::currentId() const
{
    const QModelIndex index = grid->currentIndex();
    // The row index is bounds-checked against the model. With no valid current row the result is
    // 0, which the actions treat as "nothing selected".
    return index.isValid() && index.row() < model->rows().size() ? model->rows()[index.row()].id : 0;
}

void PayoutBatchTab::selectId(qint64 id)
{
    const QList<TransferRow>& rows = model->rows();
    // When no row has the id, the first row is selected. For example, selectId(0) selects row 0
    // whenever no row holds id 0. If several rows share the id, the last match wins. An empty
    // table selects nothing.
    int at = rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].id == id)
            at = i;
    if (at >= 0)
        grid->selectRow(at);
}

void PayoutBatchTab::Dodaj()
{
    TransferRow row;
    // A new transfer is dated today.
    row.data = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    TfrmDanePrzelew dialog(data_.adoc(), row, this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    row = dialog.row();
    try {
        if (const QString refused = PayoutBatch(data_.adoc(), data_.who()).add(row); !refused.isEmpty())
            Messages::error(this, refused);
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
    reload();
    // If row.id matches no row after the reload, selection falls back to the first row.
    selectId(row.id);
}

void PayoutBatchTab::Zmien()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    try {
        PayoutBatch batch(data_.adoc(), data_.who());
        const std::optional<TransferRow> row = batch.row(id);
        // If the row is no longer in the batch, the reload shows the current state instead of a
        // dialog.
        if (!row) {
            reload();
            return;
        }
        TfrmDanePrzelew dialog(data_.adoc(), *row, this);
        // A cancelled dialog returns without reloading.
        if (runDialog(dialog) != QDialog::Accepted)
            return;
        if (const QString refused = batch.change(dialog.row()); !refused.isEmpty())
            Messages::error(this, refused);
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
    reload();
}

void PayoutBatchTab::Usun()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    // The position is kept so the selection stays in place. Removing row 4 of 5 leaves 4 rows, and
    // min selects row 3.
    const int row = grid->currentIndex().row();
    try {
        PayoutBatch(data_.adoc(), data_.who()).remove(id);
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
    reload();
    if (model->rowCount() > 0)
        grid->selectRow(std::min(row, model->rowCount() - 1));
}

void PayoutBatchTab::GenerujPlik()
{
    const QString chosen = askSaveFile(QString(), transferFilter);
    if (chosen.isEmpty())
        return;
    try {
        // The file is written for the ordering name from the settings. The result carries either
        // an error or the path, the count and the total.
        const PayoutBatch::Export result = PayoutBatch(data_.adoc(), data_.who()).exportFile(chosen, PayoutSettings::orderingName());
        if (!result.error.isEmpty())
            Messages::error(this, result.error);
        else
            Messages::information(this, QStringLiteral("Zapisano plik %1.\nPrzelewów: %2, suma: %3.")
                                            .arg(result.path)
                                            .arg(result.count)
                                            .arg(CurrFormatFromLCID(1045, result.total)));
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
    // No reload happens here; the first shown row is selected.
    selectId(model->rows().isEmpty() ? 0 : model->rows().first().id);
}

void PayoutBatchTab::Zapisz()
{
    const QString chosen = askSaveFile(WorkbookExport::dialogTitle, WorkbookExport::dialogFilter);
    if (chosen.isEmpty())
        return;
    WorkbookExport::Sheet sheet;
    for (int c = 0; c < model->columnCount(); ++c)
        sheet.columns << WorkbookExport::Column{model->headerData(c, Qt::Horizontal).toString()};
    for (const TransferRow& r : model->rows())
        sheet.rows << QList<WorkbookExport::Cell>{r.data, r.kwota, r.odbiorca, r.tytul, r.rachunekO};
    // The chosen name is normalised before writing. The database is not touched, so there is no
    // reload.
    if (const QString failure = WorkbookExport::write(WorkbookExport::normaliseFileName(chosen), sheet); !failure.isEmpty())
        Messages::error(this, failure);
}

void PayoutBatchTab::Otworz()
{
    const QString file = askOpenFile(transferFilter);
    if (file.isEmpty())
        return;
    try {
        // A refusal is shown. The table reloads either way and then selects its first row.
        if (const QString refused = PayoutBatch(data_.adoc(), data_.who()).open(file); !refused.isEmpty())
            Messages::error(this, refused);
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
    reload();
    selectId(0);
}

void PayoutBatchTab::Importuj()
{
    const QString file = askOpenFile(payeeFilter);
    if (file.isEmpty())
        return;
    // Cancelling the prompt imports with an empty title, to be filled in later.
    const QString title = askTitle().value_or(QString());
    try {
        // A refusal is shown. The reload runs even when the import failed.
        if (const QString refused = PayoutBatch(data_.adoc(), data_.who()).importPayees(file, title); !refused.isEmpty())
            Messages::error(this, refused);
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
    reload();
    selectId(0);
}
