#pragma once

#include <QWidget>

class StudentCardPage;
class QListView;
class QPushButton;
class MarkupListModel;

// The card's tab "Stypendia": the student's awards, a new award, editing
// and deleting one. Editing or deleting leaves the linked charges alone.
class ScholarshipCardTab : public QWidget {
    Q_OBJECT
public:
    explicit ScholarshipCardTab(StudentCardPage& card, QWidget* parent = nullptr);
    void rebuild();
    void addAward();
    void changeAward();
    void deleteAward();

    QListView* lista = nullptr;
    QPushButton* dodaj = nullptr;
    QPushButton* zmien = nullptr;
    QPushButton* usun = nullptr;

private:
    qint64 selected() const;

    StudentCardPage& card_;
    MarkupListModel* model_ = nullptr;
    QList<qint64> ids_;
};

void registerScholarshipPages();
