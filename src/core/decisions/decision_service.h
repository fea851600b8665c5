#pragma once

#include "core/decisions/decision_document.h"
#include "core/decisions/decision_rules.h"
#include "core/net/portal_client.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;
class Query;

// The student columns the documents need ("select ... from studenci s left
// join kierunki k ... "), for a caller to add its condition, and one row of
// them read.
extern const QString decisionStudentSelect;
DecisionStudent decisionStudent(const Query& q);

// Turns a decision's HTML into PDF bytes (empty when it cannot). The printing
// layer gives the real one; core stays free of fonts and painting.
using DecisionPdfRenderer = std::function<QByteArray(const QString& html)>;

// One row of the card's list "Decyzje".
struct DecisionRow {
    qint64 idd = 0;
    int numer = 0; // 0 for a summons
    int rodzaj = 0;
    QDateTime dataUtw;
    QDate dataDec;
    QDateTime dataOdb;
    QString ktoUtw;
    QString plik;
    bool published = false;
};

// What an action did: the stored row (idd 0 when nothing was stored) and
// the messages to show, in order, with the caption "Stypendium".
struct DecisionOutcome {
    qint64 idd = 0;
    int numer = 0;
    QString plik;
    bool published = false;
    QString refusal;     // nothing was stored: why
    QStringList messages; // what happened, for the user
};

// Scholarship decisions of the student card: numbering, documents, the
// portal and the summons e-mail.
class DecisionService {
public:
    static inline const QString uploadPath = QStringLiteral("/Student/Student/doAdminAddDec/");
    static inline const QString assetsPath = QStringLiteral("/application/assets/Decyzje/");

    DecisionService(Database& db, QString who, DecisionPdfRenderer render, PortalSettings portal = PortalSettings::fromSettings(),
                    DecisionConfig config = DecisionConfig::fromSettings());

    // The student as documents need him; nullopt with the reason when unknown.
    std::optional<DecisionStudent> student(qint64 ids, QString& problem);

    // A new numbered decision: checked, numbered under the year's lock in
    // the transaction that stores it, then rendered and uploaded unless
    // `publish` is false. The row stays whatever the portal says.
    DecisionOutcome add(qint64 ids, const DecisionInput& input, bool publish = true);
    // A summons: e-mailed to the student (a failure is said, not fatal),
    // stored without a number, then rendered and uploaded.
    DecisionOutcome summons(qint64 ids, const DecisionInput& input);
    // Renders the stored text again and uploads it under the same file name.
    DecisionOutcome publish(qint64 idd);

    QList<DecisionRow> list(qint64 ids);
    // "Usuń": hides the row; the Polish reason when there is no such row.
    QString remove(qint64 idd);
    // The stored document text; the reason when there is none.
    QString storedText(qint64 idd, QString& html);
    // "Pokaż": the stored PDF from the portal into the user's temporary
    // folder; the local file, or the reason in `problem`.
    QString download(qint64 idd, QString& problem);

private:
    QString upload(const QString& plik, const QString& html);
    // Uploads the stored row's document; marks the row published only when
    // the portal confirmed it, and says either way.
    void publishStored(DecisionOutcome& out, const QString& html, const QString& done);
    QString sendSummons(const DecisionStudent& s, const CheckedDecision& d, const QString& html);

    Database& db_;
    QString who_;
    DecisionPdfRenderer render_;
    PortalSettings portal_;
    DecisionConfig config_;
};
