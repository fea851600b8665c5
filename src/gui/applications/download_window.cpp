/*
 * A modal window that starts the batch FTP download itself on first show, reports progress per
 * student and closes when done. showEvent queues run on the event loop; run drives
 * ApplicationDownload::run with a callback that updates the labels, pumps events so "Anuluj" or
 * closing can set cancel_, and returns false to stop.
 */
#include "gui/applications/download_window.h"

#include "core/applications/application_file.h"
#include "core/net/ftp_client.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

TfrmStypDownloadFTP::TfrmStypDownloadFTP(const QList<DownloadPair>& pairs, const QString& root, QWidget* parent)
    : QDialog(parent), pairs_(pairs), root_(root)
{
    setObjectName(QStringLiteral("frmStypDownloadFTP"));
    setWindowTitle(QStringLiteral("Pobieranie wniosków"));
    openFolder = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    ftpSettings = [] { return ApplicationFiles::portalFtpSettings(); };
    auto* layout = new QVBoxLayout(this);
    ilosc = new QLabel(QStringLiteral("Liczba studentów: %1").arg(pairs_.size()));
    aktualny = new QLabel(QStringLiteral("Łączenie z serwerem..."));
    postep = new QProgressBar;
    // One step per student; the bar sits one behind the current student until a successful walk
    // fills it.
    postep->setRange(0, int(pairs_.size()));
    anuluj = new QPushButton(QStringLiteral("Anuluj"));
    layout->addWidget(ilosc);
    layout->addWidget(aktualny);
    layout->addWidget(postep);
    layout->addWidget(anuluj, 0, Qt::AlignRight);
    connect(anuluj, &QPushButton::clicked, this, [this] { cancel_ = true; });
    resize(420, 140);
}

void TfrmStypDownloadFTP::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!started_) {
        started_ = true;
        // The zero timer lets showEvent return first; started_ keeps a later show from starting a
        // second walk.
        QTimer::singleShot(0, this, &TfrmStypDownloadFTP::run);
    }
}

void TfrmStypDownloadFTP::reject()
{
    // Closing the window while it works is a cancel; the walk closes it.
    if (running_)
        cancel_ = true;
    else
        QDialog::reject();
}

void TfrmStypDownloadFTP::run()
{
    running_ = true;
    FtpClient ftp(ftpSettings());
    if (ftp.settings().host.isEmpty()) {
        report_.error = QStringLiteral("Nie podano serwera FTP portalu (portal/ftp_serwer w solvarenta.ini).");
    } else {
        int shown = 0;
        report_ = ApplicationDownload::run(ftp, pairs_, root_, [this, &shown](int index, int total, qint64, qint64) {
            // Labels change only when index moves, and index is read as one-based into pairs_.
            if (index != shown) {
                shown = index;
                aktualny->setText(QStringLiteral("Pobieranie: %1 z %2 (%3)").arg(index).arg(total).arg(pairs_[index - 1].numerAlbumu));
                postep->setValue(index - 1);
            }
            // The window is modal: "Anuluj" is the one control the user can reach.
            QApplication::processEvents();
            return !cancel_;
        });
    }
    // Cleared before the messages, so a close from here on is an ordinary reject rather than a
    // cancel.
    running_ = false;
    if (report_.ok()) {
        postep->setValue(postep->maximum());
        Messages::information(this, report_.message(), QStringLiteral("Wnioski"));
        openFolder(root_);
    } else if (report_.cancelled) {
        Messages::information(this, report_.message(), QStringLiteral("Wnioski"));
    } else {
        Messages::error(this, report_.message(), QStringLiteral("Stypendium"));
    }
    // Every outcome ends in accept, so runDialog returns once the message is dismissed.
    accept();
}
