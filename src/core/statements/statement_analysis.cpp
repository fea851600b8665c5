/*
 * Turns a bank statement file into proposed postings: the file is decoded and parsed, then each
 * transfer is matched to a student and to the charges it settles. `Wczytaj` checks and reads the
 * file, then hands the decoded text to `analyse`. `analyse` first walks every record once,
 * building the lines and their reference keys. It then loads the students of the whole file in
 * batches, matches each line, and marks lines an earlier posting already recorded. Next it
 * proposes charges line by line, writes the title changes and splits (unless on a trial run),
 * numbers the invoices per year and gathers the warnings. Any database failure inside this stage
 * ends the load as `Failed`.
 */
#include "core/statements/statement_analysis.h"

#include "core/data/database.h"
#include "core/data/db_failure.h"
#include "core/data/error_log.h"
#include "core/invoicing/numbering.h"
#include "core/statements/charge_proposal.h"
#include "core/statements/payer_reference.h"
#include "core/statements/posted_lines.h"
#include "core/statements/statement_file.h"
#include "core/statements/statement_ledger.h"
#include "core/statements/statement_students.h"
#include "core/statements/statement_suggestions.h"
#include "core/util/clock.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace {
// What a line's reference leads to before the students are read.
struct LineKey {
    // The payer reference read from the two text rows; its account and `kadd` steer the student
    // lookups.
    PayerReference ref;
    qint64 album = 0;
    // Set when the reference carries no album token; the student is then sought by the sender's
    // names in `names`.
    bool nameRule = false;
    SenderNames names;
};

// Goes through `albumNumberOf`, so an id is only what that yields above zero; 0 or less gives
// none.
std::optional<qint64> positiveInteger(const QString& text)
{
    const qint64 v = albumNumberOf(text);
    if (v > 0)
        return v;
    return std::nullopt;
}

// Lookup order: the payer account, then the album number (flag true before false), then the
// internal id, then the external id. The first hit wins.
const StatementStudent* findStudent(const StatementStudents& students, const LineKey& key, const QString& reference)
{
    if (!key.ref.account.isEmpty())
        if (const auto* s = students.byAccount(key.ref.account))
            return s;
    // With nothing recognised the album number is 0: no lookup by it, or a
    // record with an empty album number would be taken for the payer.
    if (key.album > 0) {
        const QString album = QString::number(key.album);
        if (const auto* s = students.byAlbum(key.ref.kadd, album, true))
            return s;
        if (const auto* s = students.byAlbum(key.ref.kadd, album, false))
            return s;
    }
    // A reference of zeros ("00") is no id either: every record without an
    // external id would have it.
    const auto id = positiveInteger(reference);
    if (!id)
        return nullptr;
    if (const auto* s = students.byId(*id))
        return s;
    // Tried only after the internal id misses, so an internal id shadows an equal external one.
    return students.byExternalId(*id);
}

// The ids the splits were written with in place of the provisional ones; a
// line whose split could not be written (its charge changed meanwhile), or
// that took the remainder of such a split, proposes nothing.
void settleSplits(StatementLoad& load, const QHash<qint64, qint64>& written)
{
    // Provisional ids are negative (-1, -2, …); an id missing from `written` comes back as 0 and
    // marks the line failed.
    for (TADane& line : load.lines) {
        bool failed = false;
        for (qint64& id : line.ido) {
            if (id > 0)
                continue;
            id = written.value(id);
            failed = failed || id == 0;
        }
        if (line.split) {
            // A charge is negative only when this split cut the provisional rest of an earlier
            // split in the same file.
            if (line.split->charge < 0)
                line.split->charge = written.value(line.split->charge);
            // The new charge's id is always provisional, so it is always mapped.
            line.split->newCharge = written.value(line.split->newCharge);
            failed = failed || line.split->charge == 0 || line.split->newCharge == 0;
        }
        if (!failed)
            continue;
        load.warnings << QStringLiteral("Obciążenie studenta %1 zmieniło się w trakcie analizy; dla wpłaty %2 zł nie zaproponowano obciążeń.")
                             .arg(line.dokogo, line.kwotaTekst);
        // The whole proposal is dropped, not just the failed split, so the line goes out with no
        // charges.
        line.ido.clear();
        line.split.reset();
        line.zaco = nieprzypisano;
        line.wpis = foundEntry(line, prefixNoCharges);
    }
}

// Titles follow the order of `chosen`; an empty title shows as `defaultChargeTitle`.
QString joinedTitles(const QList<ProposalCharge>& charges, const QList<int>& chosen)
{
    QStringList titles;
    for (int i : chosen)
        titles << (charges[i].zaco.isEmpty() ? defaultChargeTitle : charges[i].zaco);
    return titles.join(QStringLiteral("; "));
}
}

StatementAnalysis::StatementAnalysis(Database& db, QString who) : db_(db), who_(std::move(who)) {}

// Existence is tested before opening, so a missing file reports `NoFile` while a directory or
// unopenable file reports `Unreadable`.
StatementLoad StatementAnalysis::Wczytaj(const QString& path, const Options& options)
{
    StatementLoad load;
    if (!QFileInfo::exists(path)) {
        load.outcome = StatementLoad::Outcome::NoFile;
        load.message = QStringLiteral("Nie ma pliku %1").arg(path);
        return load;
    }
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        load.outcome = StatementLoad::Outcome::Unreadable;
        load.message = QStringLiteral("Nie można odczytać pliku %1: %2").arg(path, file.errorString());
        return load;
    }
    const StatementText text = decodeStatementFile(file.readAll());
    // `readAll` reports no failure itself; the device error is checked after it.
    if (file.error() != QFileDevice::NoError) {
        load.outcome = StatementLoad::Outcome::Unreadable;
        load.message = QStringLiteral("Nie można odczytać pliku %1: %2").arg(path, file.errorString());
        return load;
    }
    load = analyse(text.text, options);
    if (text.windows1250) {
        load.windows1250 = true;
        // Prepended so the encoding notice precedes every warning the analysis added.
        load.warnings.prepend(QStringLiteral("Plik wyciągu nie jest zapisany w UTF-8; odczytano go jako Windows-1250."));
    }
    return load;
}

StatementLoad StatementAnalysis::analyse(const QString& text, const Options& options)
{
    StatementLoad load;
    StatementRecords records = readStatementRecords(text, options.format);
    // A reader that refuses the text gives its own reason as the message.
    if (!records.refusal.isEmpty()) {
        load.outcome = StatementLoad::Outcome::Unreadable;
        load.message = records.refusal;
        return load;
    }
    load.warnings = records.warnings;
    const QStringList& transfers = records.raw;
    QStringList references;
    QHash<QString, int> referenceLine;
    QStringList repeated;
    if (transfers.isEmpty()) {
        load.outcome = StatementLoad::Outcome::NoTransfers;
        load.message = noTransfers;
        return load;
    }

    // Every line read first, so the students of the whole file are read
    // together rather than line by line.
    QList<LineKey> keys;
    QSet<QString> accounts, albums;
    QList<SenderNames> names;
    QSet<QString> namePairs;
    // `earliest` starts at today, so a file whose dates all lie after today still ranges from
    // today; `latest` takes the first valid date, then the maximum.
    QDate earliest = Clock::today();
    QDate latest;
    int unreadable = 0;
    for (TransferLine& t : records.lines) {
        // One transfer, one reference: a repeat would be posted twice or
        // taken for the first when posted again.
        const bool repeat = t.valid() && referenceLine.contains(t.reference);
        if (t.valid() && !t.reference.isEmpty()) {
            const int first = referenceLine.value(t.reference, -1);
            if (first >= 0) {
                // Setting `reason` makes the line invalid from here on. It gets an empty
                // reference, no key and no value, and `repeat` keeps it out of the unreadable
                // count.
                t.reason = QStringLiteral("numer referencyjny %1 powtarza się (wiersz %2)").arg(t.reference).arg(first + 1);
                // Rows are counted from 1: the first holder at `first + 1`, this one at the
                // current size plus 1, since it is not yet appended.
                repeated << QStringLiteral("%1 (wiersze %2 i %3)").arg(t.reference).arg(first + 1).arg(load.lines.size() + 1);
            } else {
                referenceLine.insert(t.reference, int(load.lines.size()));
            }
        }
        references << (t.valid() ? t.reference : QString());
        TADane line;
        line.wiersz1 = t.wiersz1;
        line.wiersz2 = t.wiersz2;
        line.kwota = t.amount;
        line.Data = t.dateText;
        line.data = t.date;
        line.kwotaTekst = t.amountText;
        line.blad = t.reason;
        LineKey key;
        if (t.valid()) {
            // The statement date is the first valid line's date in file order, not the earliest.
            if (!load.dataWyciagu.isValid())
                load.dataWyciagu = t.date;
            earliest = std::min(earliest, t.date);
            latest = latest.isValid() ? std::max(latest, t.date) : t.date;
            key.ref = payerReference(t.wiersz1, t.wiersz2, options.newLayout);
            key.album = albumNumberOf(key.ref.reference);
            line.reference = key.ref.reference;
            line.kadd = key.ref.kadd;
            if (!key.ref.account.isEmpty())
                accounts << key.ref.account;
            if (key.album > 0)
                albums << QString::number(key.album);
            // Without an album token the reference becomes "0". The line is then found only if the
            // name lookup below replaces it with a student id.
            if (!albumToken(key.ref.reference)) {
                line.reference = QStringLiteral("0");
                key.nameRule = true;
                key.names = senderNames(t.wiersz1);
                const QString pair = key.names.first + QLatin1Char('\n') + key.names.second;
                // Only pairs with both names present are loaded, each once; the newline joins the
                // pair into one key.
                if (!key.names.first.isEmpty() && !key.names.second.isEmpty() && !namePairs.contains(pair)) {
                    namePairs << pair;
                    names << key.names;
                }
            }
            // Only lines read whole count towards the statement's value.
            load.wartosc += t.amount;
        } else if (!repeat) {
            ++unreadable;
        }
        load.lines << line;
        keys << key;
    }
    // Runs after the walk because `references` must hold one entry per line, in the order of
    // `load.lines`.
    identifyLines(load.lines, transfers, references);
    // No valid line at all: the load stops before the database is touched.
    if (!load.dataWyciagu.isValid()) {
        load.outcome = StatementLoad::Outcome::NoTransfers;
        load.message = QStringLiteral("Na wyciągu nie ma wpłat, które można odczytać");
        return load;
    }

    try {
        DocumentNumbering numbering(db_, who_);
        load.kolejnaFaktura = numbering.NumerOdDaty(load.dataWyciagu, DocumentKind::Invoice);
        // On a trial run no register row is written and `wyciag` stays 0.
        if (!options.dryRun)
            load.wyciag = statementRegisterRow(db_, load.dataWyciagu, text);

        StatementStudents students(db_);
        students.loadAccounts(accounts);
        students.loadAlbums(albums);
        students.loadNames(names);
        QSet<qint64> ids;
        for (int i = 0; i < load.lines.size(); ++i) {
            if (!keys[i].nameRule)
                continue;
            // A found student's id is written into `reference`, so the id lookups below treat it
            // like any numeric reference.
            if (const auto id = students.byNames(keys[i].names))
                load.lines[i].reference = QString::number(*id);
        }
        // Ids are read only for lines their account or album number did not settle.
        for (int i = 0; i < load.lines.size(); ++i) {
            const auto id = positiveInteger(load.lines[i].reference);
            if (id && !findStudent(students, keys[i], QString()))
                ids << *id;
        }
        // Both loads take the same set, because `findStudent` tries the internal id before the
        // external one.
        students.loadIds(ids);
        students.loadExternalIds(ids);

        QSet<qint64> matched;
        for (int i = 0; i < load.lines.size(); ++i) {
            TADane& line = load.lines[i];
            // Lines with an error keep `idstudenta` 0 and are later shown as not found.
            if (!line.blad.isEmpty())
                continue;
            if (const StatementStudent* s = findStudent(students, keys[i], line.reference)) {
                line.idstudenta = s->id;
                line.dokogo = s->imie + QLatin1Char(' ') + s->nazwisko;
                line.album = s->numerAlbumu;
                matched << s->id;
            }
        }

        // Ledgers cover only matched students and the file's date range.
        QHash<qint64, StatementLedger> ledgers = loadStatementLedgers(db_, matched, earliest, latest);
        markEnteredLines(load.lines, loadPostedMarks(db_, earliest, latest), ledgers);
        QSet<qint64> taken;
        StatementChargeWrites writes;
        qint64 provisional = 0;
        bool alreadyEntered = false;
        int differ = 0;
        for (int i = 0; i < load.lines.size(); ++i) {
            TADane& line = load.lines[i];
            if (line.wprowadzona && line.idstudenta > 0) {
                line.wpis = foundEntry(line, QString()); // the window marks posted lines
            } else if (line.idstudenta <= 0) {
                line.wpis = notFoundEntry(line);
            } else {
                // `operator[]` creates an empty ledger for a student the load returned none for.
                StatementLedger& ledger = ledgers[line.idstudenta];
                if (ledger.zterminem)
                    load.warnings << QStringLiteral("Na wyciagu jest wpłata studenta ") + line.dokogo
                                         + QStringLiteral(", który miał wcześniej wystawioną fakturę z terminem płatności.");
                if (line.juzWprowadzona) {
                    alreadyEntered = true;
                    line.wpis = foundEntry(line, prefixAlreadyEntered);
                } else {
                    QList<ProposalCharge>& charges = ledger.charges;
                    // `taken` carries the charges earlier lines of the file chose, so it persists
                    // across lines.
                    const ChargeProposal p = proposeCharges(charges, taken, line.kwota);
                    for (int u : p.untitled) {
                        // Only charges already in the database get their title written; a
                        // provisional rest is retitled in memory only.
                        if (charges[u].id > 0)
                            writes.untitled << charges[u].id;
                        charges[u].zaco = defaultChargeTitle;
                    }
                    if (p.remainder) {
                        // The new charge gets its id when the splits are written after the walk.
                        const int last = p.chosen.last();
                        // Pre-decrement: the first split takes -1, the next -2, matching the keys
                        // `settleSplits` looks up.
                        writes.splits << StatementChargeWrites::Split{line.idstudenta, charges[last], *p.remainder, --provisional};
                        line.split = TADane::Split{charges[last].id, charges[last].kwota, charges[last].kwota - *p.remainder, provisional, *p.remainder};
                        ProposalCharge rest = charges[last];
                        rest.id = provisional;
                        rest.kwota = *p.remainder;
                        if (rest.zaco.isEmpty())
                            rest.zaco = defaultChargeTitle;
                        // Example: a chosen charge of 500 with remainder 200 is cut to 300. A new
                        // charge of 200 with the provisional id is inserted right after it, where
                        // a later line of the same student can choose it.
                        charges[last].kwota = line.split->to;
                        charges.insert(last + 1, rest);
                    }
                    Money chosen;
                    for (int c : p.chosen) {
                        line.ido << charges[c].id;
                        taken << charges[c].id;
                        // Summed after the cut, so a split charge counts with its reduced amount.
                        chosen += charges[c].kwota;
                    }
                    if (!p.chosen.isEmpty())
                        line.zaco = joinedTitles(charges, p.chosen);
                    // A line is `niezgodna` when charges were chosen but their sum differs from
                    // the transfer amount.
                    line.niezgodna = !p.chosen.isEmpty() && chosen != line.kwota;
                    differ += line.niezgodna;
                    line.wpis = foundEntry(line, p.chosen.isEmpty() ? prefixNoCharges : line.niezgodna ? prefixChargesDiffer(chosen) : prefixProposed);
                }
            }
            // Reported after every line, posted and unmatched ones included.
            if (options.progress)
                options.progress(i + 1, int(load.lines.size()));
        }
        suggestStudents(db_, load.lines, taken, earliest, latest);
        if (!options.dryRun)
            settleSplits(load, writeStatementCharges(db_, writes));
        else
            for (TADane& line : load.lines)
                if (line.split)
                    line.split->newCharge = 0;

        // Each line's number in its own year's series, as the posting will take them.
        QMap<int, int> next;
        for (TADane& line : load.lines) {
            // Lines without charges, or whose charges do not sum to the amount, get no number.
            if (line.ido.isEmpty() || line.niezgodna)
                continue;
            const int year = line.data.year();
            if (!next.contains(year))
                next[year] = numbering.NumerOdDaty(line.data, DocumentKind::Invoice).toInt();
            line.numer = next[year]++;
        }

        if (alreadyEntered)
            load.warnings << QStringLiteral("Niektóre wpłaty z wyciągu są już w systemie (ten sam student, data i kwota przelewu) - "
                                            "czy wyciąg nie został już wprowadzony? Nie przypisano ich do obciążeń.");
        if (differ > 0)
            load.warnings << QStringLiteral("Obciążenia zaproponowane dla wpłat (%1) nie sumują się do ich kwot; takich wpłat nie można wprowadzić "
                                            "bez przypisania (Zmień) albo wysłania do poczekalni.")
                                 .arg(differ);
        if (!repeated.isEmpty())
            load.warnings << QStringLiteral("Numer referencyjny powtarza się w pliku: %1. Powtórzonych wierszy nie wprowadzono.")
                                 .arg(repeated.join(QStringLiteral(", ")));
        if (unreadable > 0)
            load.warnings << QStringLiteral("Wierszy wyciągu, których nie można odczytać: %1.").arg(unreadable);
        // Compared with the newest payment date recorded in the year of the file's earliest date.
        const QDate newest = numbering.newestPaymentDate(earliest.year());
        if (newest.isValid() && newest > earliest)
            load.warnings << QStringLiteral("W pliku jest przynajmniej jedna wpłata, której data jest wcześniejsza od najstarszej wpłaty w systemie (")
                                 + newest.toString(Qt::ISODate) + QStringLiteral(")\rSpowoduje to problemy z numeracją faktur.");
        if (!options.dryRun)
            setStatementValue(db_, load.wyciag, load.wartosc);
    } catch (const DbError& e) {
        SaveErrorLog(db_, e.fullText(), QStringLiteral("DbError"), who_);
        load.outcome = StatementLoad::Outcome::Failed;
        load.message = QStringLiteral("Analiza wyciągu nie powiodła się: ") + failureCause(db_, e);
    }
    return load;
}
