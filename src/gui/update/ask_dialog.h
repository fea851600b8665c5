#pragma once

#include <QDialog>

class QCheckBox;
class QPagedPaintDevice;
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

    // The change list as printed lines: a heading with the version and the
    // day, a rule of 54 "-", the lines; a new page whenever the next line
    // would pass the page's end.
    static void printChanges(QPagedPaintDevice& device, int newVersion, const QString& changes, const QDate& today);

private:
    int newVersion_;
    QPlainTextEdit* memo_;
    QCheckBox* all_;
    QPushButton* print_;
    QPushButton* yes_;
    QPushButton* no_;
};
