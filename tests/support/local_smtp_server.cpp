/*
 * Runs an SMTP server script under python3 and reads what it delivered from a temporary directory.
 * A process-wide Certificates object, built on first use by three openssl steps, holds the CA and
 * the server's key and certificate. start passes these to the script unless the server was built
 * with Tls::Absent, together with the port, the Maildir and the login, and puts the password in
 * the environment. messages, envelopes and connections then read the files the script writes,
 * while parse and pdfText hand bytes to outside readers through a temporary file. stop and start
 * may be called in turn to take the server down and bring it back on the same port.
 */
#include "support/local_smtp_server.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTcpServer>
#include <QTextStream>

namespace {
const QString python = QStringLiteral("/usr/bin/python3");

// Returns an empty string on success. On a timeout after 30 seconds, a crash or a non-zero exit
// code, it returns the command line followed by the program's stderr.
QString run(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError());
    return {};
}

// The test CA and the server's certificate (for 127.0.0.1 and localhost),
// made once per test program.
struct Certificates {
    QTemporaryDir dir;
    QString problem;
    // The steps make a self-signed CA, then a key and signing request for the server, then the
    // server certificate signed by that CA.
    Certificates()
    {
        const QString f = dir.path();
        // Every key is a P-256 EC key written without a passphrase (-nodes), so the script can
        // load it without a prompt.
        const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        QFile ext(f + QStringLiteral("/ext.cnf"));
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        ext.close();
        for (const QStringList& step : {
                 QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                     + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"), QStringLiteral("ca.pem"),
                                   QStringLiteral("-days"), QStringLiteral("3"), QStringLiteral("-subj"), QStringLiteral("/CN=Test CA")},
                 QStringList{QStringLiteral("req")} + ec
                     + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("server.csr"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
                 QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                             QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                             QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
                             QStringLiteral("3"), QStringLiteral("-extfile"), QStringLiteral("ext.cnf")}}) {
            // Stops at the first failing step and keeps its message, since each later step reads
            // files the earlier ones wrote.
            problem = run(QStringLiteral("openssl"), step, f);
            if (!problem.isEmpty())
                return;
        }
    }
    QString file(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
};

// What a program prints about `bytes`, handed to it as a file between
// `before` and `after` (neither reader takes its input from a pipe).
QByteArray outputOn(const QByteArray& bytes, const QString& program, const QStringList& before, const QStringList& after = {})
{
    QTemporaryDir dir;
    QFile file(dir.path() + QStringLiteral("/input"));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    QProcess p;
    p.start(program, before + QStringList{file.fileName()} + after);
    // The wait result is not checked: a program that times out or fails yields whatever it
    // printed, possibly nothing. The input file goes away with dir when the function returns.
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

const Certificates& certificates()
{
    // A function-local static, so the openssl steps run once per test program, on first use, and
    // the files last until exit.
    static const Certificates c;
    return c;
}
}

quint16 LocalSmtpServer::closedPort()
{
    // Port 0 lets the system choose a free port. The probe closes when it goes out of scope, so
    // nothing listens on the returned port afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

LocalSmtpServer::LocalSmtpServer(Tls tls) : tls_(tls)
{
    // The Maildir layout has tmp, new and cur, and messages reads new.
    for (const char* sub : {"Maildir/tmp", "Maildir/new", "Maildir/cur"})
        QDir().mkpath(dir_.path() + QLatin1Char('/') + QLatin1String(sub));
    port_ = closedPort();
    start();
}

LocalSmtpServer::~LocalSmtpServer()
{
    stop();
}

QString LocalSmtpServer::caFile()
{
    return certificates().file(QStringLiteral("ca.pem"));
}

void LocalSmtpServer::start()
{
    // A failed certificate setup becomes this server's problem and nothing is started, even with
    // Tls::Absent.
    problem_ = certificates().problem;
    if (!problem_.isEmpty())
        return;
    QStringList arguments = {QStringLiteral(SOLVARENTA_SMTP_SCRIPT), QStringLiteral("--port"), QString::number(port_),
                             QStringLiteral("--maildir"), dir_.path() + QStringLiteral("/Maildir"), QStringLiteral("--user"), login};
    if (tls_ == Tls::Required)
        arguments << QStringLiteral("--cert") << certificates().file(QStringLiteral("server.pem")) << QStringLiteral("--key")
                  << certificates().file(QStringLiteral("server.key"));
    else
        arguments << QStringLiteral("--no-tls");
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The script gets the password through SMTP_TEST_PASSWORD and the login through --user.
    environment.insert(QStringLiteral("SMTP_TEST_PASSWORD"), password);
    process_->setProcessEnvironment(environment);
    process_->start(python, arguments);
    // "ready" on its output once it listens.
    QByteArray said;
    while (!said.contains("ready") && process_->waitForReadyRead(15000))
        said += process_->readAllStandardOutput();
    if (!said.contains("ready"))
        problem_ = QStringLiteral("Serwer SMTP nie wystartował: ") + QString::fromUtf8(process_->readAllStandardError());
}

void LocalSmtpServer::stop()
{
    if (!process_)
        return;
    // Asks the process to end first and kills it only if it has not exited within five seconds.
    // Resetting process_ makes a second stop return at once.
    process_->terminate();
    if (!process_->waitForFinished(5000)) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    process_.reset();
}

void LocalSmtpServer::configure(const QString& home, const QString& pass, bool trustCa) const
{
    QSettings s(home + QStringLiteral("/solvarenta.ini"), QSettings::IniFormat);
    s.setValue(QStringLiteral("poczta/serwer"), QStringLiteral("127.0.0.1"));
    s.setValue(QStringLiteral("poczta/port"), port_);
    s.setValue(QStringLiteral("poczta/login"), login);
    s.setValue(QStringLiteral("poczta/haslo"), pass);
    s.setValue(QStringLiteral("poczta/nadawca"), QStringLiteral("kwestura@uczelnia.edu.pl"));
    s.setValue(QStringLiteral("poczta/nazwa"), QStringLiteral("Wyższa Szkoła Przykładowa"));
    // With trustCa false the ca entry is an empty string, so the client is set up without the test
    // CA.
    s.setValue(QStringLiteral("poczta/ca"), trustCa ? caFile() : QString());
    s.setValue(QStringLiteral("poczta/limit_polaczenia"), 5);
    s.setValue(QStringLiteral("poczta/limit_wysylki"), 10);
}

QList<QByteArray> LocalSmtpServer::messages() const
{
    QDir box(dir_.path() + QStringLiteral("/Maildir/new"));
    QList<QByteArray> list;
    // QDir::Time sorts newest first and Reversed turns that round, giving oldest first.
    for (const QFileInfo& f : box.entryInfoList(QDir::Files, QDir::Time | QDir::Reversed)) {
        QFile file(f.filePath());
        file.open(QIODevice::ReadOnly);
        list << file.readAll();
    }
    return list;
}

QJsonObject LocalSmtpServer::parse(const QByteArray& message)
{
    // If the parser's output is not a JSON object, the result is an empty object.
    return QJsonDocument::fromJson(outputOn(message, python, {QStringLiteral(SOLVARENTA_MAIL_PARSER)})).object();
}

QList<QJsonObject> jsonLines(const QString& path)
{
    QFile file(path);
    QList<QJsonObject> list;
    if (!file.open(QIODevice::ReadOnly))
        return list;
    // Blank lines are skipped, such as the one after the final newline. A line that is not a JSON
    // object adds an empty object.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            list << QJsonDocument::fromJson(line).object();
    return list;
}

QList<QJsonObject> LocalSmtpServer::envelopes() const
{
    return jsonLines(dir_.path() + QStringLiteral("/envelopes.jsonl"));
}

int LocalSmtpServer::connections() const
{
    QFile file(dir_.path() + QStringLiteral("/connections"));
    // Returns 0 when the file is missing or does not hold a number.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
}

QString pdfText(const QByteArray& pdf)
{
    // With "-" as its output file, pdftotext writes the text to stdout, which is what outputOn
    // returns.
    return QString::fromUtf8(outputOn(pdf, QStringLiteral("pdftotext"), {QStringLiteral("-layout")}, {QStringLiteral("-")}))
        .replace(QChar(0xa0), QLatin1Char(' '));
}
