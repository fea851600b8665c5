#pragma once

#include "core/applications/application_download.h"
#include "core/net/ftp_client.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The batch download window: it runs by itself once shown, one student after
// another, with the total, the student being fetched and "Anuluj"; at the end
// it says how it went, opens the folder and closes.
class TfrmStypDownloadFTP : public QDialog {
    Q_OBJECT
public:
    TfrmStypDownloadFTP(const QList<DownloadPair>& pairs, const QString& root, QWidget* parent = nullptr);

    // How the finished folder is shown; tests record it.
    std::function<void(const QString& folder)> openFolder;
    // The FTP account; tests point it at their server.
    std::function<FtpSettings()> ftpSettings;

    const ApplicationDownload::Report& report() const { return report_; }
    QLabel* ilosc = nullptr;   // the total
    QLabel* aktualny = nullptr; // the student being fetched
    QProgressBar* postep = nullptr;
    QPushButton* anuluj = nullptr;

    // The walk itself (started by the first show).
    void run();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    QList<DownloadPair> pairs_;
    QString root_;
    bool started_ = false;
    bool running_ = false;
    bool cancel_ = false;
    ApplicationDownload::Report report_;
};
