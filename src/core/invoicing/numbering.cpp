#include "core/invoicing/numbering.h"

#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/util/clock.h"

namespace {
const QString fromSeries = QStringLiteral(" from faktury f inner join wplaty w on w.IDW=f.IDWplaty where ");
}

QString seriesCondition(DocumentKind kind)
{
    const QString column = yearFromDocumentDate(kind) ? QStringLiteral("f.data") : QStringLiteral("w.DataZaplaty");
    const QString status = kind == DocumentKind::Invoice ? QStringLiteral("((f.status is null) or (f.status=''))")
                                                         : QStringLiteral("f.status= :st");
    return column + QStringLiteral(">= :od and ") + column + QStringLiteral("< :do and ") + status;
}

void bindSeries(Query& q, DocumentKind kind, int year)
{
    q.bind(QStringLiteral("od"), seriesStart(year));
    q.bind(QStringLiteral("do"), seriesEnd(year));
    if (kind != DocumentKind::Invoice)
        q.bind(QStringLiteral("st"), statusOf(kind));
}

void lockSeries(Database& db, DocumentKind kind, int year)
{
    lockNamedSeries(db, QStringLiteral("faktury/%1/%2").arg(statusOf(kind)).arg(year));
}

void lockNamedSeries(Database& db, const QString& series)
{
    const QString sql = db.dialect().seriesLock();
    if (sql.isEmpty())
        return;
    db.exec(sql, {{QStringLiteral("r"), series}});
}

DocumentNumbering::DocumentNumbering(Database& db, QString who) : db_(db), who_(std::move(who)) {}

void DocumentNumbering::logError(const QString& prefix, const QString& message)
{
    SaveErrorLog(db_, prefix + message, QStringLiteral("DbError"), who_);
}

int DocumentNumbering::highest(int year, DocumentKind kind)
{
    // The newest numbers are looked for from the top of the kind's number
    // index down to the first one of the year: the year being worked on
    // holds the highest numbers, so this stops at once where a maximum over
    // the year's payments would read every one of them. An invoice is two
    // stored kinds (NULL and empty), each walked on its own, since an "or"
    // would lose the index order.
    const Dialect& d = db_.dialect();
    const QString column = yearFromDocumentDate(kind) ? QStringLiteral("f.data") : QStringLiteral("w.DataZaplaty");
    if (!yearFromDocumentDate(kind)
        && !db_.scalar(QStringLiteral("select ") + d.top(1) + QStringLiteral("1 from wplaty where DataZaplaty>= :od and DataZaplaty< :do") + d.limit(1),
                       {{QStringLiteral("od"), seriesStart(year)}, {QStringLiteral("do"), seriesEnd(year)}})
                .isValid())
        return 0;
    // Numbers start again each year, so while last year's highest number is
    // above this year's, the walk passes every one of last year's numbers
    // above it: in January all of them, for the new year's few documents. A
    // year newer than the top-numbered document is read by its own dates
    // instead; an older year (a late December payment posted in January)
    // still walks, past the new year's few numbers.
    auto walks = [&](const QString& status) {
        Query top(db_, QStringLiteral("select ") + d.top(1) + column + QStringLiteral(" as dzien") + fromSeries + status
                           + QStringLiteral(" order by f.Numer desc") + d.limit(1));
        if (kind != DocumentKind::Invoice)
            top.bind(QStringLiteral("st"), statusOf(kind));
        top.exec();
        if (!top.next())
            return true;
        return top.date(QStringLiteral("dzien")) >= seriesStart(year);
    };
    auto newest = [&](const QString& status) {
        if (!walks(status)) {
            // Driven from the dates' own index: the year's payments first,
            // then their documents ("cross join" keeps that order on SQLite).
            const QString fromDays = yearFromDocumentDate(kind) ? fromSeries
                                                                : QStringLiteral(" from wplaty w cross join faktury f where f.IDWplaty=w.IDW and ");
            return QStringLiteral("(select max(f.Numer)") + fromDays + column + QStringLiteral(">= :od and ") + column + QStringLiteral("< :do and ")
                + status + QLatin1Char(')');
        }
        return QStringLiteral("(select ") + d.top(1) + QStringLiteral("f.Numer") + fromSeries + column + QStringLiteral(">= :od and ") + column
            + QStringLiteral("< :do and ") + status + QStringLiteral(" order by f.Numer desc") + d.limit(1) + QLatin1Char(')');
    };
    QString sql;
    if (kind == DocumentKind::Invoice)
        sql = QStringLiteral("select ") + newest(QStringLiteral("f.status is null")) + QStringLiteral(", ") + newest(QStringLiteral("f.status=''"));
    else
        sql = QStringLiteral("select ") + newest(QStringLiteral("f.status= :st")) + QStringLiteral(", null");
    Query q(db_, sql);
    bindSeries(q, kind, year);
    q.exec();
    if (!q.next())
        return 0;
    const int a = q.value(0).isNull() ? 0 : q.value(0).toInt();
    const int b = q.value(1).isNull() ? 0 : q.value(1).toInt();
    return std::max(a, b);
}

std::optional<int> DocumentNumbering::waitingHighest(const QDate& d)
{
    // Entries dated up to the end of the day `d`, of its year.
    const QVariant v = db_.scalar(QStringLiteral("select max(numer) from poczekalnia where data>= :od and data< :d"),
                                  {{QStringLiteral("od"), seriesStart(d.year())}, {QStringLiteral("d"), d.addDays(1)}});
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toInt();
}

QString DocumentNumbering::NumerOdDaty(const QDate& d, DocumentKind kind)
{
    try {
        const int top = highest(d.year(), kind);
        const auto waiting = kind == DocumentKind::Invoice ? waitingHighest(d) : std::nullopt;
        return QString::number(proposedNumber(top, waiting));
    } catch (const DbError& e) {
        logError(QStringLiteral("NumerOdDaty error "), e.fullText());
        return QString();
    }
}

bool DocumentNumbering::NumerExists(const QDate& d, DocumentKind kind, int numer)
{
    try {
        Query q(db_, QStringLiteral("select count(*)") + fromSeries + seriesCondition(kind) + QStringLiteral(" and f.Numer= :n"));
        bindSeries(q, kind, d.year());
        q.bind(QStringLiteral("n"), numer);
        q.exec();
        return q.next() && q.value(0).toLongLong() > 0;
    } catch (const DbError& e) {
        logError(QStringLiteral("NumerExists error "), e.fullText());
        return true;
    }
}

bool DocumentNumbering::NumerWPoczekalni(int numer)
{
    return db_.scalar(QStringLiteral("select count(*) from poczekalnia where numer= :n"), {{QStringLiteral("n"), numer}}).toLongLong() > 0;
}

bool DocumentNumbering::NumerOK(int rok, int numer, DocumentKind kind)
{
    const int free = firstFreeNumber(highest(rok, kind), [this](int n) { return NumerWPoczekalni(n); });
    return numer <= free;
}

QString DocumentNumbering::SprawdzNumer(int numer, DocumentKind kind, const QDate& data, bool nieSpr, qint64 studentId, bool operatorMode)
{
    NumberFindings findings;
    // Operator mode lifts the series' rules, never this one.
    findings.notPositive = numer < 1;
    if (operatorMode || findings.notPositive)
        return numberWarning(findings);
    findings.exists = NumerExists(data, kind, numer);
    findings.tooBig = !NumerOK(data.year(), numer, kind);
    findings.inWaitingRoom = kind == DocumentKind::Invoice && NumerWPoczekalni(numer);
    if (!nieSpr && studentId > 0)
        findings.monthClosed = db_.scalar(QStringLiteral("select count(*) from MiesiaceStudenci where ids= :s and miesiac= :m and rok= :r and zamkniety<>0"),
                                          {{QStringLiteral("s"), studentId}, {QStringLiteral("m"), data.month()}, {QStringLiteral("r"), data.year()}})
                                   .toLongLong()
            > 0;
    return numberWarning(findings);
}

QDate DocumentNumbering::newestPaymentDate(int year)
{
    // One step down the index on Data from the year's end.
    const Dialect& d = db_.dialect();
    Query q(db_, QStringLiteral("select ") + d.top(1) + QStringLiteral("Data from wplaty where Data>= :od and Data< :do order by Data desc") + d.limit(1));
    q.bind({{QStringLiteral("od"), seriesStart(year)}, {QStringLiteral("do"), seriesEnd(year)}}).exec();
    return q.next() ? q.date(QStringLiteral("Data")) : QDate();
}

int DocumentNumbering::maxf()
{
    const QDate today = Clock::today();
    const int top = highest(today.year(), DocumentKind::Invoice);
    const QVariant waiting = db_.scalar(QStringLiteral("select max(numer) from poczekalnia where data>= :od and data< :do"),
                                        {{QStringLiteral("od"), seriesStart(today.year())}, {QStringLiteral("do"), seriesEnd(today.year())}});
    return std::max(top, waiting.isNull() ? 0 : waiting.toInt());
}

int DocumentNumbering::issue(DocumentKind kind, const QDate& d, std::optional<int> typed, bool reserved)
{
    lockSeries(db_, kind, d.year());
    const bool invoice = kind == DocumentKind::Invoice;
    // Inside the transaction a failed check is a failed payment: NumerExists'
    // forgiving answer is for the dialogs only.
    auto exists = [&](int n) {
        Query q(db_, QStringLiteral("select count(*)") + fromSeries + seriesCondition(kind) + QStringLiteral(" and f.Numer= :n"));
        bindSeries(q, kind, d.year());
        q.bind(QStringLiteral("n"), n);
        q.exec();
        return q.next() && q.value(0).toLongLong() > 0;
    };
    if (typed) {
        NumberFindings findings;
        findings.notPositive = *typed < 1;
        findings.exists = exists(*typed);
        findings.tooBig = !reserved && !NumerOK(d.year(), *typed, kind);
        findings.inWaitingRoom = invoice && NumerWPoczekalni(*typed);
        const QString warning = numberWarning(findings);
        if (!warning.isEmpty())
            throw NumberRefused(warning);
        return *typed;
    }
    const int top = highest(d.year(), kind);
    int n = proposedNumber(top, invoice ? waitingHighest(d) : std::nullopt);
    // A reservation dated after `d` may hold the proposal: step over it.
    while (invoice && NumerWPoczekalni(n))
        ++n;
    return n;
}
