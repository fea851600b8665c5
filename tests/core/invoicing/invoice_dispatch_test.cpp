/*
 * Checks the batch step that mails invoices: which payments it picks up, the message it builds,
 * and how it records each attempt in the student's history and in the InvSend flag. It also covers
 * a mail server that is down, mail settings that are missing and a PDF that can't be drawn.
 * Finally, two concurrent runs of the command-line tool must never send one invoice twice. A
 * LocalSmtpServer owned by the fixture receives the mail and reports messages, envelopes and
 * connection counts. Students and payments are inserted with raw SQL, and each walk runs BatchWalk
 * over a second database connection, with the single step made by invoiceDispatchStep.
 */
#include "core/data/data_module.h"
#include "core/data/settings.h"
#include "core/invoicing/invoice_dispatch.h"
#include "core/invoicing/invoice_dispatch_step.h"
#include "core/invoicing/invoice_print.h"
#include "core/mail/mail_session.h"
#include "core/register/history.h"
#include "core/shell/batch_walk.h"
#include "support/local_smtp_server.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>

namespace {
// History prefixes for a sent invoice and a failed attempt; the invoice title or the failure
// reason follows each one.
const QString sent = QStringLiteral("Wysłano maila z fakturą ");
const QString problem = QStringLiteral("Wystąpił problem przy wysłaniu maila z fakturą ");

// Stands in for the print layer, which core_tests do not load; the real
// drawing is checked through the tool below.
QByteArray fakePdf(const InvoicePrint& invoice)
{
    // Fixed PDF-like bytes ending in the invoice's full number, so the attachment check can
    // compare them exactly.
    return "%PDF-1.4 " + invoice.fullNumber.toUtf8();
}

class InvoiceDispatchTest : public DatabaseTest {
protected:
    // Fails at once if the SMTP server couldn't start, hands it the test home through configure,
    // and sets the school abbreviation, reply-to address, signature and seller data that appear in
    // the subject and body.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
        server.configure(home());
        Settings::setText(QStringLiteral("uczelnia/skrot"), QStringLiteral("WSP"));
        Settings::setText(QStringLiteral("wysylka/odpowiedz"), QStringLiteral("ksiegowosc@uczelnia.edu.pl"));
        Settings::setText(QStringLiteral("wysylka/podpis1"), QStringLiteral("Kwestura"));
        Settings::setText(QStringLiteral("sprzedawca/nazwa"), QStringLiteral("Wyższa Szkoła Przykładowa"));
        Settings::setText(QStringLiteral("sprzedawca/nip"), QStringLiteral("676-00-00-000"));
    }

    // Inserts a student who wants invoices, with the given status (0 unless stated) and album
    // numbers 4471, 4472 and so on in creation order, and returns the new ID.
    qint64 student(const QString& email, int status = 0)
    {
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into studenci (Imie, Nazwisko, NumerAlbumu, [E-mail], status, "
                                                                 "StudentNeedInv, lcid) values ('Anna', 'Żak', :a, :e, :st, 1, 1045)"),
                                                  QStringLiteral("ID")));
        q.bind({{QStringLiteral("a"), QString::number(4470 + ++students_)}, {QStringLiteral("e"), email}, {QStringLiteral("st"), status}}).exec();
        return q.insertedKey();
    }
    // Inserts a payment dated 1 December 2026 with lcid 1045, not yet sent (InvSend 0), whose
    // NeedInv follows needInv. It then adds a document numbered by the payment's own IDW, so the
    // full number reads '<IDW>/<album>/P/2026'.
    qint64 payment(qint64 studentId, bool needInv = true)
    {
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, "
                                                                 "lcid, NeedInv, InvSend) values (:s, 'Czesne', :d, 0, 'Przelew', :d, 1045, :n, 0)"),
                                                  QStringLiteral("IDW")));
        q.bind({{QStringLiteral("s"), studentId}, {QStringLiteral("d"), QDate(2026, 12, 1)}, {QStringLiteral("n"), needInv}}).exec();
        const qint64 idw = q.insertedKey();
        db().exec(QStringLiteral("insert into faktury (IDWplaty, Numer, status, data) values (:w, :n, '', :d)"),
                  {{QStringLiteral("w"), idw}, {QStringLiteral("n"), int(idw)}, {QStringLiteral("d"), QDate(2026, 12, 1)}});
        return idw;
    }
    // The dispatch sets InvSend to 1 on each invoice it attempts; invoices it didn't try, or gave
    // back after a connection failure, read 0.
    bool claimed(qint64 idw) { return db().scalar(QStringLiteral("select InvSend from wplaty where IDW= :w"), {{QStringLiteral("w"), idw}}).toInt() == 1; }
    // Oldest first.
    QStringList history(qint64 studentId)
    {
        QStringList texts;
        // prepend reverses the order in which studentEvents returns the events.
        for (const HistoryEvent& e : studentEvents(db(), studentId))
            texts.prepend(e.zdarzenie);
        return texts;
    }
    // Runs one batch containing only the dispatch step, on a second connection from openAnother
    // and acting as 'Przeliczanie automatyczne'. The renderer defaults to fakePdf, and the
    // outcome's failed count is what the tests check.
    BatchWalk::Outcome walk(InvoiceDispatch::PdfRenderer renderer = fakePdf)
    {
        TdaneDB data(openAnother());
        data.setWho(QStringLiteral("Przeliczanie automatyczne"));
        return BatchWalk(data, {{{}, invoiceDispatchStep(std::move(renderer))}}).run();
    }

    LocalSmtpServer server;
    int students_ = 0;
};
}

// The walk mails each waiting invoice of an active student once, writes the
// history, and leaves alone what does not wait; an unusable or refused
// address is attempted once, as a failed attempt.
TEST_F(InvoiceDispatchTest, WalkMailsEachWaitingInvoiceOnceWithItsHistory)
{
    // Two addresses separated by a semicolon; the mail must go to both.
    const qint64 anna = student(QStringLiteral("anna@example.pl; anna.zak@example.com"));
    // notWanted has NeedInv 0, so the walk must leave it untouched.
    const qint64 first = payment(anna), second = payment(anna), notWanted = payment(anna, false);
    // A student with status 1, whose payment must stay unclaimed.
    const qint64 inactive = payment(student(QStringLiteral("b@example.pl"), 1));
    // An address carrying CR LF and a Bcc header, which must be refused as invalid rather than add
    // a recipient.
    const qint64 hostileStudent = student(QStringLiteral("a@b.pl\r\nBcc: x@y.pl"));
    const qint64 hostile = payment(hostileStudent);
    // An address the local server refuses with code 550, as the history text below shows.
    const qint64 refusedStudent = student(QStringLiteral("odrzucony@example.pl"));
    const qint64 refused = payment(refusedStudent);

    const BatchWalk::Outcome outcome = walk();
    // Only the hostile and the refused students fail, while Anna's two invoices go out as the two
    // messages.
    EXPECT_EQ(outcome.failed, 2);
    const QList<QByteArray> messages = server.messages();
    ASSERT_EQ(messages.size(), 2);
    const QJsonObject mail = LocalSmtpServer::parse(messages[0]);
    // Anna is the first student, album 4471, and her document number equals the IDW.
    const QString number = QStringLiteral("%1/4471/P/2026").arg(first);
    EXPECT_EQ(mail[QStringLiteral("headers")].toObject()[QStringLiteral("Subject")].toString(), QStringLiteral("WSP - Faktura numer: ") + number);
    EXPECT_EQ(mail[QStringLiteral("from_name")].toString(), QStringLiteral("Wyższa Szkoła Przykładowa"));
    EXPECT_EQ(mail[QStringLiteral("headers")].toObject()[QStringLiteral("Reply-To")].toString(), QStringLiteral("ksiegowosc@uczelnia.edu.pl"));
    EXPECT_EQ(mail[QStringLiteral("to")].toArray(), (QJsonArray{QStringLiteral("anna@example.pl"), QStringLiteral("anna.zak@example.com")}));
    EXPECT_EQ(mail[QStringLiteral("body")].toString().toStdString(),
              QStringLiteral("Dzień dobry,\n\nW załączniku przesyłamy fakturę do dokonanej wpłaty.\n\n--\nKwestura\n\n"
                             "Wyższa Szkoła Przykładowa\nNIP: 676-00-00-000").toStdString());
    const QJsonObject pdf = mail[QStringLiteral("attachments")].toArray().at(0).toObject();
    EXPECT_EQ(pdf[QStringLiteral("filename")].toString(), QStringLiteral("f%1.pdf").arg(first));
    // The base64-decoded attachment is exactly what fakePdf returned for this invoice.
    EXPECT_EQ(QByteArray::fromBase64(pdf[QStringLiteral("data")].toString().toLatin1()), "%PDF-1.4 " + number.toUtf8());

    // Attempted invoices are claimed even when the attempt failed, so they aren't retried, while
    // payments that weren't waiting stay unclaimed.
    for (qint64 idw : {first, second, hostile, refused})
        EXPECT_TRUE(claimed(idw)) << idw;
    EXPECT_FALSE(claimed(notWanted));
    EXPECT_FALSE(claimed(inactive));
    EXPECT_EQ(history(anna), (QStringList{sent + QStringLiteral("Faktura numer: ") + number,
                                          sent + QStringLiteral("Faktura numer: %1/4471/P/2026").arg(second)}));
    EXPECT_EQ(history(hostileStudent), QStringList{problem + QStringLiteral("Nieprawidłowy adres e-mail: „a@b.pl\\r\\nBcc: x@y.pl”.")});
    EXPECT_EQ(history(refusedStudent), QStringList{problem + QStringLiteral("Serwer poczty odrzucił adres odbiorcy (kod 550).")});
    // No SMTP envelope names the address smuggled in through the Bcc header.
    for (const QJsonObject& e : server.envelopes())
        EXPECT_FALSE(e[QStringLiteral("to")].toArray().contains(QStringLiteral("x@y.pl")));
    // Sending the first invoice also recorded its issue date.
    EXPECT_FALSE(db().scalar(QStringLiteral("select DataWystawieniaFaktury from wplaty where IDW= :w"), {{QStringLiteral("w"), first}}).isNull());

    // Nothing waits any more: the next night sends nothing and does not even connect.
    const int connections = server.connections();
    // With nothing waiting, a second walk fails nothing and opens no new connection to the server.
    EXPECT_EQ(walk().failed, 0);
    EXPECT_EQ(server.messages().size(), 2);
    EXPECT_EQ(server.connections(), connections);
}

// With the server down nothing is lost: the invoices attempted go back to
// waiting with a note in the history, the run stops trying after three
// failures, and the next run sends them all.
TEST_F(InvoiceDispatchTest, ServerDownLeavesEverythingForTheNextRun)
{
    QList<qint64> students, payments;
    // Five students with one waiting invoice each.
    for (int i = 0; i < 5; ++i) {
        students << student(QStringLiteral("s%1@example.pl").arg(i));
        payments << payment(students.last());
    }
    server.stop();
    // With the server stopped, the run gives up after MaxConnectionFailures failed connections.
    // Every invoice stays unclaimed, including those never tried.
    EXPECT_EQ(walk().failed, MailSession::MaxConnectionFailures);
    for (qint64 idw : payments)
        EXPECT_FALSE(claimed(idw)) << idw;
    for (int i = 0; i < 5; ++i) {
        const QStringList h = history(students[i]);
        // Each attempted student gets one note naming the server address and saying the invoice
        // goes out in the next run; the others get no history.
        if (i < MailSession::MaxConnectionFailures) {
            ASSERT_EQ(h.size(), 1);
            EXPECT_TRUE(h[0].startsWith(problem + QStringLiteral("Nie można połączyć się z serwerem poczty 127.0.0.1:"))) << h[0].toStdString();
            EXPECT_TRUE(h[0].endsWith(QStringLiteral("Faktura zostanie wysłana przy następnym przebiegu."))) << h[0].toStdString();
        } else {
            EXPECT_TRUE(h.isEmpty());
        }
    }
    // A single errorLog entry records that sending stopped after 3 failures.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from errorLog where eMessage like 'Wysyłanie poczty przerwane po 3 %'")).toInt(), 1);

    server.start();
    // Once the server is back, one run sends all five invoices and claims them.
    EXPECT_EQ(walk().failed, 0);
    EXPECT_EQ(server.messages().size(), 5);
    for (qint64 idw : payments)
        EXPECT_TRUE(claimed(idw)) << idw;
}

// Without a mail password nothing is tried, nothing is lost, and the run
// still ends as failed, saying why once.
TEST_F(InvoiceDispatchTest, MissingSettingsFailTheRunAndKeepEverythingWaiting)
{
    const qint64 first = payment(student(QStringLiteral("a@example.pl")));
    const qint64 second = payment(student(QStringLiteral("b@example.pl")));
    // Clearing the mail password leaves mail unconfigured.
    Settings::setText(QStringLiteral("poczta/haslo"), QString());
    // The run ends with one failure, claims nothing, writes no history and never connects.
    EXPECT_EQ(walk().failed, 1);
    EXPECT_FALSE(claimed(first));
    EXPECT_FALSE(claimed(second));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from historia")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from errorLog where eMessage like '%Poczta nie jest skonfigurowana: brak poczta/haslo%'"))
                  .toInt(),
              2); // the student the walk counts, and the run's reason
    EXPECT_EQ(server.connections(), 0);
}

// An invoice that cannot be drawn was never attempted: it waits for the next run.
TEST_F(InvoiceDispatchTest, AnInvoiceThatCannotBeDrawnKeepsWaiting)
{
    const qint64 s = student(QStringLiteral("a@example.pl"));
    const qint64 idw = payment(s);
    const qint64 noDocument = payment(s);
    // This payment loses its document, while the other one meets a renderer that returns no bytes.
    db().exec(QStringLiteral("delete from faktury where IDWplaty= :w"), {{QStringLiteral("w"), noDocument}});
    // Neither invoice can be drawn, so neither is attempted: one failure, nothing claimed, no
    // history, no mail.
    EXPECT_EQ(walk([](const InvoicePrint&) { return QByteArray(); }).failed, 1);
    EXPECT_FALSE(claimed(idw));
    EXPECT_FALSE(claimed(noDocument));
    EXPECT_TRUE(history(s).isEmpty());
    EXPECT_TRUE(server.messages().isEmpty());
}

// The message as it would go out, built without a trace in the database.
TEST_F(InvoiceDispatchTest, MessageTouchesNothing)
{
    const qint64 idw = payment(student(QStringLiteral("anna@example.pl")));
    MailSession session(MailSettings::fromSettings());
    // message builds the mail for one payment without setting the issue date, claiming the invoice
    // or connecting, as the checks below confirm.
    const MailMessage m = InvoiceDispatch(db(), QStringLiteral("test"), fakePdf, session).message(idw);
    EXPECT_EQ(m.subject, QStringLiteral("WSP - Faktura numer: %1/4471/P/2026").arg(idw));
    EXPECT_EQ(m.attachments.size(), 1);
    EXPECT_TRUE(db().scalar(QStringLiteral("select DataWystawieniaFaktury from wplaty where IDW= :w"), {{QStringLiteral("w"), idw}}).isNull());
    EXPECT_FALSE(claimed(idw));
    EXPECT_EQ(server.connections(), 0);
}

// Two runs of the tool at once, each drawing real PDFs: every invoice goes
// out once, and its attachment holds its full number.
TEST_F(InvoiceDispatchTest, TwoRunsAtOnceSendEachInvoiceOnce)
{
    if (onServer())
        GTEST_SKIP() << "the tool's runs are checked on the embedded database";
    QSet<qint64> payments;
    // Twelve students, albums 4471 to 4482, with one waiting invoice each.
    for (int i = 0; i < 12; ++i)
        payments << payment(student(QStringLiteral("s%1@example.pl").arg(i)));
    // Runs the tool's 'dispatch list' with --json and parses each non-empty output line as one
    // JSON object, one per waiting invoice.
    const auto listed = [this] {
        QProcess list;
        list.start(QStringLiteral(SOLVARENTA_CLI), {QStringLiteral("--home"), home(), QStringLiteral("--json"), QStringLiteral("dispatch"),
                                                    QStringLiteral("list")});
        list.waitForFinished(60000);
        QList<QJsonObject> rows;
        for (const QByteArray& line : list.readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                rows << QJsonDocument::fromJson(line).object();
        return rows;
    };
    const QList<QJsonObject> before = listed();
    ASSERT_EQ(before.size(), 12);
    // The first listed invoice is marked valid, and its number is built from its IDW and album
    // 4471.
    EXPECT_TRUE(before[0][QStringLiteral("poprawny")].toBool());
    EXPECT_EQ(before[0][QStringLiteral("numer")].toString(), QStringLiteral("%1/4471/P/2026").arg(before[0][QStringLiteral("idw")].toInteger()));
    std::vector<std::unique_ptr<QProcess>> runs;
    // Starts two 'dispatch send --all' runs at once over the same home and the same fixed date, so
    // both compete for the same twelve invoices.
    for (int i = 0; i < 2; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->start(QStringLiteral(SOLVARENTA_CLI), {QStringLiteral("--home"), home(), QStringLiteral("--today"), QStringLiteral("2026-12-14"),
                                                           QStringLiteral("dispatch"), QStringLiteral("send"), QStringLiteral("--all")});
    }
    for (auto& p : runs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        // Both runs must exit with code 0; on failure the tool's error output is printed.
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    const QList<QByteArray> messages = server.messages();
    ASSERT_EQ(messages.size(), 12);
    QSet<QString> subjects;
    for (const QByteArray& m : messages)
        subjects << LocalSmtpServer::parse(m)[QStringLiteral("headers")].toObject()[QStringLiteral("Subject")].toString();
    // Twelve messages with twelve distinct subjects mean each invoice went out exactly once across
    // both runs.
    EXPECT_EQ(subjects.size(), 12);
    const QJsonObject first = LocalSmtpServer::parse(messages[0]);
    const QString subject = first[QStringLiteral("headers")].toObject()[QStringLiteral("Subject")].toString();
    // The full number is the subject text after ': '.
    const QString number = subject.mid(subject.indexOf(QStringLiteral(": ")) + 2);
    const QByteArray pdf = QByteArray::fromBase64(first[QStringLiteral("attachments")].toArray().at(0).toObject()[QStringLiteral("data")].toString().toLatin1());
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // pdfText reads the text of the drawn PDF, which must show the same invoice number as the
    // subject.
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Faktura numer: ") + number)) << pdfText(pdf).toStdString();
    for (qint64 idw : payments)
        EXPECT_TRUE(claimed(idw)) << idw;
    // Afterwards every payment is claimed, and the tool lists nothing as waiting.
    EXPECT_TRUE(listed().isEmpty());
}
