/*
 * Proposes a student, and charges when they fit the amount exactly, for statement lines the
 * matching rules left open. It also records sender accounts after posting, so that later
 * statements can use them. suggestStudents runs in four passes: it gathers hints from every open
 * line (album numbers in the title, the sender account, name pairs from the counterparty words),
 * loads all the students it needs in batched queries through StatementStudents, collects each
 * line's candidates, and finally, for lines with exactly one candidate, reads that student's
 * ledger and fills line.sugestia and line.wpis. The shared taken set stops one charge from being
 * proposed for two lines. acceptSuggestion turns a suggestion into an assignment.
 */
#include "core/statements/statement_suggestions.h"

#include "core/data/database.h"
#include "core/statements/charge_proposal.h"
#include "core/statements/statement_ledger.h"
#include "core/statements/statement_students.h"
#include "core/util/clock.h"

#include <QRegularExpression>

namespace {
constexpr int chunk = 400;

// "nr albumu 12345", "nr indeksu: 12345", "album: 12345", "numer albumu nr 12345".
const QRegularExpression& labelledAlbum()
{
    // Group 1 holds 3 to 10 digits after a label word such as albumu or indeksu. The label may
    // have nr or numer before it and a colon, a dot or nr after it.
    static const QRegularExpression re(QStringLiteral("(?:\\b(?:nr|numer)\\.?\\s*)?\\b(?:albumu|album|indeksu|indeks)\\b\\s*[:.]?\\s*(?:nr\\.?\\s*)?(\\d{3,10})\\b"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Numbers standing alone: an album number written without a word before it.
const QRegularExpression& bareNumber()
{
    // The lookarounds reject digit runs touching a comma, a dot or another digit, so pieces of
    // amounts and dates such as 1.250,00 or 12.05.2024 are not taken; only standalone runs of 3 to
    // 8 digits are.
    static const QRegularExpression re(QStringLiteral("(?<![\\d,.])\\b(\\d{3,8})\\b(?![\\d,.])"));
    return re;
}

QStringList senderWords(const QString& wiersz1)
{
    // Skips the first 27 characters, where senderAccountOf expects the 26-digit account and one
    // separator, and keeps at most the first three upper-cased words.
    return wiersz1.mid(27).toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 3);
}

// Each word of a text, upper-cased, letters only.
QSet<QString> wordsOf(const QString& text)
{
    // Any run of non-letters splits, so digits and punctuation disappear; the set answers whether
    // a surname appears anywhere in the line.
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}]+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = text.toUpper().split(separators, Qt::SkipEmptyParts);
    return QSet<QString>(words.begin(), words.end());
}

struct Hints {
    QStringList labelled; // album numbers after a label
    QStringList bare;     // other numbers in the title
    QString sender;
    QList<SenderNames> pairs; // name pairs the sender's words make beyond the first two
};

Hints hintsOf(const TADane& line)
{
    Hints h;
    auto it = labelledAlbum().globalMatch(line.wiersz2);
    while (it.hasNext())
        h.labelled << QString::number(it.next().captured(1).toLongLong());
    auto bare = bareNumber().globalMatch(line.wiersz2);
    while (bare.hasNext()) {
        const QString n = QString::number(bare.next().captured(1).toLongLong());
        if (!h.labelled.contains(n))
            h.bare << n;
    }
    h.sender = senderAccountOf(line.wiersz1);
    const QStringList w = senderWords(line.wiersz1);
    // The first two words in either order are the rules' own; a middle
    // name puts the surname third.
    if (w.size() == 3)
        h.pairs = {{w[0], w[2]}, {w[1], w[2]}};
    if (w.size() >= 2)
        h.pairs << SenderNames{w[0], w[1]};
    return h;
}

QHash<QString, QSet<qint64>> studentsOfSenders(Database& db, const QSet<QString>& senders)
{
    QHash<QString, QSet<qint64>> found;
    const QStringList all(senders.begin(), senders.end());
    for (qsizetype from = 0; from < all.size(); from += chunk) {
        const int n = int(std::min<qsizetype>(chunk, all.size() - from));
        Query q(db, QStringLiteral("select rachunek, idstudenta from RachunkiNadawcow where rachunek in (") + Dialect::inList(QStringLiteral("v"), n)
                        + QStringLiteral(")"));
        for (int i = 0; i < n; ++i)
            q.bind(QStringLiteral("v") + QString::number(i), all[from + i]);
        q.exec();
        while (q.next())
            found[q.text(QStringLiteral("rachunek"))] << q.toInt64(QStringLiteral("idstudenta"));
    }
    return found;
}
}

QString senderAccountOf(const QString& wiersz1)
{
    // Matches only when the first 26 characters are all digits; a shorter text, or any letter or
    // space among them, gives an empty string.
    static const QRegularExpression account(QStringLiteral("^[0-9]{26}$"));
    const QString head = wiersz1.left(26);
    return account.match(head).hasMatch() ? head : QString();
}

void recordSenderAccount(Database& db, const TADane& line)
{
    const QString sender = senderAccountOf(line.wiersz1);
    // Nothing is stored for a line without a sender account, for one with no positive student id,
    // or when the dialect doesn't own the schema.
    if (sender.isEmpty() || line.idstudenta <= 0 || !db.dialect().ownsSchema())
        return;
    // A pair already recorded is not inserted again, so each account and student pair is stored
    // once however often it is posted.
    if (db.scalar(QStringLiteral("select count(*) from RachunkiNadawcow where rachunek= :r and idstudenta= :s"),
                  {{QStringLiteral("r"), sender}, {QStringLiteral("s"), line.idstudenta}})
            .toLongLong()
        > 0)
        return;
    db.exec(QStringLiteral("insert into RachunkiNadawcow (rachunek, idstudenta, dodano) values (:r, :s, :d)"),
            {{QStringLiteral("r"), sender}, {QStringLiteral("s"), line.idstudenta}, {QStringLiteral("d"), Clock::today()}});
}

void suggestStudents(Database& db, QList<TADane>& lines, QSet<qint64>& taken, const QDate& from, const QDate& to)
{
    QList<int> open;
    QList<Hints> hints;
    QSet<QString> albums, senders;
    QList<SenderNames> pairs;
    for (int i = 0; i < lines.size(); ++i) {
        const TADane& line = lines[i];
        // A line is open only when it has no error, no student and was not entered earlier. open
        // holds each such line's index into lines, and hints[k] belongs to open[k].
        if (!line.blad.isEmpty() || line.idstudenta != 0 || line.wprowadzona)
            continue;
        open << i;
        hints << hintsOf(line);
        for (const QString& a : hints.last().labelled + hints.last().bare)
            albums << a;
        if (!hints.last().sender.isEmpty())
            senders << hints.last().sender;
        pairs += hints.last().pairs;
    }
    if (open.isEmpty())
        return;

    StatementStudents students(db);
    students.loadAlbums(albums);
    students.loadNames(pairs);
    QHash<QString, QSet<qint64>> bySender;
    // Sender history is read only where the dialect owns the schema, the same condition under
    // which recordSenderAccount writes it.
    if (db.dialect().ownsSchema())
        bySender = studentsOfSenders(db, senders);
    QSet<qint64> senderStudents;
    for (const QSet<qint64>& ids : bySender)
        senderStudents += ids;
    // Students found by a sender account or by a unique name pair are then loaded by id, because
    // loadNames keeps only a count and the lowest id, not the record.
    for (const SenderNames& p : pairs)
        for (const auto& [imie, nazwisko] : {std::pair(p.first, p.second), std::pair(p.second, p.first)})
            if (const std::optional<qint64> id = students.withNames(imie, nazwisko))
                senderStudents << *id;
    students.loadIds(senderStudents);

    // Each line's candidates with the reason that found them first.
    QList<QList<std::pair<qint64, QString>>> candidates(open.size());
    QSet<qint64> suggested;
    for (int k = 0; k < open.size(); ++k) {
        const TADane& line = lines[open[k]];
        const Hints& h = hints[k];
        QList<std::pair<qint64, QString>>& c = candidates[k];
        auto add = [&](qint64 id, const QString& reason) {
            // byId leaves out students that weren't loaded and records with an external id. A
            // student already listed keeps the reason that found it first.
            const StatementStudent* s = students.byId(id);
            if (!s)
                return; // another system's record, or none
            for (const auto& [known, why] : c)
                if (known == id)
                    return;
            c << std::pair(id, reason);
        };
        const QSet<QString> lineWords = wordsOf(line.wiersz1 + QLatin1Char(' ') + line.wiersz2);
        for (const QString& album : h.labelled) {
            // For example, if a labelled number is shared by two records whose surnames are Nowak
            // and Lis, only the one whose upper-cased surname is among the line's words stays; if
            // neither surname appears, the album adds nobody.
            QList<qint64> ids = students.withAlbum(album);
            // One album number shared (told apart by the extra digit): the surname decides.
            if (ids.size() > 1)
                ids.removeIf([&](qint64 id) { return !lineWords.contains(students.byId(id) ? students.byId(id)->nazwisko.toUpper() : QString()); });
            for (qint64 id : ids)
                add(id, reasonAlbumInTitle);
        }
        // Bare numbers are weaker evidence, so each record also needs a non-empty surname found in
        // the line, even when the album number is unique.
        for (const QString& album : h.bare)
            for (qint64 id : students.withAlbum(album))
                if (const StatementStudent* s = students.byId(id); s && !s->nazwisko.isEmpty() && lineWords.contains(s->nazwisko.toUpper()))
                    add(id, reasonAlbumInTitle);
        // Every student recorded for this sender account becomes a candidate, so two recorded
        // students leave the line with no suggestion.
        for (qint64 id : bySender.value(h.sender))
            add(id, reasonKnownSender);
        // Names several students bear point at nobody in particular.
        bool namesShared = false;
        for (const SenderNames& p : h.pairs)
            for (const auto& [imie, nazwisko] : {std::pair(p.first, p.second), std::pair(p.second, p.first)}) {
                bool shared = false;
                if (const std::optional<qint64> id = students.withNames(imie, nazwisko, &shared))
                    add(*id, reasonSenderNames);
                namesShared = namesShared || shared;
            }
        // If any order of any pair is borne by several students, all candidates are dropped,
        // including those found by album or sender.
        if (namesShared)
            c.clear();
        // Only lines left with exactly one candidate have their student's ledger loaded.
        if (c.size() == 1)
            suggested << c.first().first;
    }

    QHash<qint64, StatementLedger> ledgers = loadStatementLedgers(db, suggested, from, to);
    for (int k = 0; k < open.size(); ++k) {
        if (candidates[k].size() != 1)
            continue;
        TADane& line = lines[open[k]];
        const auto& [id, reason] = candidates[k].first();
        const StatementStudent* s = students.byId(id);
        TADane::Suggestion sug;
        sug.student = id;
        sug.name = s->imie + QLatin1Char(' ') + s->nazwisko;
        sug.album = s->numerAlbumu;
        sug.reason = reason;
        const StatementLedger& ledger = ledgers[id];
        // Charges are pre-assigned only when they take the amount exactly as
        // they stand: a split or a title written for a mere suggestion
        // would change the ledger before anyone accepted it, and a transfer
        // the student already has may be this one entered by hand.
        const ChargeProposal p = proposeCharges(ledger.charges, taken, line.kwota);
        Money sum;
        for (int c : p.chosen)
            sum += ledger.charges[c].kwota;
        // Charges are kept only when all of these hold: some are chosen, nothing is left over,
        // none needs a title, their sum equals the line amount, and the ledger has no transfer of
        // the same date and amount. Otherwise the suggestion carries the student alone. Chosen
        // charges join taken at once, so a later line in this loop can't be offered them.
        if (!p.chosen.isEmpty() && !p.remainder && p.untitled.isEmpty() && sum == line.kwota && ledger.equalTransfers(line.data, line.kwota) == 0) {
            QStringList titles;
            for (int c : p.chosen) {
                sug.charges << ledger.charges[c].id;
                taken << ledger.charges[c].id;
                titles << ledger.charges[c].zaco;
            }
            sug.zaco = titles.join(QStringLiteral("; "));
        }
        // The suggestion is stored even without charges, and the entry text is rebuilt from it.
        line.sugestia = sug;
        line.wpis = suggestedEntry(line);
    }
}

bool acceptSuggestion(TADane& line)
{
    // A suggestion without charges can't be accepted, and a line that already has a student is
    // left unchanged.
    if (!line.sugestia || line.sugestia->charges.isEmpty() || line.idstudenta != 0)
        return false;
    const TADane::Suggestion& s = *line.sugestia;
    line.idstudenta = s.student;
    line.dokogo = s.name;
    line.album = s.album;
    line.ido = s.charges;
    line.zaco = s.zaco;
    // The entry is rebuilt with prefixProposed, so its text differs from an entry the rules
    // assigned.
    line.niezgodna = false;
    line.wpis = foundEntry(line, prefixProposed);
    return true;
}
