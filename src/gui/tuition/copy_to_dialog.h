#pragma once

#include <QDialog>

class Database;
class QComboBox;
class QListWidget;

// "Kopiowanie obciążeń": the specialisations a standard scheme is copied to.
class TfrmKopiowanie : public QDialog {
    Q_OBJECT
public:
    explicit TfrmKopiowanie(Database& db, QWidget* parent = nullptr);

    QComboBox* plan = nullptr;
    QComboBox* tryb = nullptr;
    QComboBox* kierunek = nullptr;
    QListWidget* specjalnosci = nullptr;

    QString kierunekName() const;
    QString trybName() const;
    QStringList ticked() const;

private:
    Database& db_;
};
