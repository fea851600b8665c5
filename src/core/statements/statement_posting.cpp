/*
 * Posts a reviewed statement's lines into the ledger, one database transaction per line, and
 * gathers what happened to each line in a PostingResult. post first refuses the whole run when two
 * lines settle the same charge or the statement's month is closed. It then walks the lines in
 * order: waiting-room lines go to postWaiting, matched lines to postLine, and lines posted before
 * are counted as earlier. Each line's work runs through guarded, which turns a refusal into a
 * message and a database failure into a stop. The in-memory line is marked posted only after its
 * transaction commits.
 */
#include "core/statements/statement_posting.h"

#include "core/data/database.h"
#include "core/data/db_failure.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/invoicing/numbering.h"
#include "core/ledger/charge_rules.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/months.h"
#include "core/ledger/payments.h"
#include "core/ledger/recalculation_service.h"
#include "core/statements/posted_lines.h"
#include "core/statements/statement_suggestions.h"

#include <QSet>
#include <algorithm>

namespace {
bool isInterest(const QString& zaco)
{
    // A case-sensitive substring test on the charge's title.
    return zaco.contains(QLatin1String("Odsetki"));
}

bool hasStudentAndCharges(const TADane& line)
{
    // A line is posted only when it has a student and charges, and both its recipient and title
    // texts differ from the "[Nie przypisano]" placeholder.
    return line.idstudenta > 0 && !line.ido.isEmpty() && line.dokogo != nieprzypisano && line.zaco != nieprzypisano;
}

// A charge read again inside the line's transaction and checked against the line before anything
// is written.
struct LineCharge {
    qint64 id = 0;
    qint64 student = 0;
    Money kwota;
    QString zaco;
    bool zaplacone = false;
};
}

QString PostingResult::lineName(int line, const TADane& l)
{
    QString who = l.idstudenta == -1 ? QStringLiteral("poczekalnia") : l.dokogo;
    // Lines are numbered from 1 for the clerk, and a waiting-room line is named by the waiting
    // room instead of its student text.
    return QStringLiteral("Wiersz %1 (%2, %3 zł)").arg(line + 1).arg(who, ChargeRules::amountText(l.kwota));
}

namespace {
// "3, 5-9, 12": lines numbered from 1, runs joined.
QString lineNumbers(QList<int> lines)
{
    // Works on a sorted copy: indexes {11, 2, 4, 5, 6} give "3, 5-7, 12", with j advancing while
    // the next index is one more.
    std::sort(lines.begin(), lines.end());
    QStringList parts;
    for (qsizetype i = 0; i < lines.size();) {
        qsizetype j = i;
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1)
            ++j;
        parts << (j == i ? QString::number(lines[i] + 1) : QStringLiteral("%1-%2").arg(lines[i] + 1).arg(lines[j] + 1));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}
}

QString PostingResult::summary() const
{
    // A refusal of the whole run replaces the count sentence. The per-line refusals follow, each
    // on its own line, and after a stop so do the cause and the untried lines.
    QString text = runRefused.isEmpty() ? QStringLiteral("Wprowadzono do bazy %1 wpłat; nie wprowadzono %2.").arg(posted.size()).arg(notPosted())
                                        : runRefused;
    for (const Refusal& r : refused)
        text += QLatin1Char('\n') + r.message;
    if (stopped) {
        text += QStringLiteral("\nWprowadzanie przerwano: ") + stopCause;
        if (!untried.isEmpty())
            text += QStringLiteral("\nNie wprowadzono wierszy (%1): %2.").arg(untried.size()).arg(lineNumbers(untried));
    }
    return text;
}

// One recalculation, holding the holiday calendar it was built with, serves every line of the run.
StatementPosting::StatementPosting(Database& db, QString who)
    : db_(db), who_(std::move(who)), recalculation_(std::make_unique<BalanceRecalculation>(db_, who_, holidayCalendar()))
{
}

StatementPosting::~StatementPosting() = default;

std::optional<int> StatementPosting::duplicateCharge(const QList<TADane>& lines)
{
    // Only lines that would settle charges: a line sent to the waiting room
    // keeps the charges it had, which it no longer settles.
    QHash<qint64, int> holder;
    // Returns the index of the earlier line that first took the shared charge, so post names that
    // line's student.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].idstudenta <= 0)
            continue;
        for (qint64 id : lines[i].ido) {
            const auto it = holder.constFind(id);
            if (it != holder.constEnd())
                return *it;
            holder.insert(id, i);
        }
    }
    return std::nullopt;
}

PostingResult StatementPosting::post(QList<TADane>& lines, const QDate& statementDate, const std::function<void(int, int)>& progress)
{
    PostingResult result;
    // The run-wide checks come before any line is written, so a refused run changes nothing.
    if (const auto first = duplicateCharge(lines)) {
        result.runRefused = duplicateMessage + lines[*first].dokogo;
        return result;
    }
    try {
        // The closed-month check is skipped when the statement has no valid date.
        if (statementDate.isValid() && officeMonthClosed(db_, statementDate.year(), statementDate.month())) {
            result.runRefused = closedMonthMessage;
            return result;
        }
    } catch (const DbError& e) {
        // The driver's text goes to the log; the clerk sees only failureCause's wording.
        SaveErrorLog(db_, e.fullText(), QStringLiteral("DbError"), who_);
        result.runRefused = QStringLiteral("Nie wprowadzono wyciągu: ") + failureCause(db_, e);
        return result;
    }

    for (int i = 0; i < lines.size(); ++i) {
        TADane& line = lines[i];
        // After a stop, only lines that would have been posted are listed as untried; unassigned
        // lines and lines posted earlier go into no list.
        if (result.stopped) {
            if (!line.wprowadzona && (line.idstudenta == -1 || hasStudentAndCharges(line)))
                result.untried << i;
        } else if (line.wprowadzona) {
            result.earlier << i;
        } else if (line.idstudenta == -1) {
            postWaiting(result, i, line, statementDate);
        } else if (hasStudentAndCharges(line)) {
            postLine(result, i, line, statementDate);
        } else {
            result.notRecorded << i;
        }
        // Progress is reported for every line, including those passed over after a stop.
        if (progress)
            progress(i + 1, int(lines.size()));
    }

    return result;
}

// Failures of one line: a refusal names the line and the walk goes on with
// the next (charges paid meanwhile concern that line alone); a database
// failure stops the walk, since the next line would most likely meet it too.
template <typename Work>
void StatementPosting::guarded(PostingResult& result, int index, const TADane& line, Work work)
{
    try {
        work();
    } catch (const PaymentRefused& e) {
        result.refused << PostingResult::Refusal{index, PostingResult::lineName(index, line) + QStringLiteral(": ") + e.message()};
    } catch (const DbError& e) {
        // The driver's text goes to errorLog, or to the log file when the
        // database cannot take it; the clerk is told the cause once.
        SaveErrorLog(db_, PostingResult::lineName(index, line) + QStringLiteral(": ") + e.fullText(), QStringLiteral("DbError"), who_);
        // The failing line is listed as untried too, so the summary names it together with the
        // lines after it.
        result.stopped = true;
        result.stopCause = failureCause(db_, e);
        result.untried << index;
    }
}

// A line some posting recorded meanwhile (another workstation, or a run
// stopped after its commit) is that posting's.
bool StatementPosting::postedMeanwhile(PostingResult& result, int index, TADane& line)
{
    // Checked inside the line's transaction, so the test and the writes that follow share it.
    const auto mark = findPostedMark(db_, line);
    if (!mark)
        return false;
    // The line takes the recorded posting's ids and is counted as earlier, not as posted by this
    // run.
    applyMark(line, *mark);
    result.earlier << index;
    return true;
}

void StatementPosting::postWaiting(PostingResult& result, int index, TADane& line, const QDate& statementDate)
{
    guarded(result, index, line, [&] {
        Transaction tx(db_);
        if (postedMeanwhile(result, index, line))
            return;
        // The number is issued inside the transaction, in the invoice series, on the statement's
        // date.
        const int numer = DocumentNumbering(db_, who_).issue(DocumentKind::Invoice, statementDate, std::nullopt);
        Query insert(db_, db_.dialect().returningKey(QStringLiteral("insert into poczekalnia (kwota, data, txt1, txt2, numer) values (:k, :d, :t1, :t2, :n)"),
                                                     QStringLiteral("id")));
        insert
            .bind({{QStringLiteral("k"), line.kwota}, {QStringLiteral("d"), statementDate}, {QStringLiteral("t1"), line.wiersz1},
                   {QStringLiteral("t2"), line.wiersz2}, {QStringLiteral("n"), numer}})
            .exec();
        const qint64 id = insert.insertedKey();
        // A copy carries the new row's id into the record, so the in-memory line changes only once
        // the commit has returned.
        TADane recorded = line;
        recorded.idPoczekalni = id;
        recordPostedLine(db_, recorded, statementDate, who_);
        tx.commit();
        // Reached only when the commit returned, so a line whose transaction failed stays unposted
        // and can be tried again.
        line.wprowadzona = true;
        line.idPoczekalni = id;
        line.numer = numer;
        result.posted << index;
    });
}

void StatementPosting::postLine(PostingResult& result, int index, TADane& line, const QDate& statementDate)
{
    guarded(result, index, line, [&] {
        Transaction tx(db_);
        if (postedMeanwhile(result, index, line))
            return;
        // A deleted student refuses this line only, through PaymentRefused, and the walk goes on.
        if (db_.scalar(QStringLiteral("select count(*) from studenci where ID= :s"), {{QStringLiteral("s"), line.idstudenta}}).toLongLong() == 0)
            throw PaymentRefused(QStringLiteral("student został usunięty."));

        // The charges as they are now, against what the analysis saw.
        QList<LineCharge> now;
        {
            // One query reads all of the line's charges; a charge missing from the result is
            // caught by the loop below.
            Query q(db_, QStringLiteral("select IDObciazenia, IDStudenta, Kwota, ZaCo, Zaplacone from obciazenia where IDObciazenia in (")
                             + Dialect::inList(QStringLiteral("c"), int(line.ido.size())) + QStringLiteral(")"));
            q.bindList(QStringLiteral("c"), line.ido).exec();
            while (q.next())
                now.append({q.toInt64(QStringLiteral("IDObciazenia")), q.toInt64(QStringLiteral("IDStudenta")), q.money(QStringLiteral("Kwota")),
                            q.text(QStringLiteral("ZaCo")), q.flag(QStringLiteral("Zaplacone"))});
        }
        QList<qint64> principal, interest;
        Money sum;
        // Each charge must still exist, belong to the line's student and be unpaid; the first
        // charge that fails refuses the whole line.
        for (qint64 id : line.ido) {
            const auto it = std::find_if(now.cbegin(), now.cend(), [id](const LineCharge& c) { return c.id == id; });
            if (it == now.cend() || it->student != line.idstudenta)
                throw PaymentRefused(QStringLiteral("obciążenie %1 nie istnieje (mogło zostać usunięte na innym stanowisku).").arg(id));
            if (it->zaplacone)
                throw PaymentRefused(QStringLiteral("obciążenie \"%1\" jest już opłacone.").arg(it->zaco));
            sum += it->kwota;
            (isInterest(it->zaco) ? interest : principal) << id;
        }
        // Amounts must match exactly. A 520,50 line over charges of 500,00 and 20,50 titled
        // "Odsetki" passes, giving principal [500,00] and interest [20,50].
        if (sum != line.kwota)
            throw PaymentRefused(QStringLiteral("suma obciążeń (%1 zł) nie jest równa kwocie wpłaty.")
                                     .arg(ChargeRules::amountText(sum)));

        // The principal's title names its own charges only: with "Odsetki"
        // in it the recalculation would take the whole payment for interest.
        TWplaty payments(db_, who_);
        qint64 idw = 0, idwNoty = 0;
        int numer = 0;
        // Principal and interest become separate documents: a payment over the principal charges
        // and a note titled "Odsetki", both dated by the line's booking date rather than the
        // statement's date.
        if (!principal.isEmpty()) {
            NewPayment p;
            p.studentId = line.idstudenta;
            p.charges = principal;
            p.date = line.data;
            const AddedPayment added = payments.addWithin(p);
            idw = added.idw;
            numer = added.numer;
        }
        if (!interest.isEmpty()) {
            NewPayment n;
            n.studentId = line.idstudenta;
            n.charges = interest;
            n.date = line.data;
            n.kind = DocumentKind::Note;
            n.title = QStringLiteral("Odsetki");
            idwNoty = payments.addWithin(n).idw;
        }
        // The record keeps both ids; a line with interest only records idw 0.
        TADane recorded = line;
        recorded.idw = idw;
        recorded.idwNoty = idwNoty;
        recordPostedLine(db_, recorded, statementDate, who_);
        recordSenderAccount(db_, line);
        // With the payment, so that no interruption leaves a posted line's
        // student with the balance from before it.
        recalculation_->storeWithin(line.idstudenta);
        tx.commit();
        line.wprowadzona = true;
        line.idw = idw;
        line.idwNoty = idwNoty;
        // Only the principal payment brings a number, so a line with interest only keeps the numer
        // it already had.
        if (numer > 0)
            line.numer = numer;
        result.posted << index;
    });
}
