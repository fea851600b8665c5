/*
 * Builds the question shown when a newer version is found: both versions as TUpdater::shownVersion
 * gives them, the read-only change list, an option for all versions on the server, and three
 * buttons. "Tak" accepts the dialog and "Nie" rejects it, so the caller reads the answer from
 * exec() and then all(). "Drukuj" prints without closing the dialog.
 */
#include "gui/update/ask_dialog.h"

#include "core/update/updater.h"
#include "core/util/clock.h"
#include "print/change_list.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

TAskDialog::TAskDialog(int actualVersion, int newVersion, const QString& changes, QWidget* parent)
    : QDialog(parent), newVersion_(newVersion)
{
    setWindowTitle(QStringLiteral("Nowa wersja oprogramowania"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Znaleziono nową wersję oprogramowania.")));
    layout->addWidget(new QLabel(QStringLiteral("Aktualna wersja: ") + TUpdater::shownVersion(actualVersion)));
    layout->addWidget(new QLabel(QStringLiteral("Nowa wersja: ") + TUpdater::shownVersion(newVersion)));
    layout->addWidget(new QLabel(QStringLiteral("Lista zmian:")));
    // Kept as a member so that the print handler can read the change list back from it when it is
    // clicked.
    memo_ = new QPlainTextEdit(changes);
    memo_->setReadOnly(true);
    memo_->setMinimumSize(460, 220);
    layout->addWidget(memo_);
    layout->addWidget(new QLabel(QStringLiteral("Czy chcesz teraz zaktualizować oprogramowanie?")));
    all_ = new QCheckBox(QStringLiteral("Dla wszystkich wersji na serwerze"));
    layout->addWidget(all_);
    auto* buttons = new QHBoxLayout;
    print_ = new QPushButton(QStringLiteral("Drukuj"));
    yes_ = new QPushButton(QStringLiteral("Tak"));
    no_ = new QPushButton(QStringLiteral("Nie"));
    buttons->addWidget(print_);
    buttons->addStretch();
    buttons->addWidget(yes_);
    buttons->addWidget(no_);
    layout->addLayout(buttons);
    connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
    connect(no_, &QPushButton::clicked, this, &QDialog::reject);
    // Each click makes a fresh default QPrinter and passes it to printChangeList with the new
    // version, the memo's text and today's date.
    connect(print_, &QPushButton::clicked, this, [this] {
        QPrinter printer;
        printChangeList(printer, newVersion_, memo_->toPlainText(), Clock::today());
    });
}

bool TAskDialog::all() const
{
    // This box starts unchecked, so all() is false unless the user ticks it before answering.
    return all_->isChecked();
}
