#include "gui/main/operator_code_dialog.h"

#include "core/data/settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

Tfrmkod::Tfrmkod(QString expectedCode, QWidget* parent) : QDialog(parent), expected_(std::move(expectedCode))
{
    setObjectName(QStringLiteral("frmkod"));
    setWindowTitle(QStringLiteral("Kod"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Kod operatora:")));
    kod = new QLineEdit;
    kod->setEchoMode(QLineEdit::Password);
    kod->setMaxLength(20);
    layout->addWidget(kod);
    auto* buttons = new QHBoxLayout;
    ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (ok->isEnabled())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Tfrmkod::refresh);
    timer->start(100);
    connect(kod, &QLineEdit::textChanged, this, &Tfrmkod::refresh);
    refresh();
}

QString Tfrmkod::codeForPage(int page)
{
    return Settings::text(page == 0 ? QStringLiteral("kody/karta") : QStringLiteral("kody/inne"));
}

void Tfrmkod::showEvent(QShowEvent* event)
{
    kod->clear();
    kod->setFocus();
    QDialog::showEvent(event);
}

void Tfrmkod::refresh()
{
    ok->setEnabled(!expected_.isEmpty() && kod->text() == expected_);
}
