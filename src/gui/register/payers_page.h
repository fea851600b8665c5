#pragma once

#include <QWidget>

class PayerListPanel;
class TdaneDB;

// The main window's page "Platnicy": the register of payers and recipients.
class PayersPage : public QWidget {
    Q_OBJECT
public:
    explicit PayersPage(TdaneDB& data, QWidget* parent = nullptr);
    PayerListPanel* panel = nullptr;
};
