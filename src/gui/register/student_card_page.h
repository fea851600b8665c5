#pragma once

#include "core/register/student_card.h"
#include "gui/main/page_registry.h"

#include <QWidget>
#include <functional>
#include <memory>

class CurrentStudent;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class StudentNavigator;
class StudyNames;
class TdaneDB;
class Tmain;
class CardChangeLogTab;
class CardTabStrip;
class CardOtherTab;
class CardServicesTab;

// The student card, page 0 of the main window ("Stan wpłat", `str_stan`):
// whom the clerk works on and in what state the account is. It follows the
// current student; every line is computed afresh from the student's row at
// each refresh (ds_studenciAfterScroll). Its inner tab control holds the 13
// tabs in their fixed order; the tabs of other subsystems are filled through
// CardExtensions.
class StudentCardPage : public QWidget {
    Q_OBJECT
public:
    explicit StudentCardPage(PageContext& context, QWidget* parent = nullptr);
    ~StudentCardPage() override;

    static const QStringList& tabCaptions();

    TdaneDB& data() { return data_; }
    CurrentStudent& student() { return student_; }
    // The main window when the card sits in one (nullptr on its own).
    Tmain* main() const { return main_; }
    const CardLines& lines() const { return lines_; }
    bool canModify() const { return modify_; }
    bool scholarshipsOnly() const { return scholarshipsOnly_; }

    // The refresh that runs whenever another student becomes current or the
    // current row is read again. Suppressed while the card is frozen or the
    // main window is busy (the statement window); it then runs at the next show.
    void ds_studenciAfterScroll();
    // The identity lines, and the tab-change handler once.
    void StudentInfo();
    void SetDodatkoweUwagi(bool isChecked);
    // The tab-change handler: runs the list builder registered for the tab.
    void tabChanged(int index);
    // Enabled and visible states from the row and the user's rights.
    void refreshState();
    // Reads the current student's row again (and so refreshes the card); a
    // student deleted by another user moves the card to a neighbour, with a
    // message.
    void rereadStudent();
    // While frozen (long walks) the card does not follow the current student.
    void setFrozen(bool frozen);

    // How dialogs are run; tests answer them instead of exec().
    std::function<int(QDialog&)> runDialog;
    // How the mail handler is opened; tests record the address.
    std::function<void(const QUrl&)> openUrl;

    // The card's controls, named as the system names them.
    QLabel* nazwa = nullptr;
    QLabel* plan = nullptr;
    QLabel* tryb = nullptr;
    QLabel* kierunek = nullptr;
    QLabel* specjalnosc = nullptr;
    QLabel* numerAlbumu = nullptr;
    QLabel* numerUmowy = nullptr;
    QLabel* dataUmowy = nullptr;
    QLabel* dataE = nullptr;
    QLabel* email = nullptr;
    QLabel* kontoWplaty = nullptr;
    QLabel* kontoWyplaty = nullptr;
    QLabel* platnik = nullptr;
    QPushButton* generujNowe = nullptr;
    QPushButton* zmienKonto = nullptr;
    QPushButton* schematy = nullptr; // "Pokaż schematy czesnego"
    QComboBox* rodzajKonta = nullptr;
    QComboBox* rodzajPlatnosci = nullptr;
    QLabel* saldo = nullptr;
    QLabel* wplaty = nullptr;
    QLabel* odsetki = nullptr;
    QLabel* rodzajOdsetek = nullptr;
    QLabel* status = nullptr;
    QLabel* promocja = nullptr;
    QLabel* stypendium = nullptr;
    QLabel* premium = nullptr;
    QPushButton* ustawione = nullptr;
    QLabel* wysylanie = nullptr;
    QPushButton* faktura = nullptr;
    QFrame* averagePanel = nullptr;
    QLabel* srednia = nullptr;
    QLabel* zgoda = nullptr;
    QPushButton* kontoRozliczone = nullptr;
    QPushButton* odblokuj = nullptr;
    QLabel* rozliczoneMark = nullptr;
    QPushButton* zaleglosci = nullptr;
    QPushButton* LMDButton1 = nullptr;  // "Wpłaty" menu
    QPushButton* LMDButton18 = nullptr; // "Płatności" menu
    QPushButton* przelicz = nullptr;
    QCheckBox* automatycznie = nullptr;
    StudentNavigator* navigator = nullptr;
    QFrame* photo = nullptr;
    QTabWidget* Rzpagecontrol1 = nullptr;
    CardChangeLogTab* historiaZmian = nullptr;
    CardOtherTab* inne = nullptr;
    CardServicesTab* uslugi = nullptr;

    // The account-status actions, as their controls run them.
    void kontoRozliczoneClicked();
    void odblokujClicked();
    void settledMarkDoubleClicked();
    void zaleglosciClicked();
    void generujNoweClicked();
    void rodzajKontaChosen(int kind);
    void zmienKontoClicked();
    void specjalnoscClicked();
    void ustawioneClicked();
    void wysylanieClicked();
    void fakturaClicked();
    void emailClicked();
    void przeliczClicked();
    void zaawansowaneClicked();
    void servicesTicked(bool ticked);

Q_SIGNALS:
    // After every refresh of the card (another student, or the same row read
    // again): the lists on its tabs follow this, not only the student switch.
    void cardRefreshed(qint64 studentId);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildIdentity();
    QWidget* buildAccount();
    QWidget* buildStatus();
    QWidget* buildActions();
    void buildTabs();
    void showLines();
    void clearLines();
    // Runs an action of the card: a refusal is shown, a database failure
    // reported, and the row is read again.
    void act(const std::function<QString()>& action);
    int run(QDialog& dialog);
    void setShown(QWidget* w, bool shown);
    StudentCard card();

    TdaneDB& data_;
    CurrentStudent& student_;
    Tmain* main_;
    std::unique_ptr<StudyNames> names_;
    CardLines lines_;
    bool modify_ = false;
    bool scholarshipsOnly_ = false;
    bool refreshing_ = false;
    bool frozen_ = false;
    bool stale_ = false;
    bool tabBusy_ = false; // the inner tab control's tag
    bool odblokujVisible_ = false; // shown after the operator code, for every student
    QString olds_;         // the dictionary's specialisation name while spec2 shows
    CardTabStrip* tabStrip_ = nullptr;
};

// Plugs the card (page 0, "str_stan") into the main window.
void registerStudentCardPage();
