#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Kod": asks for the operator code. OK is enabled exactly while the typed
// text is the expected code; an unset code never lets anyone through.
class Tfrmkod : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmkod(QString expectedCode, QWidget* parent = nullptr);
    // The code of the page the main window shows: the student card has its own.
    static QString codeForPage(int page);

    QLineEdit* kod = nullptr;
    QPushButton* ok = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    QString expected_;
};
