#pragma once

#include "core/tuition/generation.h"
#include "core/tuition/schemes.h"

#include <QWidget>
#include <functional>

class TdaneDB;
class DateEdit;
class InvoiceTitlesPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class SchemeGrid;

// The tuition page ("Czesne" on the bar): the schemes of a specialisation,
// its tuition amounts, the preview of its students, the invoice titles, the
// incidental schemes, "Nalicz" and the no-interest period of a plan.
class TuitionPage : public QWidget {
    Q_OBJECT
public:
    explicit TuitionPage(TdaneDB& data, QWidget* parent = nullptr);

    // Chooses plan, mode, field and specialisation as the card's link does.
    void choose(qint64 plan, qint64 mode, qint64 field, qint64 specialisation);
    // Each time the bar opens the page: the plan and code lists read anew
    // (another workstation may have added some), the choices kept.
    void preparePickers();
    void naliczClicked();
    // "Ustaw" of the group "Odsetki".
    void odsetkiUstawClicked();

    // How dialogs run and files are asked for; tests answer them.
    std::function<int(QDialog&)> runDialog;
    std::function<QString()> askSaveFile;
    // After a double-click in "Podgląd": the account page of that student.
    std::function<void(qint64 student)> openAccount;

    QComboBox* plan = nullptr;
    QComboBox* tryb = nullptr;
    QComboBox* kierunek = nullptr;
    QComboBox* specjalnosc = nullptr;
    QLineEdit* czesneR = nullptr;
    QLineEdit* czesneS = nullptr;
    QLineEdit* czesneM = nullptr;
    QLineEdit* czesneL = nullptr;
    QComboBox* waluta = nullptr;
    QPushButton* ustaw = nullptr;
    QComboBox* kod = nullptr;
    QPushButton* zarzadzanieKodami = nullptr;
    QTabWidget* tabs = nullptr;        // "Czesne seryjne", "Czesne incydentalne"
    QTabWidget* seryjne = nullptr;     // "Niestandardowe", "Standardowe", "Podgląd", "Tytuły faktur"
    QTabWidget* niestandardowe = nullptr;
    QTabWidget* standardowe = nullptr;
    QList<SchemeGrid*> nonStandardGrids; // kinds 0..2
    QList<SchemeGrid*> standardGrids;    // kinds 0..3
    QTableWidget* wysokoscCzesnego = nullptr;
    QTableWidget* podglad = nullptr;
    QTableWidget* podgladObciazenia = nullptr;
    QPushButton* zapisz = nullptr;
    InvoiceTitlesPanel* tytulyFaktur = nullptr;
    QTableWidget* listaSchematow = nullptr;
    SchemeGrid* listaRat = nullptr;
    QPushButton* nalicz = nullptr;
    QCheckBox* tylkoWybrana = nullptr;
    QProgressBar* postep = nullptr;
    // Group "Odsetki".
    QComboBox* odsetkiPlan = nullptr;
    DateEdit* odsetkiOd = nullptr;
    DateEdit* odsetkiDo = nullptr;
    QPushButton* odsetkiUstaw = nullptr;
    QProgressBar* odsetkiPostep = nullptr;

    qint64 chosenSpecialisation() const;
    QString chosenCode() const;
    StandardNames chosenNames() const;

private:
    QWidget* buildSpecialisation();
    QWidget* buildSerial();
    QWidget* buildIncidental();
    QWidget* buildNaliczanie();
    QWidget* buildOdsetki();
    void reloadInvoiceTitles();
    void wireGrid(SchemeGrid* grid);
    void planChosen();
    void modeChosen();
    void fieldChosen();
    void specialisationChosen();
    void reloadSchemes();
    void reloadCodes();
    void reloadIncidental();
    void reloadPreview();
    void previewStudentChosen();
    void refreshWhichScheme();
    void ustawClicked();
    void addClicked(SchemeGrid* grid);
    void changeClicked(SchemeGrid* grid);
    void removeClicked(SchemeGrid* grid);
    void pasteClicked(SchemeGrid* grid);
    void copyToClicked(SchemeGrid* grid);
    void zapiszClicked();
    void kodyClicked();
    void report(const QString& refused);
    int run(QDialog& dialog);
    void refreshState();

    TdaneDB& data_;
    SchemeClipboard clipboard_;
    bool walking_ = false;
};
