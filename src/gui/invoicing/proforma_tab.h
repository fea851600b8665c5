#pragma once

#include <QWidget>
#include <functional>

class ProForma;
struct ProFormaRow;
class QPushButton;
class QTableWidget;
class StudentCardPage;

// The card's tab "Faktury Pro-forma": the current student's pro-formas with
// "Dodaj...", "Zmień...", "Usuń", "Drukuj" and "Wystaw fakturę" ("Nową...",
// "Do istniejącej...").
class ProFormaTab : public QWidget {
    Q_OBJECT
public:
    explicit ProFormaTab(StudentCardPage& card);

    void load();
    qint64 selected() const;

    void dodaj();
    void zmien();
    void usun();
    void drukuj();
    void nowa();
    void doIstniejacej();

    QTableWidget* grid = nullptr;
    QPushButton* dodajButton = nullptr;
    QPushButton* zmienButton = nullptr;
    QPushButton* usunButton = nullptr;
    QPushButton* drukujButton = nullptr;
    QPushButton* wystawButton = nullptr;

private:
    void refreshState();
    int run(QDialog& dialog);
    void afterLedgerChange();
    // Runs one action; a refusal or a database failure is shown.
    void attempt(const std::function<void()>& work);
    // The same on the selected pro-forma, read afresh (gone: refused).
    void onSelected(const std::function<void(ProForma& service, const ProFormaRow& row)>& work);

    StudentCardPage& card_;
};

void registerProFormaTab();
