#pragma once

#include <QWidget>

class QLabel;
class TdaneDB;

// The name the user knows the main database by: the catalogue on a server,
// the file's name for the embedded database (which has no catalogue).
QString shownDatabaseName(TdaneDB& data);

// The diagnostics page (page 12): where the client is connected ("Serwer:",
// "Baza:", read again each time the page is shown), which edition of the
// program this is (the environment lines), and the tools the subsystems put
// below them.
class DiagnosticsPage : public QWidget {
    Q_OBJECT
public:
    DiagnosticsPage(TdaneDB& data, QWidget* tools, QWidget* parent = nullptr);

    QLabel* serwer = nullptr;
    QLabel* baza = nullptr;
    // "Relase", "Dyplom", "Testowy", "Kanclerz"; this edition is a release of
    // the diploma studies' client.
    QList<QLabel*> environment;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TdaneDB& data_;
};
