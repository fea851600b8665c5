#pragma once

#include "core/statements/statement_line.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class BalanceRecalculation;
class Database;

// What one posting run did, line by line (indexes into the statement's list).
struct PostingResult {
    QList<int> posted;       // committed in this run
    QList<int> earlier;      // posted by an earlier run of this list: skipped
    QList<int> notRecorded;  // unmatched, or matched without charges: nothing to post
    struct Refusal {
        int line = 0;
        QString message; // Polish, naming the line
    };
    QList<Refusal> refused;  // not posted, and why
    // The run stopped at a database failure (`stopCause`, Polish, said
    // once); the failing line and the lines after it are not posted.
    bool stopped = false;
    QString stopCause;
    QList<int> untried;      // lines with something to post from the stop on
    // Why the whole run was refused before anything was written (a closed
    // statement month, a charge settled by two lines); empty otherwise.
    QString runRefused;

    bool complete() const { return refused.isEmpty() && !stopped && runRefused.isEmpty(); }
    // Lines with something to post that stay unposted.
    int notPosted() const { return int(refused.size() + untried.size()); }
    // "Wiersz 3 (Anna Nowak, 1050,00 zł)": how messages name a line.
    static QString lineName(int line, const TADane& l);
    // "Wprowadzono do bazy N wpłat; nie wprowadzono M." with the refusals named
    // (or why the run was refused), and after a stop its cause and the lines
    // not posted.
    QString summary() const;
};

// Posts a reviewed statement ("Wprowdź do bazy"): every line with a
// student and charges becomes a payment (and an interest note for its
// interest charges), every waiting-room line a `poczekalnia` row with a
// reserved number. Each line is one transaction: its numbers chosen and
// checked inside it, its charges read again (still the student's, unpaid,
// of the amount seen), its closed months refusing it, its student
// recalculated. A line that fails rolls back alone and is named; posted
// lines are marked on the list and recorded in the database, so running
// the posting again (this list, or the file analysed anew) posts only what
// is left.
class StatementPosting {
public:
    StatementPosting(Database& db, QString who);
    ~StatementPosting();

    // The line holding the first occurrence of a charge that two lines (or
    // one line twice) settle: "Błąd wpłat dla studenta " + its `dokogo`.
    static std::optional<int> duplicateCharge(const QList<TADane>& lines);
    static inline const QString duplicateMessage = QStringLiteral("Błąd wpłat dla studenta ");

    // Refuses the whole run (nothing written) when the statement's office
    // month is closed or a charge is settled by two lines. `progress` gets
    // lines done and lines in all.
    PostingResult post(QList<TADane>& lines, const QDate& statementDate, const std::function<void(int, int)>& progress = {});

private:
    template <typename Work>
    void guarded(PostingResult& result, int index, const TADane& line, Work work);
    void postWaiting(PostingResult& result, int index, TADane& line, const QDate& statementDate);
    void postLine(PostingResult& result, int index, TADane& line, const QDate& statementDate);
    bool postedMeanwhile(PostingResult& result, int index, TADane& line);

    Database& db_;
    QString who_;
    std::unique_ptr<BalanceRecalculation> recalculation_;
};
