#pragma once

#include "core/invoicing/document_kinds.h"
#include "core/invoicing/numbering_rules.h"

#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>

class Database;

// A document number refused when the document is stored: the warning of
// the number check, or why no number could be chosen.
class NumberRefused : public std::runtime_error {
public:
    explicit NumberRefused(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Document numbers: one series per kind and series year, shared by all
// students and all workstations, the invoice series also with the waiting
// room's reserved numbers. The checks read the database afresh each time.
class DocumentNumbering {
public:
    DocumentNumbering(Database& db, QString who);

    // The proposed next number as decimal text; empty when the database
    // failed (the failure is written to errorLog).
    QString NumerOdDaty(const QDate& d, DocumentKind kind);
    // Whether the series of `d`'s year holds `numer`. A failure is logged and
    // answers true: a number that cannot be checked is not free.
    bool NumerExists(const QDate& d, DocumentKind kind, int numer);
    // Whether `numer` is not above the next free number of the series.
    // Throws DbError.
    bool NumerOK(int rok, int numer, DocumentKind kind);
    // Whether any waiting-room entry holds `numer`. Throws DbError.
    bool NumerWPoczekalni(int numer);
    // The number check of the dialogs: the warning to show, empty when the
    // number is acceptable. `studentId` is the student whose closed months
    // refuse the number unless `nieSpr`; in operator mode nothing is checked.
    QString SprawdzNumer(int numer, DocumentKind kind, const QDate& data, bool nieSpr, qint64 studentId, bool operatorMode = false);
    // The latest payment date of the year (invalid when it has none).
    QDate newestPaymentDate(int year);
    // The highest invoice number of today's year, counting the waiting room.
    int maxf();

    // Inside the transaction that stores the document: locks the series and
    // returns the number to store, `typed` checked again or the next one. A
    // number `reserved` earlier (the waiting room's) may stand above the next
    // free one once a lower reservation was freed; it must still be unused.
    // Throws NumberRefused, DbError.
    int issue(DocumentKind kind, const QDate& d, std::optional<int> typed, bool reserved = false);

    // The highest number of the series (0 when empty). Throws DbError.
    int highest(int year, DocumentKind kind);

private:
    std::optional<int> waitingHighest(const QDate& d);
    void logError(const QString& prefix, const QString& message);

    Database& db_;
    QString who_;
};

// Takes the write lock of one series until the transaction ends, so that two
// workstations never choose numbers of it at once.
void lockSeries(Database& db, DocumentKind kind, int year);
// The same lock for any other numbered series ("decyzja/2026"): call it first
// inside the transaction that reads the maximum and stores the new number.
void lockNamedSeries(Database& db, const QString& series);

// The series' date and kind condition over `faktury f inner join wplaty w`,
// with the parameters :od, :do and (for a named kind) :st.
QString seriesCondition(DocumentKind kind);
void bindSeries(class Query& q, DocumentKind kind, int year);
