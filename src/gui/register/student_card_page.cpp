/*
 * Builds and drives the student card page: a header with the name and navigator, identity and
 * account grids, status figures, an action row and a tab control whose lists are built on demand.
 * The page follows CurrentStudent: its changed and refreshed signals call ds_studenciAfterScroll.
 * That method completes the record, reads it into lines_, and then lets showLines, StudentInfo,
 * extension refresh steps and refreshState push the values into the widgets. Buttons and clickable
 * labels run their database change through act, which rereads the student, so the card redraws
 * along the same path. Visibility goes through setShown, which keeps widgets tagged for the
 * scholarship-only view hidden. CardExtensions supplies the optional menus, tabs, list builders
 * and hooks.
 */
#include "gui/register/student_card_page.h"

#include "core/accounts/student_account.h"
#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/data/student_hooks.h"
#include "core/dictionaries/objects.h"
#include "core/ledger/ledger_registration.h"
#include "core/register/card_lists.h"
#include "core/register/current_student.h"
#include "core/register/study_names.h"
#include "core/security/new_security.h"
#include "gui/main/main_window.h"
#include "gui/register/card_extensions.h"
#include "gui/register/card_own_tabs.h"
#include "gui/register/card_tab_strip.h"
#include "gui/register/db_error_report.h"
#include "gui/register/register_pages.h"
#include "gui/register/student_navigator.h"
#include "gui/widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Shown when the current student's id changes after completing or rereading, because the record
// moved to a neighbour.
const QString deletedMessage =
    QStringLiteral("Student został usunięty przez innego użytkownika. Karta pokazuje sąsiedni rekord.");

// Value labels are selectable by mouse so their text can be copied. The object name is taken from
// the Latin-1 name given.
QLabel* value(const char* name)
{
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QLabel* caption(const QString& text)
{
    auto* l = new QLabel(text);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(90, 90, 90));
    l->setPalette(p);
    return l;
}

// A line that acts when clicked: underlined, in link colour, with a hand.
void makeClickable(QLabel* label, QObject* filter)
{
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0, 70, 160));
    label->setPalette(p);
    label->setCursor(Qt::PointingHandCursor);
    // Clicks reach the filter object's eventFilter. Every caller here passes the page.
    label->installEventFilter(filter);
}

// Widgets the scholarship-only view hides (the main window hides them).
void scholarshipHidden(std::initializer_list<QWidget*> widgets)
{
    // Only tags the widgets. setShown reads the property and keeps tagged widgets hidden while the
    // page is scholarship-only.
    for (QWidget* w : widgets)
        w->setProperty("hiddenForScholarshipsOnly", true);
}

// Items of rodzajPlatnosci in index order. The index is what lines_.rodzajPlatnosci and the
// payment-kind hook work with.
const char* const paymentKinds[] = {"Kwartalnie", "Semestralne", "Jednorazowo"};
}

// Positions matter. buildTabs gives indexes 6, 7 and 12 the card's own tabs, and asks
// CardExtensions for the others by the same index.
const QStringList& StudentCardPage::tabCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Wpłaty"),         QStringLiteral("Zaległości"), QStringLiteral("Obciążenia"),
        QStringLiteral("Stypendia"),      QStringLiteral("Odsetki"),    QStringLiteral("Faktury Pro-forma"),
        QStringLiteral("Historia zmian"), QStringLiteral("Inne"),       QStringLiteral("Windykacja"),
        QStringLiteral("Miesiące"),       QStringLiteral("Premium"),    QStringLiteral("Decyzje"),
        QStringLiteral("Dodatkowe usługi"),
    };
    return captions;
}

StudentCardPage::StudentCardPage(PageContext& context, QWidget* parent)
    : QWidget(parent), data_(context.data), student_(*CurrentStudent::of(context.data)), main_(qobject_cast<Tmain*>(&context.main))
{
    // Study names come from the dictionaries object when one exists, otherwise from the database.
    if (const TObiekty* dictionaries = TObiekty::of(data_))
        names_ = std::make_unique<StudyNames>(*dictionaries);
    else
        names_ = std::make_unique<StudyNames>(data_.adoc());
    // Both rights are read once, at construction, and are not reread later.
    modify_ = data_.security().Permit(QStringLiteral("Modyfikacja"));
    scholarshipsOnly_ = data_.security().Permit(scholarshipsOnlyRight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Stan wpłat"));
    heading->setObjectName(QStringLiteral("heading"));
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: rgb(110, 110, 110);"));
    nazwa = value("nazwa");
    QFont nf = nazwa->font();
    nf.setPointSizeF(nf.pointSizeF() * 1.6);
    nf.setBold(true);
    nazwa->setFont(nf);
    navigator = new StudentNavigator(student_);
    navigator->setObjectName(QStringLiteral("nawigacja"));
    scholarshipHidden({navigator});
    top->addWidget(heading);
    top->addSpacing(12);
    top->addWidget(nazwa, 1);
    top->addWidget(navigator);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    middle->addWidget(buildIdentity(), 1);
    photo = new QFrame;
    photo->setObjectName(QStringLiteral("zdjecie"));
    photo->setFrameShape(QFrame::Box);
    photo->setFixedSize(96, 120);
    auto* photoLayout = new QVBoxLayout(photo);
    auto* noPhoto = new QLabel(QStringLiteral("Brak zdjęcia"));
    noPhoto->setAlignment(Qt::AlignCenter);
    photoLayout->addWidget(noPhoto);
    scholarshipHidden({photo, noPhoto});
    middle->addWidget(photo, 0, Qt::AlignTop);
    layout->addLayout(middle);
    layout->addWidget(buildAccount());
    layout->addWidget(buildStatus());
    layout->addWidget(buildActions());
    // buildTabs creates both tabStrip_ and Rzpagecontrol1, so it must run before they are added to
    // the layout.
    buildTabs();
    layout->addSpacing(2);
    layout->addWidget(tabStrip_);
    layout->addWidget(Rzpagecontrol1, 1);
    layout->setSpacing(3);

    // Default hooks. Replacing them changes how run shows dialogs and how emailClicked opens
    // addresses.
    runDialog = [](QDialog& d) { return d.exec(); };
    openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    connect(&student_, &CurrentStudent::changed, this, &StudentCardPage::ds_studenciAfterScroll);
    connect(&student_, &CurrentStudent::refreshed, this, &StudentCardPage::ds_studenciAfterScroll);
    // Without a Tmain, the page gets no stateRefresh and updates its state only on its own
    // refreshes.
    if (main_)
        connect(main_, &Tmain::stateRefresh, this, &StudentCardPage::refreshState);
    // The first fill runs here, so the card shows the current student as soon as it is built.
    ds_studenciAfterScroll();
}

StudentCardPage::~StudentCardPage() = default;

QWidget* StudentCardPage::buildIdentity()
{
    auto* box = new QWidget;
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(2);
    plan = value("plan");
    tryb = value("tryb");
    kierunek = value("kierunek");
    specjalnosc = value("specjalnosc");
    specjalnosc->setToolTip(QStringLiteral("Kliknij, aby ustawić nazwę specjalności drukowaną na fakturze"));
    specjalnosc->installEventFilter(this);
    numerAlbumu = value("numerAlbumu");
    numerUmowy = value("numerUmowy");
    dataUmowy = value("dataUmowy");
    dataE = value("dataE");
    email = value("email");
    makeClickable(email, this);
    platnik = value("platnik");
    platnik->setWordWrap(true);
    const struct {
        const char* caption;
        QLabel* value;
        int row, column;
    } lines[] = {{"Plan:", plan, 0, 0},         {"Tryb:", tryb, 1, 0},         {"Kierunek:", kierunek, 2, 0},
                 {"Specjalność:", specjalnosc, 3, 0}, {"Numer albumu:", numerAlbumu, 0, 2}, {"Numer umowy:", numerUmowy, 1, 2},
                 {"Data umowy:", dataUmowy, 2, 2}, {"Data eRekrutacji:", dataE, 3, 2}};
    for (const auto& l : lines) {
        QLabel* c = caption(QString::fromUtf8(l.caption));
        g->addWidget(c, l.row, l.column);
        g->addWidget(l.value, l.row, l.column + 1);
        // The contract date, eRecruitment date and specialisation rows, captions included, are
        // hidden in the scholarship-only view.
        if (l.value == dataUmowy || l.value == dataE || l.value == specjalnosc)
            scholarshipHidden({c, l.value});
    }
    QLabel* mailCaption = caption(QStringLiteral("Adres e-mail:"));
    g->addWidget(mailCaption, 4, 0);
    g->addWidget(email, 4, 1, 1, 2);
    schematy = new QPushButton(QStringLiteral("Pokaż schematy czesnego"));
    schematy->setObjectName(QStringLiteral("schematy"));
    schematy->setFlat(true);
    schematy->setCursor(Qt::PointingHandCursor);
    schematy->setStyleSheet(QStringLiteral("QPushButton { color: rgb(0, 70, 160); text-decoration: underline; border: none; }"));
    // The schemes are the bar's "Czesne": the link asks for the same right.
    schematy->setVisible(bool(CardExtensions::showSchemes()) && data_.security().Permit(QStringLiteral("Czesne")));
    scholarshipHidden({schematy});
    // The hook and the student are checked again at click time, since either may have changed
    // since the visibility was set.
    connect(schematy, &QPushButton::clicked, this, [this] {
        if (const auto& show = CardExtensions::showSchemes(); show && !student_.isEmpty())
            show(*this);
    });
    g->addWidget(schematy, 4, 3, Qt::AlignRight);
    QLabel* payerCaption = caption(QStringLiteral("Płatnik:"));
    g->addWidget(payerCaption, 5, 0);
    g->addWidget(platnik, 5, 1, 1, 3);
    scholarshipHidden({mailCaption, email, payerCaption, platnik});
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    return box;
}

QWidget* StudentCardPage::buildAccount()
{
    auto* box = new QFrame;
    box->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(6, 3, 6, 3);
    g->setVerticalSpacing(2);
    kontoWplaty = value("kontoWplaty");
    kontoWyplaty = value("kontoWyplaty");
    // A stored account: "PL", 26 digits and six spaces.
    kontoWplaty->setMinimumWidth(kontoWplaty->fontMetrics().horizontalAdvance(QStringLiteral("PL00 0000 0000 0000 0000 0000 0000")) + 4);
    generujNowe = new QPushButton(QStringLiteral("Generuj nowe"));
    generujNowe->setObjectName(QStringLiteral("generujNowe"));
    zmienKonto = new QPushButton(QStringLiteral("Zmień konto"));
    zmienKonto->setObjectName(QStringLiteral("zmienKonto"));
    rodzajKonta = new QComboBox;
    rodzajKonta->setObjectName(QStringLiteral("rodzajKonta"));
    // Items come from the account settings. The chosen index is the kind passed to changeKind.
    rodzajKonta->addItems(AccountConfig::fromSettings().captions());
    rodzajKonta->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    rodzajKonta->setMinimumContentsLength(16);
    rodzajPlatnosci = new QComboBox;
    rodzajPlatnosci->setObjectName(QStringLiteral("rodzajPlatnosci"));
    for (const char* k : paymentKinds)
        rodzajPlatnosci->addItem(QString::fromUtf8(k));
    QLabel* inCaption = caption(QStringLiteral("Konto bankowe (wpłaty):"));
    QLabel* outCaption = caption(QStringLiteral("Konto bankowe (wypłaty):"));
    QLabel* kindCaption = caption(QStringLiteral("Rodzaj konta"));
    QLabel* paymentCaption = caption(QStringLiteral("Rodzaj płatności"));
    g->addWidget(inCaption, 0, 0);
    g->addWidget(kontoWplaty, 0, 1);
    g->addWidget(generujNowe, 0, 2);
    g->addWidget(kindCaption, 0, 3);
    g->addWidget(rodzajKonta, 0, 4);
    g->addWidget(outCaption, 1, 0);
    g->addWidget(kontoWyplaty, 1, 1);
    g->addWidget(zmienKonto, 1, 2);
    g->addWidget(paymentCaption, 1, 3);
    g->addWidget(rodzajPlatnosci, 1, 4);
    g->setColumnStretch(1, 1);
    scholarshipHidden({inCaption, kontoWplaty, generujNowe, kindCaption, rodzajKonta, zmienKonto, paymentCaption, rodzajPlatnosci});

    connect(generujNowe, &QPushButton::clicked, this, &StudentCardPage::generujNoweClicked);
    connect(zmienKonto, &QPushButton::clicked, this, &StudentCardPage::zmienKontoClicked);
    connect(rodzajKonta, &QComboBox::activated, this, &StudentCardPage::rodzajKontaChosen);
    // A negative stored kind is reported to the hook as 0. When there is no hook, or the hook
    // declines, the combo returns to the stored index. For example, with a stored -1 and a user
    // choice of 2, the hook receives (0, 2). If it returns false, the index goes back to -1, which
    // clears the selection.
    connect(rodzajPlatnosci, &QComboBox::activated, this, [this](int kind) {
        const int old = lines_.rodzajPlatnosci < 0 ? 0 : lines_.rodzajPlatnosci;
        const auto& change = CardExtensions::paymentKindChange();
        if (!change || !change(*this, old, kind))
            rodzajPlatnosci->setCurrentIndex(lines_.rodzajPlatnosci);
    });
    return box;
}

QWidget* StudentCardPage::buildStatus()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    status = value("status");
    QPalette sp = status->palette();
    sp.setColor(QPalette::WindowText, QColor(176, 0, 0));
    status->setPalette(sp);
    promocja = value("promocja");
    stypendium = value("stypendium");
    stypendium->setText(QStringLiteral("Stypendium:"));
    stypendium->hide();
    premium = new QLabel(QStringLiteral("Premium"));
    premium->setObjectName(QStringLiteral("premium"));
    QFont pf = premium->font();
    pf.setBold(true);
    premium->setFont(pf);
    ustawione = new QPushButton(QStringLiteral("Ustawione"));
    ustawione->setObjectName(QStringLiteral("ustawione"));
    premium->hide();
    ustawione->hide();
    connect(ustawione, &QPushButton::clicked, this, &StudentCardPage::ustawioneClicked);

    auto* figures = new QGridLayout;
    figures->setVerticalSpacing(0);
    saldo = value("saldo");
    QFont bf = saldo->font();
    bf.setBold(true);
    bf.setPointSizeF(bf.pointSizeF() * 1.25);
    saldo->setFont(bf);
    wplaty = value("wplaty");
    odsetki = value("odsetki");
    // The kind chosen in "Zaawansowane", beside the figure it governs.
    rodzajOdsetek = value("rodzajOdsetek");
    QLabel* saldoCaption = caption(QStringLiteral("Saldo:"));
    QLabel* paymentsCaption = caption(QStringLiteral("Informacje o płatnościach:"));
    QLabel* interestCaption = caption(QStringLiteral("Odsetki:"));
    figures->addWidget(saldoCaption, 0, 0);
    figures->addWidget(saldo, 0, 1);
    figures->addWidget(paymentsCaption, 1, 0);
    figures->addWidget(wplaty, 1, 1);
    figures->addWidget(interestCaption, 2, 0);
    auto* interest = new QHBoxLayout;
    interest->setSpacing(12);
    interest->addWidget(odsetki);
    interest->addWidget(rodzajOdsetek);
    interest->addStretch();
    figures->addLayout(interest, 2, 1);
    scholarshipHidden({saldoCaption, saldo, paymentsCaption, wplaty, interestCaption, odsetki, rodzajOdsetek});

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(status);
    auto* lineTwo = new QHBoxLayout;
    lineTwo->setSpacing(12);
    lineTwo->addWidget(promocja);
    lineTwo->addWidget(stypendium);
    lineTwo->addWidget(premium);
    lineTwo->addWidget(ustawione);
    lineTwo->addStretch();
    texts->addLayout(lineTwo);
    row->addLayout(texts, 1);
    row->addLayout(figures);
    // The same height with or without a status, so the card does not jump between students.
    QFont large = status->font();
    large.setPointSize(18);
    large.setBold(true);
    // Reserves the height of an 18-point bold status line plus the button row and 4 pixels. A
    // 12-point status or no status then leaves the block the same size.
    box->setMinimumHeight(QFontMetrics(large).height() + ustawione->sizeHint().height() + 4);
    return box;
}

QWidget* StudentCardPage::buildActions()
{
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    auto* row = new QHBoxLayout;
    LMDButton1 = new QPushButton(QStringLiteral("Wpłaty"));
    LMDButton1->setObjectName(QStringLiteral("LMDButton1"));
    LMDButton18 = new QPushButton(QStringLiteral("Płatności"));
    LMDButton18->setObjectName(QStringLiteral("LMDButton18"));
    // Each menu is rebuilt every time it opens, so entries and their enabled and checked states
    // reflect the current student.
    for (auto [button, menu] : {std::pair{LMDButton1, CardExtensions::Menu::Wplaty}, std::pair{LMDButton18, CardExtensions::Menu::Platnosci}}) {
        auto* m = new QMenu(button);
        const CardExtensions::Menu which = menu;
        connect(m, &QMenu::aboutToShow, this, [this, m, which] {
            m->clear();
            QList<CardExtensions::MenuEntry> entries = CardExtensions::menuActions(which);
            if (which == CardExtensions::Menu::Platnosci) {
                // Zaawansowane is placed by order 100 among the Płatności entries. stable_sort
                // keeps entries of equal order in their registered order.
                entries.append({100, QStringLiteral("Zaawansowane..."), [](StudentCardPage& c) { c.zaawansowaneClicked(); }});
                std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
            }
            for (const CardExtensions::MenuEntry& e : entries) {
                // run is copied into the action's lambda because entries is local to this handler.
                const CardExtensions::MenuAction run = e.run;
                QAction* action = m->addAction(e.caption, this, [this, run] { run(*this); });
                // An entry without an enabled predicate is always enabled. It becomes checkable
                // only when it supplies a checked callback.
                action->setEnabled(!e.enabled || e.enabled(*this));
                if (e.checked) {
                    action->setCheckable(true);
                    action->setChecked(e.checked());
                }
            }
        });
        button->setMenu(m);
    }
    przelicz = new QPushButton(QStringLiteral("Przelicz saldo i odsetki"));
    przelicz->setObjectName(QStringLiteral("przelicz"));
    automatycznie = new QCheckBox(QStringLiteral("Przeliczaj automatycznie"));
    automatycznie->setObjectName(QStringLiteral("automatycznie"));
    // The check box starts from the stored setting. Toggling it writes the setting back through
    // the connection below.
    automatycznie->setChecked(automaticRecalculation());
    kontoRozliczone = new QPushButton(QStringLiteral("Konto rozliczone"));
    kontoRozliczone->setObjectName(QStringLiteral("kontoRozliczone"));
    odblokuj = new QPushButton(QStringLiteral("Odblokuj"));
    odblokuj->setObjectName(QStringLiteral("odblokuj"));
    odblokuj->hide();
    rozliczoneMark = new QLabel(QStringLiteral("Konto rozliczone"));
    rozliczoneMark->setObjectName(QStringLiteral("rozliczoneMark"));
    rozliczoneMark->setStyleSheet(QStringLiteral("color: rgb(176, 0, 0); font-weight: bold;"));
    rozliczoneMark->setToolTip(QStringLiteral("Dwuklik: kod operatora"));
    rozliczoneMark->installEventFilter(this);
    rozliczoneMark->hide();
    zaleglosci = new QPushButton(QStringLiteral("Zaległości finansowe"));
    zaleglosci->setObjectName(QStringLiteral("zaleglosci"));
    row->addWidget(LMDButton1);
    row->addWidget(LMDButton18);
    row->addWidget(przelicz);
    row->addWidget(automatycznie);
    row->addStretch();
    row->addWidget(rozliczoneMark);
    row->addWidget(kontoRozliczone);
    row->addWidget(odblokuj);
    row->addWidget(zaleglosci);
    v->addLayout(row);
    scholarshipHidden({LMDButton1, LMDButton18, przelicz, automatycznie, rozliczoneMark, kontoRozliczone, odblokuj, zaleglosci});

    auto* second = new QHBoxLayout;
    wysylanie = value("wysylanie");
    makeClickable(wysylanie, this);
    faktura = new QPushButton(QStringLiteral("NIE wysyłać faktury"));
    faktura->setObjectName(QStringLiteral("faktura"));
    averagePanel = new QFrame;
    averagePanel->setObjectName(QStringLiteral("averagePanel"));
    auto* avg = new QHBoxLayout(averagePanel);
    avg->setContentsMargins(0, 0, 0, 0);
    srednia = value("srednia");
    zgoda = value("zgoda");
    avg->addWidget(caption(QStringLiteral("Średnia ocen:")));
    avg->addWidget(srednia);
    avg->addSpacing(12);
    avg->addWidget(caption(QStringLiteral("Zgoda:")));
    avg->addWidget(zgoda);
    second->addWidget(wysylanie);
    second->addSpacing(12);
    second->addWidget(faktura);
    second->addStretch();
    second->addWidget(averagePanel);
    v->addLayout(second);
    scholarshipHidden({wysylanie, faktura});

    connect(przelicz, &QPushButton::clicked, this, &StudentCardPage::przeliczClicked);
    connect(automatycznie, &QCheckBox::toggled, this, [](bool on) { setAutomaticRecalculation(on); });
    connect(kontoRozliczone, &QPushButton::clicked, this, &StudentCardPage::kontoRozliczoneClicked);
    connect(odblokuj, &QPushButton::clicked, this, &StudentCardPage::odblokujClicked);
    connect(zaleglosci, &QPushButton::clicked, this, &StudentCardPage::zaleglosciClicked);
    connect(faktura, &QPushButton::clicked, this, &StudentCardPage::fakturaClicked);
    return box;
}

void StudentCardPage::buildTabs()
{
    Rzpagecontrol1 = new QTabWidget;
    Rzpagecontrol1->setObjectName(QStringLiteral("Rzpagecontrol1"));
    const QStringList& captions = tabCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        QWidget* content = nullptr;
        // Tabs 6, 7 and 12 are built here and kept in members. Any other index with no extension
        // content gets an empty placeholder widget.
        if (i == 6)
            content = historiaZmian = new CardChangeLogTab(*this);
        else if (i == 7)
            content = inne = new CardOtherTab(*this);
        else if (i == 12)
            content = uslugi = new CardServicesTab(*this);
        else if (const CardExtensions::TabContent make = CardExtensions::tabContent(i))
            content = make(*this);
        if (!content)
            content = new QWidget;
        Rzpagecontrol1->addTab(content, captions[i]);
    }
    tabStrip_ = new CardTabStrip(Rzpagecontrol1, 7);
    // tabBusy_ stops a nested list build while a tab change is being handled. The rollback clears
    // the flag even if tabChanged throws.
    connect(Rzpagecontrol1, &QTabWidget::currentChanged, this, [this](int index) {
        if (tabBusy_)
            return;
        QScopedValueRollback<bool> tag(tabBusy_, true);
        tabChanged(index);
    });
}

StudentCard StudentCardPage::card()
{
    // A new StudentCard is made per call, bound to the current operator.
    return StudentCard(data_.adoc(), data_.who());
}

void StudentCardPage::setShown(QWidget* w, bool shown)
{
    // What the scholarship-only view hid stays hidden.
    if (scholarshipsOnly_ && w->property("hiddenForScholarshipsOnly").toBool())
        shown = false;
    // setVisible is called only on a real change: a hidden widget asked to show, or a visible one
    // asked to hide.
    if (w->isHidden() == shown)
        w->setVisible(shown);
}

void StudentCardPage::setFrozen(bool frozen)
{
    // Unfreezing catches up on a refresh that was skipped while frozen.
    frozen_ = frozen;
    if (!frozen_ && stale_)
        ds_studenciAfterScroll();
}

void StudentCardPage::ds_studenciAfterScroll()
{
    // student_.refresh() below can emit the signals wired to this method. This flag makes those
    // nested calls return at once.
    if (refreshing_)
        return;
    // A walk or the statement window is under way: catch up when it ends.
    if (frozen_ || (main_ && main_->property("tag").toInt() != 0)) {
        stale_ = true;
        return;
    }
    QScopedValueRollback<bool> guard(refreshing_, true);
    stale_ = false;
    if (main_)
        main_->lido.clear();
    setShown(stypendium, false);
    const bool batch = main_ && main_->batchMode();
    // Up to three attempts are made. Each completes the current record and refreshes if its row
    // changed. If the id survives, the loop stops. Otherwise the neighbouring record is tried
    // after a warning. After three moves the card goes on with whatever is current. Errors are
    // only logged.
    for (int attempt = 0; attempt < 3 && !student_.isEmpty(); ++attempt) {
        const qint64 id = student_.id();
        SharedDataset& row = student_.dataset();
        try {
            if (card().complete(id, row.record(row.currentRow()), batch).rowChanged)
                student_.refresh();
        } catch (const DbError& e) {
            data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        }
        if (student_.id() == id)
            break;
        // Deleted by someone else while we completed it: its neighbour now.
        Messages::warning(this, deletedMessage);
    }
    // With no student left, the labels and lines_ are cleared, the state is recomputed, and 0 is
    // announced.
    if (student_.isEmpty()) {
        clearLines();
        refreshState();
        Q_EMIT cardRefreshed(0);
        return;
    }
    try {
        SharedDataset& row = student_.dataset();
        // If reading fails, lines_ keeps its previous values and the error is only logged.
        lines_ = cardLines(data_.adoc(), *names_, row.record(row.currentRow()));
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
    }
    // The card's lists are not reopened in batch mode.
    if (!batch)
        reopenCardLists(data_, lines_.id);
    // Order matters. The labels are filled first, the current tab's list is rebuilt in
    // StudentInfo, and extension steps follow. refreshState runs last because it reads lines_ and
    // the visibility set above.
    showLines();
    StudentInfo();
    for (const CardExtensions::RefreshStep& step : CardExtensions::refreshSteps())
        step(*this);
    refreshState();
    Q_EMIT cardRefreshed(student_.id());
}

void StudentCardPage::showLines()
{
    const CardLines& l = lines_;
    promocja->setText(l.promotion);
    platnik->setText(l.platnik);
    setShown(premium, l.premiumWaiting);
    setShown(ustawione, l.premiumWaiting);
    faktura->setText(l.invoiceWish.caption);
    QFont ff = faktura->font();
    ff.setBold(l.invoiceWish.bold);
    faktura->setFont(ff);
    kontoWplaty->setText(l.kontoWplaty);
    kontoWyplaty->setText(l.kontoWyplaty);
    {
        const QSignalBlocker quiet(rodzajKonta);
        // An out-of-range stored kind becomes -1, an empty selection. Blocking signals keeps
        // listeners from hearing about the reload.
        rodzajKonta->setCurrentIndex(l.rodzajKonta >= 0 && l.rodzajKonta < rodzajKonta->count() ? l.rodzajKonta : -1);
    }
    {
        const QSignalBlocker quiet(rodzajPlatnosci);
        rodzajPlatnosci->setCurrentIndex(l.rodzajPlatnosci >= 0 && l.rodzajPlatnosci < rodzajPlatnosci->count() ? l.rodzajPlatnosci : -1);
    }
    status->setText(l.status);
    QFont sf = status->font();
    // A status size of 12 is kept. Any other value gives 18 points.
    sf.setPointSize(l.statusFontSize == 12 ? 12 : 18);
    sf.setBold(true);
    status->setFont(sf);
    // A missing balance shows empty text. The colour is changed only when a balance exists: red
    // when negative, green otherwise, zero included.
    saldo->setText(l.saldo ? CurrFormatFromLCID(l.saldoLcid, *l.saldo) : QString());
    if (l.saldo) {
        QPalette p = saldo->palette();
        p.setColor(QPalette::WindowText, l.saldo->isNegative() ? QColor(Qt::red) : QColor(0, 139, 0));
        saldo->setPalette(p);
    }
    wplaty->setText(CurrFormatFromLCID(l.lcid, l.wplaty));
    odsetki->setText(l.odsetki ? CurrFormatFromLCID(l.lcid, *l.odsetki) : QString());
    rodzajOdsetek->setText(l.interestKind);
    inne->load();
    uslugi->load();
    SetDodatkoweUwagi(l.dodatkoweUwagi);
}

void StudentCardPage::clearLines()
{
    // lines_ is reset first, so the tabs' load and a following refreshState see no student.
    lines_ = CardLines{};
    for (QLabel* l : {nazwa, plan, tryb, kierunek, specjalnosc, numerAlbumu, numerUmowy, dataUmowy, dataE, email, kontoWplaty,
                      kontoWyplaty, platnik, saldo, wplaty, odsetki, rodzajOdsetek, status, promocja, wysylanie, zgoda})
        l->clear();
    inne->load();
    uslugi->load();
}

void StudentCardPage::StudentInfo()
{
    const CardLines& l = lines_;
    wysylanie->setText(l.invoiceSending);
    nazwa->setText(l.name);
    email->setText(l.email);
    plan->setText(l.plan);
    tryb->setText(l.tryb);
    kierunek->setText(l.kierunek);
    // Clearing the saved text stops a later Leave event from putting the previous student's
    // specialisation back over the new one.
    olds_.clear();
    specjalnosc->setText(l.specjalnosc);
    numerAlbumu->setText(l.numerAlbumu);
    numerUmowy->setText(l.numerUmowy);
    dataE->setText(l.dataE);
    dataUmowy->setText(l.dataUmowy);
    // The current tab's list is rebuilt only when no tab change is already in progress.
    if (!tabBusy_) {
        QScopedValueRollback<bool> tag(tabBusy_, true);
        tabChanged(Rzpagecontrol1->currentIndex());
    }
    // The average panel needs both the flag and a positive id.
    setShown(averagePanel, l.showAverage && l.id > 0);
    zgoda->setText(l.consent);
}

void StudentCardPage::SetDodatkoweUwagi(bool isChecked)
{
    // The services tab shows who recorded the services, derived from the tick and the stored
    // person.
    uslugi->ktoWpisal->setText(servicesPersonText(isChecked, lines_.ktoDodatkoweUwagi));
}

void StudentCardPage::tabChanged(int index)
{
    // No lists are built in the scholarship-only view or when there is no student.
    if (scholarshipsOnly_ || student_.isEmpty())
        return;
    if (const CardExtensions::ListBuilder build = CardExtensions::listBuilder(index))
        build(*this);
}

void StudentCardPage::refreshState()
{
    // any needs a student with a positive id, and m adds the Modyfikacja right. Generating a new
    // account also needs a non-blank album number. Changing the payment kind also needs the
    // extension hook. Odblokuj follows the operator-code toggle for visibility, but is enabled
    // only on a settled account.
    const bool any = !student_.isEmpty() && lines_.id > 0;
    const bool m = modify_ && any;
    const bool settled = lines_.rozliczone;
    // A settled account is closed for ledger work; the mark says why.
    LMDButton1->setEnabled(m && !settled);
    LMDButton18->setEnabled(m);
    setShown(rozliczoneMark, any && settled);
    kontoRozliczone->setEnabled(m && !settled);
    setShown(odblokuj, odblokujVisible_);
    odblokuj->setEnabled(m && settled);
    zaleglosci->setEnabled(m);
    generujNowe->setEnabled(m && !lines_.numerAlbumu.trimmed().isEmpty());
    zmienKonto->setEnabled(m);
    rodzajKonta->setEnabled(m);
    rodzajPlatnosci->setEnabled(m && bool(CardExtensions::paymentKindChange()));
    ustawione->setEnabled(m);
    faktura->setEnabled(m);
    wysylanie->setEnabled(m);
    przelicz->setEnabled(any);
    tabStrip_->sync();
    {
        // The signal is blocked so that syncing the box does not write the setting back.
        const QSignalBlocker quiet(automatycznie);
        automatycznie->setChecked(automaticRecalculation());
    }
}

void StudentCardPage::rereadStudent()
{
    const qint64 before = student_.id();
    try {
        student_.refresh();
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
        return;
    }
    // A negative id before the refresh means there was no student, so no warning is shown.
    // Otherwise a changed id means the record was replaced by a neighbour.
    if (before >= 0 && student_.id() != before)
        Messages::warning(this, deletedMessage);
}

void StudentCardPage::act(const std::function<QString()>& action)
{
    if (student_.isEmpty())
        return;
    try {
        // A non-empty returned string is a failure message for the user. An empty one means
        // success.
        const QString message = action();
        if (!message.isEmpty())
            Messages::error(this, message);
    } catch (const DbError& e) {
        reportDbError(this, data_, e);
    }
    // The reread runs after success, a message or a caught DbError alike, so the card always shows
    // the stored state.
    rereadStudent();
}

int StudentCardPage::run(QDialog& dialog)
{
    // Falls back to exec when the hook has been cleared.
    return runDialog ? runDialog(dialog) : dialog.exec();
}

void StudentCardPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A refresh skipped while the page was hidden, frozen or tagged is caught up first. The
    // recalculation then works on the current student.
    if (stale_)
        ds_studenciAfterScroll();
    // Showing the card recalculates the student, as the figures must be today's.
    if (!student_.isEmpty()) {
        try {
            recalculateStudent(data_, student_.id());
        } catch (const DbError& e) {
            // Failures here are logged, not shown, so merely showing the page never opens an error
            // box.
            data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        }
        rereadStudent();
    }
    SetDodatkoweUwagi(lines_.dodatkoweUwagi);
}

bool StudentCardPage::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == specjalnosc) {
        // While the mouse is over it, the line shows the name printed on invoices.
        if (type == QEvent::Enter && !lines_.specjalnosc2.isEmpty()) {
            olds_ = lines_.specjalnosc;
            specjalnosc->setText(lines_.specjalnosc2);
        } else if (type == QEvent::Leave && !olds_.isEmpty()) {
            specjalnosc->setText(olds_);
            olds_.clear();
        } else if (type == QEvent::MouseButtonRelease) {
            specjalnoscClicked();
        }
    } else if (watched == email && type == QEvent::MouseButtonRelease) {
        emailClicked();
    } else if (watched == wysylanie && type == QEvent::MouseButtonRelease && wysylanie->isEnabled()) {
        wysylanieClicked();
    } else if (watched == rozliczoneMark && type == QEvent::MouseButtonDblClick) {
        settledMarkDoubleClicked();
    }
    // Events are never consumed here: the watched labels still get them after this handling.
    return QWidget::eventFilter(watched, event);
}

void registerStudentCardPage()
{
    // Registers the card as main page 0 under str_stan.
    registerMainPage(0, QStringLiteral("str_stan"), [](PageContext& c) -> QWidget* {
        // Without the current student (a module started without the register) the page stays a placeholder.
        return CurrentStudent::of(c.data) ? new StudentCardPage(c) : nullptr;
    });
}
