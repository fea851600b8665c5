/*
 * Pure functions behind document numbering, with no database access: parsing a typed number,
 * proposing the next one, finding the first free one, choosing the warning, auditing a series,
 * renumbering a range and picking a payment's document row. The services read the rows and pass
 * them in as plain values.
 */
#include "core/invoicing/numbering_rules.h"

#include "core/invoicing/document_kinds.h"

#include <algorithm>
#include <limits>
#include <vector>

std::optional<int> parseDocumentNumber(const QString& text)
{
    // Ten digits at most keeps the sum below qint64 overflow; the int bound is checked after the
    // loop, so "2147483648" parses to a value and is then refused.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

int proposedNumber(int highest, std::optional<int> waitingHighest)
{
    const int next = highest + 1;
    // With highest 41: a reservation of 45 gives 46, one of 41 gives 42, and one of 30 gives 42. A
    // reservation equal to `next` (42) also counts, giving 43.
    if (waitingHighest && *waitingHighest >= next)
        return *waitingHighest + 1;
    return next;
}

int firstFreeNumber(int highest, const std::function<bool(int)>& inWaitingRoom)
{
    int next = highest + 1;
    // With highest 10 and the waiting room holding 11 and 12, this gives 13. It never stops while
    // the predicate keeps answering true.
    while (inWaitingRoom(next))
        ++next;
    return next;
}

QString numberWarning(const NumberFindings& findings)
{
    if (findings.notPositive)
        return numberNotPositiveMessage;
    if (findings.monthClosed)
        return monthClosedMessage;
    if (findings.exists)
        return numberExistsMessage;
    if (findings.tooBig)
        return numberTooBigMessage;
    if (findings.inWaitingRoom)
        return numberHeldMessage;
    return QString();
}

SeriesAudit auditNumbers(const QList<int>& numbers, const QSet<int>& waiting)
{
    // One ordered pass: a year's series runs to a hundred thousand numbers,
    // and a map per number costs more than the sort.
    SeriesAudit audit;
    std::vector<int> sorted(numbers.cbegin(), numbers.cend());
    std::sort(sorted.begin(), sorted.end());
    // Numbers {1,3,3,5} with waiting {4}: 2 is missing, 4 is skipped because it is held, "3 (2)"
    // is repeated, and highest is 5.
    audit.highest = sorted.empty() ? 1 : std::max(0, sorted.back());
    int unseen = 1; // the lowest number above those passed
    for (std::size_t i = 0; i < sorted.size();) {
        const int n = sorted[i];
        std::size_t j = i;
        while (j < sorted.size() && sorted[j] == n)
            ++j;
        // A number below 1 never enters this loop and leaves `unseen` at 1, so it reports no gaps.
        for (int m = unseen; m < n; ++m)
            if (!waiting.contains(m))
                audit.missing << m;
        unseen = std::max(unseen, n + 1);
        if (n < 1)
            audit.notPositive << n;
        const bool held = waiting.contains(n);
        if (held)
            audit.heldByWaitingRoom << n;
        const int uses = int(j - i) + (held ? 1 : 0);
        if (uses > 1)
            audit.repeated << QStringLiteral("%1 (%2)").arg(n).arg(uses);
        i = j;
    }
    return audit;
}

Renumbering renumber(const std::vector<RenumberDocument>& documents, const std::vector<RenumberWaiting>& waiting, int first,
                     bool withWaitingRoom)
{
    Renumbering out;
    int next = first;
    QDate previous;
    std::size_t w = 0;
    for (const RenumberDocument& d : documents) {
        if (withWaitingRoom && d.day != previous) {
            // Entries of earlier days than this one were never between two
            // documents of the range: only the same day's entries are numbered.
            while (w < waiting.size() && waiting[w].day < d.day)
                ++w;
            // Both lists must be ordered by day. Entries of days with no document are passed over
            // and never numbered; `w` is not advanced here, and the next new day's skip passes
            // over the entries already numbered.
            for (std::size_t i = w; i < waiting.size() && waiting[i].day == d.day; ++i)
                out.waiting.emplace_back(waiting[i].id, next++);
        }
        previous = d.day;
        out.documents.emplace_back(d.id, next++);
    }
    return out;
}

int pickDocument(const QList<PaymentDocument>& rows, const std::optional<QString>& kind)
{
    for (int i = 0; i < rows.size(); ++i) {
        const QString& s = rows[i].status;
        if (!kind) {
            // With no kind, rows whose status is "NK" or starts with K, N or U are skipped.
            if (s == QLatin1String("NK") || s.startsWith(QLatin1Char('K')) || s.startsWith(QLatin1Char('N'))
                || s.startsWith(QLatin1Char('U')))
                continue;
            return i;
        }
        if (s == *kind)
            return i;
    }
    return -1;
}
