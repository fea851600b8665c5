#pragma once

#include "core/tuition/promotion_codes.h"

#include <QDialog>
#include <functional>

class Database;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Kody promocyjne": the codes, their flags and ranges, and who uses them.
class TfrmKody : public QDialog {
    Q_OBJECT
public:
    TfrmKody(Database& db, QString who, QWidget* parent = nullptr);

    // How a prompt asks for text ("Nowy kod" / "Podaj kod promocyjny");
    // tests answer it. Returns false for "Anuluj".
    std::function<bool(const QString& caption, const QString& label, QString& text)> prompt;
    // How a written file is opened with its program; tests record it.
    std::function<void(const QString& path)> openFile;

    QTableWidget* kody = nullptr;
    QTableWidget* studenci = nullptr;
    QCheckBox* aktywny = nullptr;
    QCheckBox* numerowany = nullptr;
    QSpinBox* od = nullptr;
    QSpinBox* doNumeru = nullptr;
    QLabel* zakresLabel = nullptr;
    QLabel* zakres = nullptr;
    QPushButton* zapisz = nullptr;
    QPushButton* kopiuj = nullptr;
    QPushButton* pokazUzycie = nullptr;
    QPushButton* dodaj = nullptr;
    QPushButton* zmien = nullptr;
    QPushButton* usun = nullptr;

    void reload(qint64 keep = 0);
    void dodajClicked();
    void zmienClicked();
    void usunClicked();
    void kopiujClicked();
    void zapiszClicked();
    void pokazUzycieClicked();

private:
    const PromKod* current() const;
    void currentChanged();
    void flagsToggled();
    void refreshState();
    void report(const QString& refused);

    Database& db_;
    TPromKody service_;
    QList<PromKod> codes_;
    bool loading_ = false;
};
