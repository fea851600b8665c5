#pragma once

#include "core/statements/statement_line.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class MarkupListModel;
class NumberCheckField;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTimer;
class QToolButton;
class TdaneDB;
class Database;

// "Wyciąg": a bank statement file loaded and analysed ("Wczytaj"), reviewed
// line by line ("Zmień", "Usuń", "Inne") and posted ("Wprowdź do bazy").
// The lines stay after the posting, for the statement report. A posting
// that stopped leaves the list with the lines posted marked, so the rest
// can be mended and posted again; a line is never posted twice.
class Twyciag : public QDialog {
    Q_OBJECT
public:
    explicit Twyciag(TdaneDB& data, QWidget* parent = nullptr);
    ~Twyciag() override;

    // "Wartość wyciągu:": edits the register row's value and returns the
    // value stored, or nothing when the edit was cancelled. The statement
    // registers provide it.
    using ValueDialog = std::function<std::optional<Money>(QWidget* parent, Database& db, qint64 wyciag)>;
    static void setValueDialog(ValueDialog dialog);

    // The assignment dialog and the tool dialogs run through this (tests answer them).
    std::function<int(QDialog&)> runDialog;

    const QList<TADane>& lines() const { return lines_; }
    QDate dataWyciagu() const { return dataWyciagu_; }
    // The list row shown selected; -1 for none.
    int currentLine() const;
    void selectLine(int row);

    QLineEdit* fileEdit() const { return file_; }
    QCheckBox* newLayoutBox() const { return newLayout_; }
    QPushButton* loadButton() const { return load_; }
    QLabel* dateLabel() const { return date_; }
    QListView* lista() const { return lista_; }
    QListView* lista2() const { return lista2_; }
    MarkupListModel* listaModel() const { return entries_; }
    MarkupListModel* lista2Model() const { return details_; }
    QPushButton* valueButton() const { return value_; }
    QLineEdit* numberEdit() const { return number_; }
    QLabel* numberWarning() const { return numberWarning_; }
    QLabel* monthClosedLabel() const { return monthClosed_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* acceptSuggestionButton() const { return acceptSuggestion_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* otherButton() const { return other_; }
    QPushButton* postButton() const { return post_; }
    QPushButton* reportButton() const { return report_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The window's actions, as their buttons run them.
    void loadStatement();
    void changeLine();
    void acceptLineSuggestion();
    void removeLine();
    void otherTransaction();
    void postStatement();
    void printReport();
    void editValue();
    void refreshState();
    // Reads again whether the statement's month is closed.
    void readMonth();

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseFile();
    void showEntries();
    void showDetails();
    void dropLine(int row);
    QString entryOf(const TADane& line) const;

    TdaneDB& data_;
    QList<TADane> lines_;
    QDate dataWyciagu_;
    qint64 wyciag_ = 0;
    Money wartosc_;
    bool monthIsClosed_ = false;
    bool posting_ = false;
    // The lists were emptied by a complete posting; the lines stay for the report.
    bool posted_ = false;
    // A posting ran on these lines: the report marks those it did not post.
    bool postingRan_ = false;

    QLineEdit* file_;
    QToolButton* browse_;
    QCheckBox* newLayout_;
    QPushButton* load_;
    QLabel* date_;
    MarkupListModel* entries_;
    QListView* lista_;
    MarkupListModel* details_;
    QListView* lista2_;
    QPushButton* value_;
    QLineEdit* number_;
    NumberCheckField* numberCheck_;
    QLabel* numberWarning_;
    QLabel* monthClosed_;
    QPushButton* change_;
    QPushButton* acceptSuggestion_;
    QPushButton* remove_;
    QPushButton* other_;
    QPushButton* post_;
    QPushButton* report_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QTimer* timer_;
};

// The window the main window opens ("Wyciągi [F3]"): made once, kept with
// its statement between openings.
void showStatementWindow(TdaneDB& data, QWidget* mainWindow);
