/*
 * Builds the main window: a navigation bar of button pages on the left and a stack of pages on the
 * right, one per entry of the pages table, with the desktop shown first. Each bar button carries
 * the page index it opens as its tag and a right, and applyRights enables it only when the user
 * holds that right; rights, year pickers and the scholarship-only view are applied by searching
 * the whole widget tree by object name or caption. In a batch run most pages stay empty until
 * first selected, when buildPageWhenFirstShown builds them and repeats those window-wide steps. An
 * application-wide event filter routes function keys to handleKey, and timers drive the state
 * refresh, the balance colour and a single batch walk.
 */
#include "gui/main/main_window.h"

#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/register/current_student.h"
#include "core/security/new_security.h"
#include "core/shell/batch_walk.h"
#include "core/shell/desktop_texts.h"
#include "core/shell/main_lists.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"
#include "core/util/polish_dates.h"
#include "gui/main/bar_pictograms.h"
#include "gui/main/desktop_page.h"
#include "gui/main/diagnostics_page.h"
#include "gui/main/navigation_bar.h"
#include "gui/main/operator_code_dialog.h"
#include "gui/main/page_registry.h"
#include "gui/main/tabbed_page.h"
#include "gui/main/window_rules.h"
#include "gui/security/login_dialog.h"
#include "gui/security/password_change_dialog.h"
#include "gui/widgets/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One statement window opener for the whole program, set through setStatementWindow; while it is
// empty, openStatementWindow does nothing.
Tmain::StatementWindow& statementWindow()
{
    static Tmain::StatementWindow open;
    return open;
}

struct PageInfo {
    const char* objectName;
    const char* heading;
};
// Indexed like the stack: buildPages adds page i at position i, so a bar tag or a key's page
// number is also an index into this table.
const PageInfo pages[Tmain::pageCount] = {
    {"str_stan", "Stan wpłat"},
    {"str_find", "Wyszukiwanie studentów"},
    {"str_wysokosc", "Wysokość czesnego"},
    {"str_wystawione", ""},
    {"str_czesne", "Schematy czesnego"},
    {"str_dod", "Dodatkowe dane"},
    {"str_raporty", "Raporty"},
    {"str_platnicy", "Płatnicy"},
    {"str_sty", "Stypendia"},
    {"TabSheet5", "Poczekalnia wpłat"},
    {"TabSheet8", "Bilans miesięczny i rejestry wyciągów"},
    {"TabSheet9", "Wystawione faktury"},
    {"TabSheet11", "Diagnostyka"},
    {"TabSheet15", "Pulpit"},
    {"TabSheet34", "Komunikaty serwisowe"},
};

struct BarEntry {
    const char* caption;
    int tag;
    const char* right; // nullptr: always disabled
    Pictogram picture;
};
// Order matters: removeButton and barButtonClicked work by index here, and Wyciągi at index 3
// opens the statement window instead of a page.
const BarEntry czesne[] = {
    {"Studenci [F1]", 0, "Studenci", Pictogram::Students},
    {"Wyszukaj [F2]", 1, "Wyszukaj", Pictogram::Search},
    {"Faktury [F9]", 11, "Faktury", Pictogram::Invoices},
    {"Wyciągi [F3]", 0, "Wplaty", Pictogram::Statements},
    {"Płatnicy [F4]", 7, "Platnicy", Pictogram::Payers},
    {"Stypendia [F5]", 8, "Stypendia", Pictogram::Scholarships},
    {"Poczekalnia [F6]", 9, "Poczekalnia", Pictogram::WaitingRoom},
    {"Bilans [F7]", 10, "Bilans", Pictogram::Balance},
    {"Raporty [F8]", 6, "Raporty", Pictogram::Reports},
    {"Czesne", 4, "Czesne", Pictogram::Tuition},
};
// Serwis has no right, so its button is always disabled.
const BarEntry narzedzia[] = {
    {"Dodatkowe dane", 5, "Diagnostyka", Pictogram::AdditionalData},
    {"Serwis", 14, nullptr, Pictogram::Service},
};

// The year pickers of the cash report, the monthly balance and the statement registers.
const char* const yearPickers[] = {"kasarok", "rokb", "rokw", "roku", "roku2", "roks", "rokp",
                                   "rokk", "rokg", "rokgp", "rokgs", "rokps", "rokgl"};

// Card controls that only an account with "Modyfikacja" may use.
const char* const editingControls[] = {"LMDButton1", "LMDButton3", "LMDButton4", "us",         "usn",
                                       "ZaCo",       "Kwota",      "DataWymagalnosci", "SpeedButton1",
                                       "LMDButton5", "JvImgBtn39", "uss",        "LMDButton18", "JvImgBtn2",
                                       "JvImgBtn3"};

// What the scholarship-only view hides, by caption, on the card and the search page.
const char* const hiddenForScholarshipsOnly[] = {
    "Brak zdjęcia", "Generuj nowe", "Automatycznie wysyłaj faktury", "Pokaż schematy czesnego", "Saldo:",
    "Informacje o płatnościach:", "Inne:", "Konto rozliczone", "Zaległości finansowe", "Wpłaty", "Płatności",
    "Przelicz saldo i odsetki", "CHCE otrzymywać fakturę", "Dodaj do paczki BGK", "Zmień konto",
    "Konto bankowe (wpłaty):", "Pokaż tylko ze zmianami w pakiecie Premium",
};

// A page that createMainPage does not provide becomes its heading alone; index 3 has an empty
// heading.
QWidget* placeholder(int index)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pageHeadingLabel(QString::fromUtf8(pages[index].heading)));
    layout->addStretch();
    return page;
}
}

void Tmain::setStatementWindow(StatementWindow open)
{
    statementWindow() = std::move(open);
}

QString Tmain::pageObjectName(int index)
{
    // Out-of-range indices give an empty name.
    return index >= 0 && index < pageCount ? QString::fromUtf8(pages[index].objectName) : QString();
}

Tmain::Tmain(TdaneDB& data, Options options) : data_(data), options_(options)
{
    setObjectName(QStringLiteral("main"));
    nazwapr = QStringLiteral("Kassuvel");
    odbl = {QStringLiteral("Płatnik"), QStringLiteral("Odbiorca"), QStringLiteral("Nabywca")};

    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 4);
    auto* left = new QVBoxLayout;
    menu = new NavigationBar;
    menu->setFixedWidth(170);
    left->addWidget(menu, 1);
    auto* pulpit = new QPushButton(QStringLiteral("PULPIT"));
    pulpit->setObjectName(QStringLiteral("pulpit"));
    auto* koniec = new QPushButton(QStringLiteral("&Koniec"));
    koniec->setObjectName(QStringLiteral("koniec"));
    left->addWidget(pulpit);
    left->addWidget(koniec);
    row->addLayout(left);
    strony = new QStackedWidget;
    strony->setObjectName(QStringLiteral("strony"));
    row->addWidget(strony, 1);
    setCentralWidget(central);
    // PULPIT always returns to the desktop, through selectPage like any other page.
    connect(pulpit, &QPushButton::clicked, this, [this] { selectPage(desktopPage); });
    connect(koniec, &QPushButton::clicked, this, &QWidget::close);

    buildBar();
    // The pages keep the user for the history and documents they write, so
    // the user must be known before they are built.
    who = security().NazwaUsera;
    data_.setWho(who);
    buildPages();
    // "Bilans [F7]" goes during creation, "Stypendia [F5]" right after it (afterCreate).
    menu->setCurrentIndex(0);
    applyRights();
    setWindowTitle(Settings::text(QStringLiteral("okno/tytul"), QStringLiteral("Kassuvel – kwestura uczelni")));
    fillPickers();
    removeLeftoverAdminFiles(data_);
    // Removing index 7 here and index 5 in afterCreate leaves indices 0 to 4 as built, so index 3
    // stays Wyciągi.
    menu->removeButton(0, 7);
    applyScholarshipOnlyView();
    selectPage(desktopPage);

    // A fixed frame with minimise and close only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Fixed at 1049 x 735 and centred on the primary screen's free area; the desktop's rows wrap
    // against this width.
    setFixedSize(1049, 735);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &Tmain::stateRefresh);
    // Timer1 fires every 100 ms; Timer2 is started only on the first show of a batch run and stops
    // itself in runBatch, so the walk runs once; Timer4 recolours the balance every second.
    Timer1->start(100);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(options_.batchDelayMs);
    connect(Timer2, &QTimer::timeout, this, &Tmain::runBatch);
    Timer4 = new QTimer(this);
    Timer4->setObjectName(QStringLiteral("Timer4"));
    connect(Timer4, &QTimer::timeout, this, &Tmain::colourBalance);
    Timer4->start(1000);

    connect(menu, &NavigationBar::buttonClicked, this, &Tmain::barButtonClicked);
    // The bar page is switched first, then the tile click is handled like a press of that button,
    // with the same enabled check.
    connect(desktop, &DesktopPage::tileClicked, this, [this](int number) {
        menu->setCurrentIndex(number / 100);
        barButtonClicked(number / 100, number % 100);
    });
    connect(desktop, &DesktopPage::changePasswordRequested, this, &Tmain::changePassword);
    // Installed on the whole application so function keys are seen before any control; removed
    // again in the destructor.
    qApp->installEventFilter(this);
}

Tmain::~Tmain()
{
    qApp->removeEventFilter(this);
}

TNewSecurity& Tmain::security()
{
    return data_.security();
}

void Tmain::buildBar()
{
    const auto add = [this](int page, const BarEntry& e) {
        QToolButton* b = menu->addButton(page, QString::fromUtf8(e.caption), e.tag, pictogramIcon(e.picture, QColor(0x4a, 0x59, 0x66)));
        // An empty right leaves the button disabled by applyRights, whatever the user's rights.
        b->setProperty("right", e.right ? QString::fromUtf8(e.right) : QString());
        // The desktop draws the same picture in white on the button's tile.
        b->setProperty("pictogram", int(e.picture));
    };
    const int first = menu->addBarPage(QStringLiteral("Czesne"));
    for (const BarEntry& e : czesne)
        add(first, e);
    const int second = menu->addBarPage(QStringLiteral("Narzędzia"));
    for (const BarEntry& e : narzedzia)
        add(second, e);
}

void Tmain::buildPages()
{
    for (int i = 0; i < pageCount; ++i) {
        QWidget* page = nullptr;
        // The desktop reads the bar, so buildBar must run before this.
        if (i == desktopPage) {
            desktop = new DesktopPage(menu);
            page = desktop;
        } else if (options_.batch && i != 0) {
            // The unattended run shows only the card: the rest waits for a
            // click during its delay.
            page = new QWidget;
            // Marked so buildPageWhenFirstShown replaces it; page 0 and the desktop are always
            // built at once.
            page->setProperty("notBuilt", true);
        } else {
            page = buildPage(i);
        }
        page->setObjectName(pageObjectName(i));
        strony->addWidget(page);
    }
}

QWidget* Tmain::buildPage(int index)
{
    PageContext context{data_, *this};
    QWidget* page = createMainPage(index, context);
    return page ? page : placeholder(index);
}

void Tmain::buildPageWhenFirstShown(int index)
{
    QWidget* waiting = strony->widget(index);
    // Pages built at once, or already replaced, are left as they are.
    if (!waiting || !waiting->property("notBuilt").toBool())
        return;
    QWidget* page = buildPage(index);
    page->setObjectName(pageObjectName(index));
    // Inserting at the index pushes the empty page to index + 1 before it is removed, so every
    // other page keeps its index.
    strony->insertWidget(index, page);
    strony->removeWidget(waiting);
    delete waiting;
    // What the window did to every page when it was made.
    applyRights();
    // These steps search the whole window, so they also set the year pickers of pages built
    // earlier back to the current year.
    fillPickers();
    applyScholarshipOnlyView();
    assignFocusColours(page);
}

void Tmain::applyRights()
{
    TNewSecurity& s = security();
    for (int page = 0; page < menu->barPageCount(); ++page) {
        for (int i = 0; i < menu->buttonCount(page); ++i) {
            QToolButton* b = menu->button(page, i);
            const QString right = b->property("right").toString();
            // A button is enabled only when it has a right and the user holds it.
            b->setEnabled(!right.isEmpty() && s.Permit(right));
        }
    }
    // The card opens where this user works: decisions for the scholarship-only view.
    const bool scholarshipsOnly = s.Permit(QStringLiteral("Tylko stypendia"));
    if (auto* card = findChild<QTabWidget*>(QStringLiteral("Rzpagecontrol1")))
        card->setCurrentIndex(scholarshipsOnly ? 11 : 0);
    const bool modify = s.Permit(QStringLiteral("Modyfikacja"));
    // Every widget with a listed name is switched, on any page, not only the first one found.
    for (const char* name : editingControls)
        for (QWidget* w : findChildren<QWidget*>(QString::fromUtf8(name)))
            w->setEnabled(modify);
}

void Tmain::fillPickers()
{
    const int year = Clock::today().year();
    const QStringList years = yearPickerItems(year);
    for (const char* name : yearPickers) {
        auto* picker = findChild<QComboBox*>(QString::fromUtf8(name));
        if (!picker)
            continue;
        // kasarok gets its current year with signals blocked; every other picker signals the
        // change.
        const bool quiet = qstrcmp(name, "kasarok") == 0;
        const bool blocked = picker->blockSignals(true);
        picker->clear();
        // The pages read the year from the item's data, not its text.
        for (const QString& y : years)
            picker->addItem(y, y.toInt());
        // Clearing the selection first makes choosing the current year a real change, so the
        // picker signals it even when that year was already selected.
        picker->setCurrentIndex(-1);
        picker->blockSignals(blocked || quiet);
        picker->setCurrentText(QString::number(year));
        // The picker's earlier blocking state is restored, whatever it was.
        picker->blockSignals(blocked);
    }
    // The first item is the catch-all entry at index 0 and is selected; the rows follow it.
    const auto fill = [this](const char* name, const QString& first, const QStringList& rows) {
        if (auto* picker = findChild<QComboBox*>(QString::fromUtf8(name))) {
            picker->clear();
            picker->addItem(first);
            picker->addItems(rows);
            picker->setCurrentIndex(0);
        }
    };
    try {
        fill("ComboBox9", QStringLiteral("Każdy"), statusNames(data_.adoc()));
        const QStringList branches = branchNames(data_.adoc());
        fill("ComboBox11", QStringLiteral("Każde"), branches);
        fill("Filia", QStringLiteral("Wszystkie"), branches);
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
    }
}

void Tmain::applyScholarshipOnlyView()
{
    // Users without this right keep every tab and control.
    if (!security().Permit(QStringLiteral("Tylko stypendia")))
        return;
    if (auto* card = findChild<QTabWidget*>(QStringLiteral("Rzpagecontrol1"))) {
        for (int i = 0; i < card->count(); ++i)
            card->setTabVisible(i, i == 3 || i == 11);
        card->setCurrentIndex(11);
    }
    if (QWidget* sty = strony->widget(8)) {
        for (QTabWidget* tabs : sty->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i) {
                const QString text = tabs->tabText(i);
                // Matched by tab caption, exactly, or for Średni anywhere in the text regardless
                // of case.
                if (text == QLatin1String("Operacje") || text == QLatin1String("Raport kasowy") || text == QLatin1String("Przelewy")
                    || text.contains(QStringLiteral("Średni"), Qt::CaseInsensitive))
                    tabs->setTabVisible(i, false);
            }
    }
    QStringList captions;
    for (const char* c : hiddenForScholarshipsOnly)
        captions << QString::fromUtf8(c);
    for (int page : {0, 1}) {
        QWidget* root = strony->widget(page);
        for (QWidget* w : root->findChildren<QWidget*>()) {
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                text = b->text();
            else if (auto* lab = qobject_cast<QLabel*>(w))
                text = lab->text();
            // Captions must match the whole text, so a label that holds more than the caption
            // stays visible.
            if (captions.contains(text) || w->objectName() == QLatin1String("CheckBox4"))
                w->hide();
        }
    }
    // Pages mark what else has no place in this view.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property("hiddenForScholarshipsOnly").toBool())
            w->hide();
}

void Tmain::afterCreate()
{
    // The user is read again after login and passed to the data module, the log and the desktop
    // line, which reads as the name, a comma and today's date in words.
    who = security().NazwaUsera;
    data_.setWho(who);
    setLogUser(who);
    desktop->setUserLine(who + QStringLiteral(", ") + DateInWords(Clock::today()));
    // Removes Stypendia [F5]; with Bilans already gone it is still at index 5.
    menu->removeButton(0, 5);
    updateDesktopTexts();
}

void Tmain::updateDesktopTexts()
{
    desktop->nazwa->setText(nazwapr);
    // Expiry and last login are read from the security object each time, so a password change
    // shows after the next call.
    desktop->wygasa->setText(expiryLine(Clock::now(), security().DataWaznosci));
    desktop->ostatnie->setText(lastLoginLine(security().LastLogin));
    // Without uczelnia/wydanie the edition is built from a fixed prefix and uczelnia/skrot.
    const QString edition = Settings::text(QStringLiteral("uczelnia/wydanie"), QStringLiteral("studia podyplomowe – ")
                                                                                 + Settings::text(QStringLiteral("uczelnia/skrot"), QStringLiteral("Uczelnia")));
    desktop->wersja->setText(versionBlock(edition, data_.serverName(), shownDatabaseName(data_)));
}

void Tmain::selectPage(int index)
{
    // Indices outside the stack are ignored.
    if (index < 0 || index >= strony->count())
        return;
    buildPageWhenFirstShown(index);
    strony->setCurrentIndex(index);
}

int Tmain::currentPage() const
{
    return strony->currentIndex();
}

void Tmain::barButtonClicked(int barPage, int index)
{
    QToolButton* b = menu->button(barPage, index);
    // Missing and disabled buttons do nothing, which also covers tile clicks.
    if (!b || !b->isEnabled())
        return;
    // Wyciągi from the bar deletes unpaid interest charges after the window closes; F3 opens it
    // without that.
    if (barPage == 0 && index == 3) {
        openStatementWindow(true);
        return;
    }
    const int tag = NavigationBar::tag(b);
    selectPage(tag);
    Q_EMIT barPageOpened(tag);
}

void Tmain::openStatementWindow(bool deleteInterestAfterwards)
{
    if (!statementWindow())
        return;
    SharedDataset* students = data_.dataset(QStringLiteral("ds_studenci"));
    // The student's ID is kept to find the same row again after the refresh.
    const QVariant current = students ? students->value(QStringLiteral("ID")) : QVariant();
    // Busy: the card does not follow scrolling while the statement window works.
    setProperty("tag", 1);
    statementWindow()(*this);
    setProperty("tag", 0);
    try {
        // Read through the current student, so that the card (suppressed
        // while the window was open) and its lists catch up with what was posted.
        if (CurrentStudent* student = CurrentStudent::of(data_)) {
            student->refresh();
        } else if (students && current.isValid()) {
            students->refresh(QStringLiteral("ID"));
            students->locate(QStringLiteral("ID"), current);
        }
        if (SharedDataset* sum = data_.dataset(QStringLiteral("ds_ob1")); sum && sum->isOpen())
            sum->refresh();
        if (deleteInterestAfterwards)
            deleteUnpaidInterestCharges(data_.adoc());
    } catch (const DbError& e) {
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        // Errors are logged and shown; the statement window has already returned by then.
        Messages::error(this, e.message());
    }
}

bool Tmain::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+F12 is consumed on every page but only acts on page 10.
    if (key == Qt::Key_F12 && (modifiers & Qt::ControlModifier)) {
        if (currentPage() == 10)
            toggleOpenMonth();
        return true;
    }
    // Other combinations with Ctrl or Alt go on to the controls.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    struct KeyRule {
        int key;
        int page;
        const char* right;
    };
    // Page -1 stands for the statement window. A listed key is consumed even when the user lacks
    // its right, so the focused control never sees it.
    static const KeyRule rules[] = {
        {Qt::Key_F1, 0, "Studenci"},     {Qt::Key_F2, 1, "Wyszukaj"},  {Qt::Key_F3, -1, "Wplaty"},
        {Qt::Key_F4, 7, "Platnicy"},     {Qt::Key_F5, 8, "Stypendia"}, {Qt::Key_F6, 9, "Poczekalnia"},
        {Qt::Key_F7, 10, "Bilans"},      {Qt::Key_F8, 6, "Raporty"},   {Qt::Key_F9, 11, "Faktury"},
    };
    for (const KeyRule& r : rules) {
        if (r.key != key)
            continue;
        if (security().Permit(QString::fromUtf8(r.right))) {
            if (r.page < 0)
                openStatementWindow(false);
            else
                selectPage(r.page);
        }
        return true;
    }
    return false;
}

void Tmain::toggleOpenMonth()
{
    QAbstractButton* open = nullptr;
    // The last button on page 10 with that caption is the one toggled.
    for (QAbstractButton* b : strony->widget(10)->findChildren<QAbstractButton*>())
        if (b->text() == QStringLiteral("Otwórz miesiąc"))
            open = b;
    // A visible button hides at once; showing it needs the code dialog for the current page to be
    // accepted.
    if (open && open->isVisible()) {
        open->hide();
        return;
    }
    Tfrmkod dialog(Tfrmkod::codeForPage(currentPage()), this);
    if (dialog.exec() == QDialog::Accepted && open)
        open->show();
}

void Tmain::colourBalance()
{
    auto* label = strony->widget(0)->findChild<QLabel*>(QStringLiteral("saldo"));
    SharedDataset* students = data_.dataset(QStringLiteral("ds_studenci"));
    if (!label || !students)
        return;
    // The current student row's balance is converted by the database dialect; an empty value gives
    // no amount.
    const std::optional<Money> balance = data_.adoc().dialect().moneyFromDb(students->value(QStringLiteral("Saldo")));
    if (!balance)
        return; // an empty balance keeps its colour
    QPalette p = label->palette();
    // Negative balances turn red, zero and positive ones green.
    p.setColor(QPalette::WindowText, balance->isNegative() ? QColor(Qt::red) : QColor(0, 139, 0));
    label->setPalette(p);
}

void Tmain::changePassword()
{
    runPasswordChange(security(), nazwapr, QString(), loginGreen(), this);
    // The desktop lines are refreshed afterwards, since the expiry date can change.
    updateDesktopTexts();
}

void Tmain::runBatch()
{
    // Stopping first keeps the walk to one run; the window is disabled and shows the card while
    // rows are walked.
    Timer2->stop();
    setEnabled(false);
    selectPage(0);
    const QString title = windowTitle();
    BatchWalk::Outcome outcome;
    bool complete = true;
    try {
        // Progress goes into the title, for example 12/340 while row 12 of 340 runs, and each row
        // lets the event loop repaint.
        outcome = BatchWalk(data_).run([this](int row, int rows) { setWindowTitle(QStringLiteral("%1/%2").arg(row).arg(rows)); },
                                       [] { QApplication::processEvents(); });
    } catch (const DbError& e) {
        // The list itself could not be read: nothing to walk, but say why.
        WriteLog(QStringLiteral("Przeliczanie automatyczne przerwane: ") + e.fullText());
        data_.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        complete = false;
    }
    // The title and the enabled state come back whether or not the walk completed; complete is
    // false only when the list could not be read.
    setWindowTitle(title);
    setEnabled(true);
    Q_EMIT batchFinished(outcome.processed, outcome.failed, complete);
}

void Tmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!firstShow_)
        return;
    firstShow_ = false;
    // A configured width overrides the screen's; the desktop is built once, wrapping against the
    // window's width.
    int screenWidth = options_.screenWidth;
    if (screenWidth <= 0 && screen())
        screenWidth = screen()->geometry().width();
    desktop->build(screenWidth, width());
    updateDesktopTexts();
    // The batch delay starts only once the window is visible.
    if (options_.batch)
        Timer2->start();
}

void Tmain::closeEvent(QCloseEvent* event)
{
    l.clear();
    QMainWindow::closeEvent(event);
}

bool Tmain::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees its function keys before its controls do.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only F1 to F9 and F12 reach handleKey, and its result decides whether the key is
        // consumed; F10, F11 and keys in other windows pass on.
        if ((key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F9) || key->key() == Qt::Key_F12)
            return handleKey(key->key(), key->modifiers());
    }
    return QMainWindow::eventFilter(watched, event);
}
