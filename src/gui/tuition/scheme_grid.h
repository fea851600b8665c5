#pragma once

#include "core/tuition/schemes.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

// One scheme of one kind: its instalments and the buttons under them.
class SchemeGrid : public QWidget {
    Q_OBJECT
public:
    SchemeGrid(bool standard, int kind, QWidget* parent = nullptr);

    void show(const Schemat& rows);
    const Schemat& rows() const { return rows_; }
    // The selected instalment, or nullptr.
    const Rata* selected() const;
    bool isStandard() const { return standard_; }
    int kind() const { return kind_; }

    QLabel* whichScheme = nullptr;
    QTableWidget* grid = nullptr;
    QPushButton* dodaj = nullptr;
    QPushButton* zmien = nullptr;
    QPushButton* usun = nullptr;
    QPushButton* kopiuj = nullptr;
    QPushButton* wklej = nullptr;
    QPushButton* kopiujDo = nullptr; // standard grids only

private:
    bool standard_;
    int kind_;
    Schemat rows_;
};
