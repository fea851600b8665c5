/*
 * Shows where the client is connected and which edition it is, with optional tool widgets below.
 * The constructor lays out a connection box, an environment box of fixed lines and the tools;
 * showEvent fills the server and database labels from the data module each time the page appears,
 * so a changed connection shows on the next visit.
 */
#include "gui/main/diagnostics_page.h"

#include "core/data/data_module.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QString shownDatabaseName(TdaneDB& data)
{
    QString database = data.databaseName();
    // An embedded database has no catalogue name, so the file part of its path is shown: a server
    // name of /data/kasa.db shows as kasa.db; any other kind with an empty name stays empty.
    if (database.isEmpty() && data.adoc().settings().kind == ConnectionSettings::Kind::Sqlite)
        database = QFileInfo(data.serverName()).fileName();
    return database;
}

DiagnosticsPage::DiagnosticsPage(TdaneDB& data, QWidget* tools, QWidget* parent) : QWidget(parent), data_(data)
{
    auto* connection = new QGroupBox(QStringLiteral("Połączenie"), this);
    auto* form = new QFormLayout(connection);
    serwer = new QLabel(connection);
    serwer->setObjectName(QStringLiteral("serwer"));
    baza = new QLabel(connection);
    baza->setObjectName(QStringLiteral("baza"));
    for (QLabel* l : {serwer, baza})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Serwer:"), serwer);
    form->addRow(QStringLiteral("Baza:"), baza);

    auto* editions = new QGroupBox(QStringLiteral("Środowisko"), this);
    auto* lines = new QHBoxLayout(editions);
    const struct {
        const char* caption;
        bool on;
    } kinds[] = {{"Relase", true}, {"Dyplom", true}, {"Testowy", false}, {"Kanclerz", false}};
    for (const auto& k : kinds) {
        // The mark and the weight say the same, so neither colour nor font alone carries it.
        auto* l = new QLabel((k.on ? QStringLiteral("● ") : QStringLiteral("○ ")) + QString::fromUtf8(k.caption), editions);
        l->setObjectName(QString::fromUtf8(k.caption));
        QFont f = l->font();
        f.setBold(k.on);
        l->setFont(f);
        lines->addWidget(l);
        environment << l;
    }
    lines->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(connection, 1);
    top->addWidget(editions, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The tools take all spare height; without them a stretch keeps the boxes at the top.
    if (tools)
        layout->addWidget(tools, 1);
    else
        layout->addStretch();
}

void DiagnosticsPage::showEvent(QShowEvent* event)
{
    serwer->setText(data_.serverName());
    baza->setText(shownDatabaseName(data_));
    QWidget::showEvent(event);
}
