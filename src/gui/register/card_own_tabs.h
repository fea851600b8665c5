#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTableView;
class QLineEdit;
class StudentCardPage;

// "Historia zmian": the change log of the student, oldest first.
class CardChangeLogTab : public QWidget {
    Q_OBJECT
public:
    explicit CardChangeLogTab(StudentCardPage& card);
    QTableView* grid = nullptr;
};

// A memo of the card stored when the clerk leaves it, and before the card
// moves to another student, so that nothing typed is lost or lands on the
// wrong student.
class CardMemo : public QObject {
    Q_OBJECT
public:
    using Store = std::function<QString(qint64 id, const QString& text)>;
    CardMemo(StudentCardPage& card, QPlainTextEdit* edit, Store store);
    // Shows the student's text; stores a pending edit first.
    void load(qint64 studentId, const QString& text);
    // Stores the edit when the text differs from what was loaded.
    void flush();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StudentCardPage& card_;
    QPlainTextEdit* edit_;
    Store store_;
    qint64 id_ = -1;
    QString loaded_;
};

// "Inne": the remarks on payments and the student's applications.
class CardOtherTab : public QWidget {
    Q_OBJECT
public:
    explicit CardOtherTab(StudentCardPage& card);
    void load();

    QPlainTextEdit* uwagi = nullptr; // "Uwagi nt. płatności:"
    QTableView* pisma = nullptr;     // "Pisma:"
    QPlainTextEdit* uwagiDecyzja = nullptr;
    QPlainTextEdit* wniosek = nullptr;
    CardMemo* memo = nullptr;

private:
    void showApplication();
    StudentCardPage& card_;
};

// "Dodatkowe usługi": the tick "WYKAZANE WSZYSTKIE DODATKOWE USŁUGI", who
// ticked it, and the remarks.
class CardServicesTab : public QWidget {
    Q_OBJECT
public:
    explicit CardServicesTab(StudentCardPage& card);
    void load();

    QCheckBox* wykazane = nullptr;
    QLabel* ktoWpisal = nullptr;
    QPlainTextEdit* uwagi = nullptr;
    CardMemo* memo = nullptr;

private:
    StudentCardPage& card_;
};
