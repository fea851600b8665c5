/*
 * Builds the "Płatnicy" page: an enlarged bold heading above a PayerListPanel on dataset
 * "ds_platnicy" without the student link, which takes all spare height.
 */
#include "gui/register/payers_page.h"

#include "gui/register/payer_list_panel.h"

#include <QLabel>
#include <QVBoxLayout>

PayersPage::PayersPage(TdaneDB& data, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Płatnicy"));
    QFont f = heading->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    panel = new PayerListPanel(data, QStringLiteral("ds_platnicy"), false);
    layout->addWidget(panel, 1);
}
