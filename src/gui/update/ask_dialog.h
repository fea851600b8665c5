#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// "Nowa wersja oprogramowania": the question whether to update now, with the
// new version's change list, which "Drukuj" prints.
class TAskDialog : public QDialog {
    Q_OBJECT
public:
    TAskDialog(int actualVersion, int newVersion, const QString& changes, QWidget* parent = nullptr);

    // "Dla wszystkich wersji na serwerze".
    bool all() const;
    QPushButton* printButton() const { return print_; }
    QPushButton* yesButton() const { return yes_; }
    QPushButton* noButton() const { return no_; }

private:
    int newVersion_;
    QPlainTextEdit* memo_;
    QCheckBox* all_;
    QPushButton* print_;
    QPushButton* yes_;
    QPushButton* no_;
};
