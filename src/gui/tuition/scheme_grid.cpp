/*
 * Shows one tuition scheme as a read-only table of instalments (date, amount, title, currency)
 * with the buttons the page wires up. The standard and kind values are fixed at construction.
 * show() replaces the rows and keeps the selected instalment by its id, and selected() maps the
 * current row back to rows_.
 */
#include "gui/tuition/scheme_grid.h"

#include "core/data/currency.h"
#include "core/ledger/charge_rules.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

SchemeGrid::SchemeGrid(bool standard, int kind, QWidget* parent) : QWidget(parent), standard_(standard), kind_(kind)
{
    whichScheme = new QLabel;
    whichScheme->setWordWrap(true);
    grid = new QTableWidget(0, 4);
    grid->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Czesne"), QStringLiteral("Tytuł"), QStringLiteral("Waluta")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    dodaj = new QPushButton(QStringLiteral("Dodaj"));
    zmien = new QPushButton(QStringLiteral("Zmień"));
    usun = new QPushButton(QStringLiteral("Usuń"));
    kopiuj = new QPushButton(QStringLiteral("Kopiuj"));
    wklej = new QPushButton(QStringLiteral("Wklej"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {dodaj, zmien, usun, kopiuj, wklej})
        buttons->addWidget(b);
    // Only standard grids get a "Kopiuj do" button, so kopiujDo stays nullptr on the others.
    if (standard) {
        kopiujDo = new QPushButton(QStringLiteral("Kopiuj do"));
        buttons->addWidget(kopiujDo);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(whichScheme);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
}

void SchemeGrid::show(const Schemat& rows)
{
    // Reads the selected id before rows_ is replaced, because selected() indexes rows_; 0 means
    // nothing was selected.
    const qint64 keep = selected() ? selected()->idraty : 0;
    rows_ = rows;
    grid->setRowCount(int(rows.size()));
    int at = rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i) {
        const Rata& r = rows[i];
        grid->setItem(i, 0, new QTableWidgetItem(r.data.toString(QStringLiteral("dd.MM.yyyy"))));
        // An instalment without an lcid is shown in, and labelled with, 1045.
        auto* amount = new QTableWidgetItem(CurrFormatFromLCID(r.lcid.value_or(1045), r.czesne));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(i, 1, amount);
        grid->setItem(i, 2, new QTableWidgetItem(r.tytul));
        grid->setItem(i, 3, new QTableWidgetItem(QString::number(r.lcid.value_or(1045))));
        if (r.idraty == keep)
            at = i;
    }
    // Row -1, used for an empty scheme, leaves no current row.
    grid->setCurrentCell(at, 0);
}

const Rata* SchemeGrid::selected() const
{
    const int row = grid->currentRow();
    // Returns nullptr for row -1 or a row outside rows_.
    return row >= 0 && row < rows_.size() ? &rows_[row] : nullptr;
}
