#pragma once

#include <QColor>
#include <QMainWindow>
#include <QStringList>
#include <functional>

class DesktopPage;
class NavigationBar;
class QStackedWidget;
class QTimer;
class TdaneDB;
class TNewSecurity;

// The main window: the navigation bar, the page stack and the desktop.
// Subsystems plug their pages in through registerMainPage(); a page without
// an owner yet is a placeholder with its heading. What a page can count on:
// - stateRefresh() every 100 ms, barPageOpened(tag) after a bar button;
// - the card's editing controls, found by their object names (LMDButton1,
//   LMDButton3, us, ZaCo, ...), are enabled only with the right "Modyfikacja";
// - the year pickers (rokb, rokw, kasarok, ...) and the status and branch
//   pickers (ComboBox9, ComboBox11, Filia) are filled by name at creation;
// - in the scholarship-only view the card tab control Rzpagecontrol1 keeps
//   only tabs 3 and 11, and any widget with the property
//   "hiddenForScholarshipsOnly" set is hidden;
// - while the statement window is open the window's "tag" property is 1;
// - a label named "saldo" on the card shows the current student's balance
//   red below zero and dark green from zero up (Timer4).
class Tmain : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        bool batch = false;         // the unattended run (switch Saldo)
        int batchDelayMs = 10000;   // from the first show to the walk
        int screenWidth = 0;        // 0: the screen's own width
    };

    // The statement window belongs to its subsystem; the main window only
    // opens it (bar button "Wyciągi [F3]" and F3).
    using StatementWindow = std::function<void(Tmain&)>;
    static void setStatementWindow(StatementWindow open);

    // The pages in stack order.
    static constexpr int pageCount = 15;
    static constexpr int desktopPage = 13;
    static QString pageObjectName(int index);

    explicit Tmain(TdaneDB& data, Options options);
    explicit Tmain(TdaneDB& data) : Tmain(data, Options{}) {}
    ~Tmain() override;

    TdaneDB& data() { return data_; }
    TNewSecurity& security();
    // The unattended run (switch Saldo): the card skips its detail lists.
    bool batchMode() const { return options_.batch; }

    // What the window keeps for the other windows (names are the system's).
    QString who;
    QString nazwapr;
    QString zaco;
    int copys1 = -1;
    QString copys2, copyk, copyt;
    QStringList ck, lid, lido, mid, l, idlist, odbl;
    bool bylkom = false;

    NavigationBar* menu = nullptr;
    QStackedWidget* strony = nullptr;
    DesktopPage* desktop = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer4 = nullptr;

    // Start-up steps 10 and 11: the user on the desktop, "Stypendia [F5]" off the bar.
    void afterCreate();
    void selectPage(int index);
    int currentPage() const;
    // A bar button as a click would run it.
    void barButtonClicked(int barPage, int index);
    // Function keys and Ctrl+F12; true when the key was the window's.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // The walk of the unattended run (Timer2).
    void runBatch();
    void openStatementWindow(bool deleteInterestAfterwards);
    void changePassword();
    // Timer4: the card's balance red below zero, dark green from zero up.
    void colourBalance();

Q_SIGNALS:
    // Every 100 ms: pages recompute the enabled and visible state of their controls.
    void stateRefresh();
    // A bar button opened page `tag` (the tuition page prepares its pickers on 4).
    void barPageOpened(int tag);
    void batchFinished(int processed, int failed, bool complete);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBar();
    void buildPages();
    QWidget* buildPage(int index);
    // The unattended run builds a page other than the card only when it is chosen.
    void buildPageWhenFirstShown(int index);
    void applyRights();
    void applyScholarshipOnlyView();
    void fillPickers();
    void updateDesktopTexts();
    void toggleOpenMonth();

    TdaneDB& data_;
    Options options_;
    bool firstShow_ = true;
};
