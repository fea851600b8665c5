#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class SharedDataset;
class TdaneDB;

// The payers register as every window shows it: the grid over one cursor of
// `platnicy`, "Dodaj...", "Zmień...", "Usuń", the "Wyszukaj" box and,
// where asked for, the link that makes the current student a party.
class PayerListPanel : public QWidget {
    Q_OBJECT
public:
    PayerListPanel(TdaneDB& data, const QString& datasetName, bool withStudentLink, QWidget* parent = nullptr);

    SharedDataset& list() { return *list_; }
    // idplatnika of the cursor's row, -1 when there is none.
    qint64 currentId() const;
    bool locate(qint64 idplatnika);
    // Moves to the first party whose name begins with the text, any case.
    void findName(const QString& text);
    // Enables the grid, its caption and the search box (the chooser's
    // "Inny płatnik"); the buttons follow their own rule.
    void setChoosing(bool on);
    void refreshState();

    void add();
    void change();
    void remove();
    void addCurrentStudent();

    QLabel* caption = nullptr;
    QTableView* grid = nullptr;
    QPushButton* dodaj = nullptr;
    QPushButton* zmien = nullptr;
    QPushButton* usun = nullptr;
    QLineEdit* wyszukaj = nullptr;
    QLabel* studentLink = nullptr;

Q_SIGNALS:
    // The register changed (another cursor over it should re-read).
    void registerChanged();

private:
    void reopen(qint64 stayOn);
    template <typename Work>
    bool guarded(Work work);

    TdaneDB& data_;
    SharedDataset* list_;
    bool choosing_ = true;
};
