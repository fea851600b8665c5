#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The rules of document numbers as functions over values; the services in
// numbering.h read the rows and call them.

// A typed document number: decimal digits only, at least 0, within int.
// " 12", "12a", "-1" and "99999999999" give no value.
std::optional<int> parseDocumentNumber(const QString& text);

// The proposal: one above the highest number of the series (`highest`, 0 for
// an empty series), or one above the waiting room's highest reservation up
// to the chosen day when that one is not below it.
int proposedNumber(int highest, std::optional<int> waitingHighest);

// The next free number after `highest`, stepping over numbers the waiting
// room holds. A number is accepted up to it: gaps below may be filled, none
// may be left above.
int firstFreeNumber(int highest, const std::function<bool(int)>& inWaitingRoom);

struct NumberFindings {
    bool notPositive = false; // below 1: no document carries such a number
    bool exists = false;
    bool tooBig = false;
    bool inWaitingRoom = false;
    bool monthClosed = false;
};
inline const QString numberNotPositiveMessage = QStringLiteral("Numer dokumentu musi być większy od 0");
inline const QString numberExistsMessage = QStringLiteral("Dokument o tym numerze już istnieje");
inline const QString numberTooBigMessage = QStringLiteral("Dokument ma za duży numer");
inline const QString numberHeldMessage = QStringLiteral("Numer w poczekalni");
inline const QString monthClosedMessage = QStringLiteral("Miesiąc zamknięty");
// The warning for a number, empty when there is none: a number below 1 wins,
// then a closed month, an existing number, a number too big, a number held.
QString numberWarning(const NumberFindings& findings);

inline QDate seriesStart(int year)
{
    return QDate(year, 1, 1);
}
// The first day after the series year: dates are compared as ranges, so that
// an index serves them and 31 December at 23:59 still belongs to its year.
inline QDate seriesEnd(int year)
{
    return QDate(year + 1, 1, 1);
}

// The consistency check of one series.
struct SeriesAudit {
    int highest = 0; // 1 for an empty series, as the check shows it
    QList<int> missing;
    // "7 (2)": the number and how often it is used (the waiting room's hold counted too).
    QStringList repeated;
    QList<int> heldByWaitingRoom; // numbers of the series the waiting room also holds
    QList<int> notPositive;       // numbers below 1 the series carries, each once
    bool consistent() const { return missing.isEmpty() && repeated.isEmpty() && notPositive.isEmpty(); }
};
// `numbers` are the series' numbers, `waiting` every number the waiting room
// holds (of any date).
SeriesAudit auditNumbers(const QList<int>& numbers, const QSet<int>& waiting);

// Renumbering: the documents in series order (date, then key) and, for the
// invoice series, the waiting room's entries; numbers are handed out from
// `first` in that order, each day's waiting-room entries before the day's
// first document.
struct RenumberDocument {
    qint64 id = 0;
    QDate day;
};
struct RenumberWaiting {
    qint64 id = 0;
    QDate day;
};
struct Renumbering {
    std::vector<std::pair<qint64, int>> documents; // IDFaktury, new number
    std::vector<std::pair<qint64, int>> waiting;   // poczekalnia.id, new number
};
Renumbering renumber(const std::vector<RenumberDocument>& documents, const std::vector<RenumberWaiting>& waiting, int first,
                     bool withWaitingRoom);

// szukajf's walk over a payment's document rows in the order read: the
// invoice (no kind) is the first row that is not a note, credit note or
// correction; a named kind is the first row of exactly that kind. -1 when
// there is none.
struct PaymentDocument;
int pickDocument(const QList<PaymentDocument>& rows, const std::optional<QString>& kind);
