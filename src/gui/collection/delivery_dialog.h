#pragma once

#include "print/report.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TdaneDB;

// "Wezwanie do zapłaty": the statement of debts to the printer, to a PDF
// file or by e-mail. The mail goes through the program's mail server (its
// account is configuration, never typed here); subject and body are kept in
// "opcje.dat" between runs.
class TfrmWezwanie : public QDialog {
    Q_OBJECT
public:
    TfrmWezwanie(TdaneDB& data, qint64 student, const QString& email, Report report, QWidget* parent = nullptr);
    ~TfrmWezwanie() override;

    QRadioButton* wydrukuj = nullptr;
    QRadioButton* zapiszPdf = nullptr;
    QRadioButton* wyslij = nullptr;
    QWidget* mailPanel = nullptr;
    QLineEdit* doKogo = nullptr;
    QLineEdit* temat = nullptr;
    QPlainTextEdit* tresc = nullptr;
    QLabel* pokazZalacznik = nullptr;
    QPushButton* wyslijMail = nullptr;
    QLabel* wyslano = nullptr;

    // The save dialog's answer; tests replace it.
    static std::function<QString(QWidget* parent)>& chooseFile();

    void send();
    void confirm();

private:
    TdaneDB& data_;
    qint64 student_;
    Report report_;
};
