#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QDialog;
class QPushButton;
class QTableView;
class TdaneDB;
class TransferBatchModel;

// "Przelewy" of the scholarship page: the user's batch of transfers and the
// bank file made from it.
class PayoutBatchTab : public QWidget {
    Q_OBJECT
public:
    explicit PayoutBatchTab(TdaneDB& data, QWidget* parent = nullptr);

    void reload();
    void Dodaj();
    void Zmien();
    void Usun();
    void GenerujPlik();
    void Zapisz();
    void Otworz();
    void Importuj();

    QTableView* grid = nullptr;
    TransferBatchModel* model = nullptr;

    // How dialogs, file choices and the title prompt are run; tests answer
    // them instead.
    std::function<int(QDialog&)> runDialog;
    std::function<QString(const QString& filter)> askOpenFile;
    std::function<QString(const QString& caption, const QString& filter)> askSaveFile;
    std::function<std::optional<QString>()> askTitle;

protected:
    void showEvent(QShowEvent* event) override;

private:
    qint64 currentId() const;
    void selectId(qint64 id);
    TdaneDB& data_;
};
