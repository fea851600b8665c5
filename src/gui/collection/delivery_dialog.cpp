/*
 * Delivery dialog for a prepared statement report: print it, save it as a PDF, or mail it. OK
 * calls confirm(), which prints or saves and accepts only on success. In mail mode OK does
 * nothing, and the panel's own Wyślij button calls send(), which leaves the dialog open. Subject
 * and body start from StatementMail options and are written back in the destructor, so edits
 * persist however the dialog closes. report_ feeds the preview, the mail attachment, the printer
 * and the PDF file.
 */
#include "gui/collection/delivery_dialog.h"

#include "core/collection/statement_mail.h"
#include "core/data/data_module.h"
#include "core/mail/mail_session.h"
#include "gui/statements/statement_printing.h"
#include "gui/widgets/dialog_buttons.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/report_preview.h"
#include "print/report_output.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

std::function<QString(QWidget*)>& TfrmWezwanie::chooseFile()
{
    // The default hook is a save dialog filtered to PDF files. An empty result means cancelled.
    static std::function<QString(QWidget*)> choose = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Zapisz do PDF"), QString(), QStringLiteral("Pliki PDF (*.pdf)"));
    };
    return choose;
}

TfrmWezwanie::TfrmWezwanie(TdaneDB& data, qint64 student, const QString& email, Report report, QWidget* parent)
    : QDialog(parent), data_(data), student_(student), report_(std::move(report))
{
    setObjectName(QStringLiteral("TfrmWezwanie"));
    setWindowTitle(QStringLiteral("Wezwanie do zapłaty"));
    setMinimumWidth(460);
    wydrukuj = new QRadioButton(QStringLiteral("Wydrukuj"), this);
    zapiszPdf = new QRadioButton(QStringLiteral("Zapisz do PDF"), this);
    wyslij = new QRadioButton(QStringLiteral("Wyślij mailem"), this);
    wydrukuj->setChecked(true);

    mailPanel = new QWidget(this);
    const StatementMail::Options options = StatementMail::readOptions();
    // Prefilled with the student's address from the card; the user can change it before sending.
    doKogo = new QLineEdit(email, mailPanel);
    temat = new QLineEdit(options.temat, mailPanel);
    tresc = new QPlainTextEdit(options.tresc, mailPanel);
    pokazZalacznik = new QLabel(QStringLiteral("<a href=\"#\">Pokaż załącznik</a>"), mailPanel);
    wyslijMail = new QPushButton(QStringLiteral("Wyślij"), mailPanel);
    wyslano = new QLabel(QStringLiteral("Wiadomość wysłana"), mailPanel);
    wyslano->hide();
    auto* form = new QFormLayout(mailPanel);
    form->addRow(QStringLiteral("Do"), doKogo);
    form->addRow(QStringLiteral("Temat"), temat);
    form->addRow(QStringLiteral("Treść"), tresc);
    form->addRow(pokazZalacznik, wyslijMail);
    form->addRow(wyslano);
    // Hidden until wyslij is toggled on; the toggled signal drives visibility both ways.
    mailPanel->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(wydrukuj), static_cast<QWidget*>(zapiszPdf), static_cast<QWidget*>(wyslij), mailPanel})
        layout->addWidget(w);
    layout->addWidget(dialogButtons(this, QStringLiteral("OK"), [this] { confirm(); }));
    connect(wyslij, &QRadioButton::toggled, mailPanel, &QWidget::setVisible);
    connect(pokazZalacznik, &QLabel::linkActivated, this, [this] {
        // A modal preview of the same report that will be attached, offered under the name
        // document.pdf.
        ReportPreview preview(report_, this, QStringLiteral("document.pdf"));
        preview.exec();
    });
    connect(wyslijMail, &QPushButton::clicked, this, &TfrmWezwanie::send);
}

TfrmWezwanie::~TfrmWezwanie()
{
    // Options are read fresh and only subject and body are replaced, so any other stored option
    // survives.
    StatementMail::Options options = StatementMail::readOptions();
    options.temat = temat->text();
    options.tresc = tresc->toPlainText();
    StatementMail::writeOptions(options);
}

void TfrmWezwanie::send()
{
    // A session is built from the stored mail settings on every send.
    MailSession session(MailSettings::fromSettings());
    const QString problem = StatementMail::send(data_.adoc(), session, student_, doKogo->text(), temat->text(), tresc->toPlainText(),
                                                reportPdfBytes(report_), data_.who());
    if (!problem.isEmpty()) {
        Messages::error(this, problem);
        return;
    }
    // After a successful send, the attachment link is hidden and the confirmation shown. The
    // dialog stays open and the send button stays enabled.
    pokazZalacznik->hide();
    wyslano->show();
}

void TfrmWezwanie::confirm()
{
    if (wyslij->isChecked()) // the mail panel's own button sends
        return;
    if (wydrukuj->isChecked()) {
        // print() reports success; a cancelled or failed print leaves the dialog open.
        if (StatementPrinting::print(report_, this))
            accept();
        return;
    }
    QString file = chooseFile()(this);
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    // Any other suffix is replaced with .pdf, e.g. "/home/a/list.txt" becomes "/home/a/list.pdf".
    // A bare "raport" becomes "./raport.pdf", because path() is "." there.
    if (info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        file = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".pdf");
    const QString problem = saveReportPdf(report_, file);
    if (!problem.isEmpty()) {
        Messages::error(this, problem);
        return;
    }
    // Accepted only once the PDF was written.
    accept();
}
