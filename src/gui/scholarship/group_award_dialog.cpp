/*
 * Collects scholarship parameters and awards them to one student or to a list of students.
 * AwardParamsBox holds the tranche, start date, month count, monthly amount and two flags. Its
 * group argument picks the field order, the first checkbox's caption and the starting month count.
 * read() fills AwardParams and returns a refusal text, empty when all is accepted.
 * TstypendiumDialog only validates and keeps the result in chosen. TgrupoweDialog keeps students
 * by id, awards each in turn, removes those awarded and then locates and refreshes the remembered
 * current student.
 */
#include "gui/scholarship/group_award_dialog.h"

#include "core/data/data_module.h"
#include "core/register/current_student.h"
#include "core/scholarship/award_rules.h"
#include "core/scholarship/tranches.h"
#include "core/util/clock.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

AwardParamsBox::AwardParamsBox(Database& db, bool group, QWidget* parent) : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    transza = new QComboBox(this);
    // A failed tranche load is reported but the box is still built; the empty list then keeps
    // complete() false, because currentIndex is -1.
    try {
        for (const Tranche& t : TrancheRegister(db).list(group))
            transza->addItem(t.nazwa, t.id);
    } catch (const DbError& e) {
        Messages::error(this, e.message());
    }
    const QDate today = Clock::today();
    // The start date defaults to the first day of the current month.
    od = new DateEdit(QDate(today.year(), today.month(), 1), this);
    miesiace = new QSpinBox(this);
    // Zero is allowed in the spin box, but complete() requires at least one month.
    miesiace->setRange(0, AwardRules::maxMonths);
    kwota = new QLineEdit(this);
    kwota->setObjectName(QStringLiteral("kwota"));
    lacznie = new QLabel(this);
    kompensata = new QCheckBox(group ? QStringLiteral("Kompensuj stypendium") : QStringLiteral("Uwzględnij w obciążeniach"), this);
    polon = new QCheckBox(QStringLiteral("Uwzględnij w POL-onie"), this);
    if (group) {
        form->addRow(QStringLiteral("Transza:"), transza);
        form->addRow(QStringLiteral("Od:"), od);
        form->addRow(QStringLiteral("Ile miesięcy:"), miesiace);
        form->addRow(QStringLiteral("Wartość miesięcznego STYPENDIUM:"), kwota);
        form->addRow(QStringLiteral("Łączna wartość:"), lacznie);
    } else {
        // The single award starts at one month; in the group form the count starts at 0, so
        // "Nalicz" stays disabled until it is set.
        miesiace->setValue(1);
        form->addRow(QStringLiteral("Wartość miesięcznego stypendium:"), kwota);
        form->addRow(QStringLiteral("Od:"), od);
        form->addRow(QStringLiteral("Ile miesięcy:"), miesiace);
        form->addRow(QStringLiteral("Transza:"), transza);
    }
    form->addRow(kompensata);
    form->addRow(polon);
    connect(miesiace, &QSpinBox::valueChanged, this, &AwardParamsBox::updateTotal);
    connect(kwota, &QLineEdit::textChanged, this, &AwardParamsBox::updateTotal);
    updateTotal();
}

void AwardParamsBox::updateTotal()
{
    Money monthly;
    // A non-empty result from parseMonthly is a refusal, so an invalid amount is shown as a zero
    // total.
    if (!AwardRules::parseMonthly(kwota->text(), monthly).isEmpty())
        monthly = Money();
    // The total is monthly times months, to two decimals with a comma. For example, 150.50 for 3
    // months shows "451,50 zł".
    lacznie->setText(monthly.mulDiv(miesiace->value(), 1).toDecimalString(2).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" zł"));
}

bool AwardParamsBox::complete() const
{
    Money monthly;
    // monthly only receives parseMonthly's output here; the test is whether the amount parses.
    return miesiace->value() >= 1 && AwardRules::parseMonthly(kwota->text(), monthly).isEmpty() && transza->currentIndex() >= 0;
}

QString AwardParamsBox::read(AwardParams& p) const
{
    // An unparsable amount is refused before any other field is read into p.
    if (QString refused = AwardRules::parseMonthly(kwota->text(), p.monthly); !refused.isEmpty())
        return refused;
    p.months = miesiace->value();
    p.from = od->date();
    p.trancheId = transza->currentData().toLongLong();
    p.compensate = kompensata->isChecked();
    p.polon = polon->isChecked();
    // Once the amount parses, checkParams has the final word on the whole set.
    return ScholarshipAwards::checkParams(p);
}

TstypendiumDialog::TstypendiumDialog(Database& db, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Stypendium"));
    auto* layout = new QVBoxLayout(this);
    params = new AwardParamsBox(db, false, this);
    layout->addWidget(params);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK goes through the overridden accept, so the dialog closes only when read() accepts the
    // parameters.
    connect(buttons, &QDialogButtonBox::accepted, this, &TstypendiumDialog::accept);
}

void TstypendiumDialog::accept()
{
    // On a refusal the error is shown and the dialog stays open for correction.
    if (QString refused = params->read(chosen); !refused.isEmpty()) {
        Messages::error(this, refused, QStringLiteral("Stypendium"));
        return;
    }
    QDialog::accept();
}

TgrupoweDialog::TgrupoweDialog(TdaneDB& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setWindowTitle(QStringLiteral("Stypendia grupowe"));
    auto* layout = new QHBoxLayout(this);
    auto* listBox = new QGroupBox(QStringLiteral("Lista studentów"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    lista = new QListWidget(listBox);
    listLayout->addWidget(lista, 1);
    auto* listButtons = new QHBoxLayout;
    dodaj = new QPushButton(QStringLiteral("Dodaj"), listBox);
    usun = new QPushButton(QStringLiteral("Usuń"), listBox);
    listButtons->addWidget(dodaj);
    listButtons->addWidget(usun);
    listLayout->addLayout(listButtons);
    layout->addWidget(listBox, 1);
    auto* right = new QVBoxLayout;
    auto* paramsBox = new QGroupBox(QStringLiteral("Parametry stypendium"), this);
    auto* paramsLayout = new QVBoxLayout(paramsBox);
    params = new AwardParamsBox(data.adoc(), true, paramsBox);
    paramsLayout->addWidget(params);
    right->addWidget(paramsBox);
    progress = new QProgressBar(this);
    progress->setValue(0);
    right->addWidget(progress);
    nalicz = new QPushButton(QStringLiteral("Nalicz"), this);
    right->addWidget(nalicz);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    right->addWidget(close);
    right->addStretch();
    layout->addLayout(right);

    connect(dodaj, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QString album = QInputDialog::getText(this, QStringLiteral("Dodaj"), QStringLiteral("Numer albumu:"), QLineEdit::Normal, QString(), &ok);
        if (!ok || album.trimmed().isEmpty())
            return;
        const auto s = studentByAlbum(data_.adoc(), album);
        if (!s) {
            Messages::error(this, QStringLiteral("Nie ma studenta o numerze albumu %1.").arg(album.trimmed()), QStringLiteral("Stypendium"));
            return;
        }
        // addStudent itself ignores a student already on the list.
        addStudent(s->id);
    });
    connect(usun, &QPushButton::clicked, this, [this] {
        // Deleting the item also takes it out of the list; with no current item the delete does
        // nothing.
        delete lista->currentItem();
        refreshState();
    });
    connect(nalicz, &QPushButton::clicked, this, &TgrupoweDialog::run);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(params->miesiace, &QSpinBox::valueChanged, this, &TgrupoweDialog::refreshState);
    connect(params->kwota, &QLineEdit::textChanged, this, &TgrupoweDialog::refreshState);
    refreshState();
}

void TgrupoweDialog::addStudent(qint64 id)
{
    // Ids are stored under Qt::UserRole, and a duplicate id returns without adding.
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->data(Qt::UserRole).toLongLong() == id)
            return;
    const auto s = studentById(data_.adoc(), id);
    // An id with no student behind it adds nothing.
    if (!s)
        return;
    auto* item = new QListWidgetItem(s->caption(), lista);
    item->setData(Qt::UserRole, id);
    refreshState();
}

void TgrupoweDialog::refreshState()
{
    // Connected to the month and amount fields as well as list changes, so "Nalicz" follows them
    // live.
    nalicz->setEnabled(lista->count() > 0 && params->complete());
    usun->setEnabled(lista->currentItem() != nullptr || lista->count() > 0);
}

void TgrupoweDialog::run()
{
    AwardParams p;
    if (QString refused = params->read(p); !refused.isEmpty()) {
        Messages::error(this, refused, QStringLiteral("Stypendium"));
        return;
    }
    // Disabled during the run; refreshState at the end re-enables it when the conditions still
    // hold.
    nalicz->setEnabled(false);
    CurrentStudent* current = CurrentStudent::of(data_);
    // -1 marks that no current student was remembered, so nothing is located again afterwards.
    const qint64 remembered = current ? current->id() : -1;
    ScholarshipAwards awards(data_.adoc(), data_.who());
    progress->setMaximum(lista->count());
    progress->setValue(0);
    QStringList refusals;
    int row = 0;
    // Awarded items are deleted, so the next item moves into the same row; only a refusal advances
    // row. With A, B and C where only B is refused, B is left alone on the list.
    while (row < lista->count()) {
        QListWidgetItem* item = lista->item(row);
        const qint64 id = item->data(Qt::UserRole).toLongLong();
        const QString refused = awards.award(id, p);
        progress->setValue(progress->value() + 1);
        if (refused.isEmpty()) {
            delete item;
        } else {
            refusals << item->text() + QStringLiteral(": ") + refused;
            ++row;
        }
        // Letting non-input events through repaints the progress bar without accepting clicks
        // mid-run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (current && remembered >= 0) {
        current->locate(remembered);
        current->refresh();
    }
    refreshState();
    // Each refusal is listed on its own line, as the student's caption followed by the reason.
    if (!refusals.isEmpty())
        Messages::error(this, QStringLiteral("Nie naliczono stypendium:\n") + refusals.join(QLatin1Char('\n')), QStringLiteral("Stypendium"));
}
