/*
 * Scholarship decision dialog. A radio group picks the decision kind, a common form holds date,
 * aid type, period and amount, and a stacked widget shows the fields for the current kind. pageOf
 * maps a kind to a stack index, so the pages must be added in the order of the Page enum. input()
 * gathers the common fields plus only the current kind's fields. OK runs DecisionRules::check on
 * that input and either shows the refusal and stays open or accepts.
 */
#include "gui/decisions/decision_dialog.h"

#include "core/decisions/decision_texts.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace DecisionTexts;

namespace {
// Items show trimmed text with the full text as tooltip. They are checkable and enabled but not
// selectable, and all start unchecked.
QListWidget* checkList(const QStringList& items)
{
    auto* list = new QListWidget;
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text.trimmed(), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setToolTip(text);
    }
    return list;
}

// The pages of the stack, in order.
enum Page { NonePage, ReasonsPage, ExpiryPage, RepealPage, AppealPage, DocumentsPage };
// Uchylenie and Zmiana share one page, and so do both appeal kinds. Every other kind, Przyznanie
// among them, gets the empty page.
int pageOf(int kind)
{
    switch (kind) {
    case Odmowa: return ReasonsPage;
    case Wygasniecie: return ExpiryPage;
    case Uchylenie:
    case Zmiana: return RepealPage;
    case OksUchylajace:
    case OksUtrzymujaca: return AppealPage;
    case Wezwanie: return DocumentsPage;
    default: return NonePage;
    }
}
}

// Row numbers are 1-based: ticking the first and third of four items gives {1, 3}.
QList<int> tickedRows(const QListWidget* list)
{
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            rows << i + 1;
    return rows;
}

TfrmDecyzja::TfrmDecyzja(const QDate& today, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Decyzja stypendialna"));
    setObjectName(QStringLiteral("TfrmDecyzja"));
    resize(860, 560);
    auto* top = new QHBoxLayout;
    auto* kindBox = new QGroupBox;
    auto* kindLayout = new QVBoxLayout(kindBox);
    auto* group = new QButtonGroup(this);
    // Each button's id is k and it sits at index k of kinds, so idClicked passes the kind straight
    // to kindChosen.
    for (int k = 0; k < KindCount; ++k) {
        auto* b = new QRadioButton(kindNames()[k]);
        kinds << b;
        group->addButton(b, k);
        kindLayout->addWidget(b);
    }
    kindLayout->addStretch();
    top->addWidget(kindBox);

    auto* right = new QVBoxLayout;
    auto* common = new QFormLayout;
    dataDecyzji = new DateEdit(today);
    rodzaj = new QComboBox;
    rodzaj->addItems(aidNames());
    // The period defaults to the academic year containing today.
    const auto year = DecisionRules::academicYear(today);
    od = new DateEdit(year.first);
    doDaty = new DateEdit(year.second);
    kwota = new QLineEdit;
    common->addRow(QStringLiteral("Data decyzji:"), dataDecyzji);
    common->addRow(QStringLiteral("Rodzaj:"), rodzaj);
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Od")));
    period->addWidget(od);
    period->addWidget(new QLabel(QStringLiteral("Do")));
    period->addWidget(doDaty);
    common->addRow(period);
    common->addRow(QStringLiteral("Kwota:"), kwota);
    right->addLayout(common);

    pages = new QStackedWidget;
    // The empty placeholder at index 0 for NonePage.
    pages->addWidget(new QWidget);
    {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->addWidget(new QLabel(QStringLiteral("Wybierz powód odmowy:")));
        powody = checkList(refusalReasons());
        l->addWidget(powody);
        // Shown only while the last reason is ticked; see refreshState.
        inne = new QLineEdit;
        l->addWidget(inne);
        pages->addWidget(w);
    }
    {
        auto* w = new QWidget;
        auto* l = new QFormLayout(w);
        wygNumer = new QLineEdit;
        wygData = new DateEdit;
        wygPrzeslanka = new DateEdit;
        l->addRow(QStringLiteral("Numer decyzji pierwotnej:"), wygNumer);
        l->addRow(QStringLiteral("Data decyzji pierwotnej :"), wygData);
        l->addRow(QStringLiteral("Data przesłanki:"), wygPrzeslanka);
        pages->addWidget(w);
    }
    {
        auto* w = new QWidget;
        auto* l = new QFormLayout(w);
        uchNumer = new QLineEdit;
        uchOpis = new QLineEdit;
        uchOdwolanieZaznaczone = new QCheckBox;
        uchOdwolanie = new DateEdit;
        uchData = new DateEdit;
        auto* appeal = new QHBoxLayout;
        appeal->addWidget(uchOdwolanieZaznaczone);
        appeal->addWidget(uchOdwolanie, 1);
        auto* choice = new QHBoxLayout;
        auto* granted = new QRadioButton(QStringLiteral("Przyznano"));
        uchOdmowiono = new QRadioButton(QStringLiteral("Odmówiono"));
        granted->setChecked(true);
        choice->addWidget(granted);
        choice->addWidget(uchOdmowiono);
        l->addRow(QStringLiteral("Numer decyzji pierwotnej:"), uchNumer);
        l->addRow(QStringLiteral("Opis odmowy przyznania: "), uchOpis);
        l->addRow(QStringLiteral("Data odwolania:"), appeal);
        l->addRow(QStringLiteral("Data decyzji pierwotnej :"), uchData);
        l->addRow(choice);
        pages->addWidget(w);
    }
    {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        auto* f = new QFormLayout;
        oksNumer = new QLineEdit;
        oksData = new DateEdit;
        oksOdwolanie = new DateEdit;
        f->addRow(QStringLiteral("Numer decyzji pierwotnej:"), oksNumer);
        f->addRow(QStringLiteral("Data decyzji pierwotnej :"), oksData);
        f->addRow(QStringLiteral("Data odwolania:"), oksOdwolanie);
        l->addLayout(f);
        oksUtrzymujace = new QWidget;
        auto* u = new QVBoxLayout(oksUtrzymujace);
        u->setContentsMargins(0, 0, 0, 0);
        // The appeal list leaves out the last refusal reason, so it is one item shorter than
        // powody.
        oksPowody = checkList(refusalReasons().mid(0, refusalReasons().size() - 1));
        oksPowod = new QLineEdit;
        auto* choice = new QHBoxLayout;
        oksOdmowiono = new QRadioButton(QStringLiteral("Odmówiono"));
        auto* granted = new QRadioButton(QStringLiteral("Przyznano"));
        // Odmówiono is the default on the appeal page, while the repeal page defaults to
        // Przyznano.
        oksOdmowiono->setChecked(true);
        choice->addWidget(oksOdmowiono);
        choice->addWidget(granted);
        oksStudent = new QLineEdit;
        u->addWidget(oksPowody);
        u->addWidget(oksPowod);
        u->addLayout(choice);
        u->addWidget(new QLabel(QStringLiteral("Na co powołuje się student:")));
        u->addWidget(oksStudent);
        l->addWidget(oksUtrzymujace);
        pages->addWidget(w);
    }
    {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        dokumenty = checkList(summonsDocuments());
        dokumentyInne = new QLineEdit;
        l->addWidget(dokumenty);
        l->addWidget(dokumentyInne);
        pages->addWidget(w);
    }
    right->addWidget(pages, 1);
    top->addLayout(right, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    // What the service would refuse is said here, and the dialog stays open.
    layout->addWidget(dialogButtons(this, QStringLiteral("OK"), [this, today] {
        QString refusal;
        if (!DecisionRules::check(input(), today, refusal))
            Messages::warning(this, refusal, QStringLiteral("Stypendium"));
        else
            accept();
    }));

    connect(group, &QButtonGroup::idClicked, this, &TfrmDecyzja::kindChosen);
    // Only powody is wired to refreshState; the appeal page's list and its text field have no such
    // link.
    connect(powody, &QListWidget::itemChanged, this, &TfrmDecyzja::refreshState);
    connect(uchOdwolanieZaznaczone, &QCheckBox::toggled, this, &TfrmDecyzja::refreshState);
    // Starts on Przyznanie, which shows the empty page.
    setKind(Przyznanie);
}

void TfrmDecyzja::setKind(int kind)
{
    // setChecked does not emit idClicked, so kindChosen is called directly to switch the page.
    kinds.value(kind)->setChecked(true);
    kindChosen(kind);
}

int TfrmDecyzja::kind() const
{
    for (int k = 0; k < kinds.size(); ++k)
        if (kinds[k]->isChecked())
            return k;
    // Fallback when no button is checked.
    return Przyznanie;
}

void TfrmDecyzja::kindChosen(int kind)
{
    pages->setCurrentIndex(pageOf(kind));
    // The two appeal kinds share a page, and only OksUtrzymujaca shows the reasons, outcome and
    // student's claims.
    oksUtrzymujace->setVisible(kind == OksUtrzymujaca);
    refreshState();
}

void TfrmDecyzja::refreshState()
{
    // The last row of powody matches the last refusal reason, so the field follows that one item.
    inne->setVisible(powody->item(refusalReasons().size() - 1)->checkState() == Qt::Checked);
    uchOdwolanie->setEnabled(uchOdwolanieZaznaczone->isChecked());
}

DecisionInput TfrmDecyzja::input() const
{
    DecisionInput in;
    in.kind = kind();
    in.aid = rodzaj->currentIndex();
    in.date = dataDecyzji->date();
    in.from = od->date();
    in.to = doDaty->date();
    in.amountText = kwota->text();
    // Only the current kind's fields are copied; the rest of DecisionInput keeps its defaults.
    switch (in.kind) {
    case Odmowa:
        in.reasons = tickedRows(powody);
        in.other = inne->text();
        break;
    case Wygasniecie:
        in.earlierNumber = wygNumer->text();
        in.earlierDate = wygData->date();
        in.premiseDate = wygPrzeslanka->date();
        break;
    case Uchylenie:
    case Zmiana:
        in.earlierNumber = uchNumer->text();
        in.refusalDescription = uchOpis->text();
        // With the box unticked, appealDate stays unset even if a date was entered.
        if (uchOdwolanieZaznaczone->isChecked())
            in.appealDate = uchOdwolanie->date();
        in.earlierDate = uchData->date();
        in.refused = uchOdmowiono->isChecked();
        break;
    case OksUchylajace:
    case OksUtrzymujaca:
        in.earlierNumber = oksNumer->text();
        in.earlierDate = oksData->date();
        // An empty appeal date is left unset rather than passed as an invalid date.
        if (oksOdwolanie->date().isValid())
            in.appealDate = oksOdwolanie->date();
        if (in.kind == OksUtrzymujaca) {
            in.reasons = tickedRows(oksPowody);
            in.other = oksPowod->text();
            in.refused = oksOdmowiono->isChecked();
            in.studentClaims = oksStudent->text();
        }
        break;
    case Wezwanie:
        in.documents = tickedRows(dokumenty);
        in.other = dokumentyInne->text();
        break;
    default:
        break;
    }
    return in;
}
