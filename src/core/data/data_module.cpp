#include "core/data/data_module.h"

#include "core/data/data_link.h"
#include "core/data/error_log.h"
#include "core/data/schema.h"
#include "core/data/settings.h"
#include "core/data/stale_files.h"
#include "core/security/new_security.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"
#include "core/util/program_folder.h"

namespace {
struct RegisteredStep {
    QString splashText;
    TdaneDB::StartupStep step;
};

std::vector<RegisteredStep>& startupSteps()
{
    static std::vector<RegisteredStep> steps;
    return steps;
}

}

std::unique_ptr<Database> SetConnection(const QString& fileName)
{
    QString error;
    const std::optional<ConnectionSettings> settings = configuredConnection(programFolder(), fileName, &error);
    if (!settings)
        throw ConnectionFailure(TdaneDB::connectionFailedMessage, QStringLiteral("Diagnostyka: \r") + error);
    try {
        return Database::open(*settings);
    } catch (const DbError& e) {
        // The connection string is shown for diagnosis, its password never.
        throw ConnectionFailure(TdaneDB::connectionFailedMessage,
                                QStringLiteral("Diagnostyka: \r") + settings->displayString() + QStringLiteral("\r") + e.fullText());
    }
}

TdaneDB::TdaneDB(const SplashStep& splash) : TdaneDB(SetConnection(QStringLiteral("db.udl")), splash)
{
}

TdaneDB::TdaneDB(std::unique_ptr<Database> db, const SplashStep& splash) : adoc_(std::move(db)), splash_(splash)
{
    start();
}

TdaneDB::~TdaneDB()
{
    // What the subsystems hung on the module may hold statements of its
    // connection: it goes first, while the connection is still open.
    const QObjectList hung = children();
    qDeleteAll(hung);
    datasets_.clear();
    AfterOpen(TempFolder());
    security_.reset();
}

void TdaneDB::start()
{
    splashStep(QStringLiteral("Tworzę model zabezpieczeń..."));
    security_ = std::make_unique<TNewSecurity>(adoc_->settings());
    // db2.udl configures the second connection; nothing uses it, so it is
    // opened only when the file is there and a failure does not stop the start.
    // The failure still goes to the log, so a broken file can be found.
    QString error;
    if (auto second = readDataLinkFile(programFolder(), QStringLiteral("db2.udl"), &error)) {
        try {
            adocw_ = Database::open(*second);
        } catch (const DbError& e) {
            error = second->displayString() + QStringLiteral(": ") + e.fullText();
        }
    }
    if (!error.isEmpty())
        WriteLog(QStringLiteral("Nie otwarto drugiego połączenia z bazą danych (db2.udl): ") + error);
    AfterOpen(TempFolder());
    migrateSchema(*adoc_);
    splashStep(QStringLiteral("Aktualizuję bazę..."));
    runStartupMaintenance();
    for (const RegisteredStep& s : startupSteps()) {
        if (!s.splashText.isEmpty())
            splashStep(s.splashText);
        s.step(*this);
    }
}

void TdaneDB::runStartupMaintenance()
{
    Database& db = *adoc_;
    const QDate today = Clock::today();
    db.exec(QStringLiteral("update obciazenia set dodano=1 where datawymagalnosci<=:d and ((dodano is null) or (dodano=0))"),
            {{QStringLiteral("d"), today}});
    db.exec(QStringLiteral("update obciazenia set lcid=1045 where lcid is null"));
    db.exec(QStringLiteral("update obciazenia set lcid=1045 where lcid=-1"));
    db.exec(QStringLiteral("delete from wplaty where Data is null"));
    db.exec(QStringLiteral("update raty set kod='' where kod is null"));
    db.exec(QStringLiteral("delete from Obciazenia where kwota is null"));
    // The issuer printed for built-in accounts names these documents too; while
    // it is unset they stay empty rather than be stamped with a made-up name
    // that could never be told apart from a real one.
    if (const QString issuer = Settings::text(QStringLiteral("faktury/wystawca")).trimmed(); !issuer.isEmpty())
        db.exec(QStringLiteral("update faktury set ktowys=:k where ktowys is null"), {{QStringLiteral("k"), issuer}});
    db.exec(QStringLiteral("update obciazenia set zaplacone=0 where zaplacone is null"));
    if (!db.dialect().ownsSchema())
        db.exec(QStringLiteral("alter table Decyzja alter column PowodOdmowy varchar(2000)"));
    db.exec(QStringLiteral("update wplaty set lcid=1045 where lcid is null"));
    db.exec(QStringLiteral("update wplaty set NeedInv=0 where NeedInv is null"));
    db.exec(QStringLiteral("update wplaty set InvSend=0 where InvSend is null"));
}

QString TdaneDB::serverName() const
{
    return adoc_->settings().dataSource;
}

QString TdaneDB::databaseName() const
{
    return adoc_->settings().initialCatalog;
}

void TdaneDB::saveErrorLog(const QString& message, const QString& className)
{
    SaveErrorLog(*adoc_, message, className, who_);
}

SharedDataset& TdaneDB::addDataset(const QString& name, const QString& sql)
{
    auto& slot = datasets_[name];
    if (!slot)
        slot = std::make_unique<SharedDataset>(*adoc_, name, sql);
    else
        slot->setSql(sql);
    return *slot;
}

SharedDataset* TdaneDB::dataset(const QString& name) const
{
    const auto it = datasets_.find(name);
    return it == datasets_.end() ? nullptr : it->second.get();
}

void TdaneDB::addStartupStep(const QString& splashText, StartupStep step)
{
    startupSteps().push_back({splashText, std::move(step)});
}
