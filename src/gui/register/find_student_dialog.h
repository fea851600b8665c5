#pragma once

#include "core/register/student_search.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableView;
class TdaneDB;

// "Wyszukaj studenta": the pick-a-student dialog of the statement assignment
// and the scholarship groups. Made once and reused: prepare() before each use,
// then exec(); on OK the caller reads chosenId().
class Twyszukaj : public QDialog {
    Q_OBJECT
public:
    explicit Twyszukaj(TdaneDB& data, QWidget* parent = nullptr);

    // Empties the field and runs the search once.
    void prepare();
    qint64 chosenId() const { return finder_.chosenId(); }
    StudentFinder& finder() { return finder_; }

    QComboBox* criterion = nullptr; // "Nazwisko" / "Numer albumu"
    QLineEdit* edit = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QTableView* grid = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runSearch();
    void showDetails();

    TdaneDB& data_;
    StudentFinder finder_;
    QList<QPair<QString, QLineEdit*>> details_; // field, its read-only edit
};
