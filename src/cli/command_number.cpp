/*
 * Handles document numbering for one document kind chosen by --kind. next proposes the next number
 * for a date, check tests a given number against a date and optional student, audit reports gaps,
 * repeats and non-positive numbers in a year, and renumber rewrites a series from a date onward.
 * The options and the kind are validated before the verb is matched, so every verb needs a valid
 * --kind, even one that turns out unknown. Results go to out() as text or, with --json, as compact
 * JSON; a rejected number, an inconsistent audit or a refused renumbering exits with 1.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/invoicing/numbering.h"
#include "core/invoicing/series_maintenance.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage =
    "Użycie: number next --kind F|N|U|K|NK --date RRRR-MM-DD\n"
    "       number check --kind F|N|U|K|NK --date RRRR-MM-DD --number N [--student ID]\n"
    "       number audit --kind F|N|U|K|NK --year ROK\n"
    "       number renumber --kind F|N|U|K|NK --from RRRR-MM-DD [--first N]\n";

// An absent or empty option gives an invalid date and therefore nullopt; only a full ISO date such
// as "2024-05-31" passes.
std::optional<QDate> dateOption(const CliOptions& o, const QString& name)
{
    const QDate d = QDate::fromString(o.value(name), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// In JSON mode every field, including the consistent() verdict, goes into one compact object. In
// text mode the lines for missing and repeated numbers are always printed, even when empty, while
// the line for numbers below 1 appears only when there are some.
void printAudit(const SeriesAudit& a, bool json)
{
    if (json) {
        QJsonArray missing, repeated, notPositive;
        for (int n : a.missing)
            missing.append(n);
        for (int n : a.notPositive)
            notPositive.append(n);
        for (const QString& r : a.repeated)
            repeated.append(r);
        out() << QJsonDocument(QJsonObject{{QStringLiteral("highest"), a.highest}, {QStringLiteral("missing"), missing},
                                           {QStringLiteral("repeated"), repeated}, {QStringLiteral("notPositive"), notPositive},
                                           {QStringLiteral("consistent"), a.consistent()}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
        return;
    }
    out() << "Największy numer: " << a.highest << "\n";
    QStringList missing;
    for (int n : a.missing)
        missing << QString::number(n);
    out() << "Brakujące numery: " << missing.join(QStringLiteral(", ")) << "\n";
    out() << "Numery powtarzajace się: " << a.repeated.join(QStringLiteral(", ")) << "\n";
    if (!a.notPositive.isEmpty()) {
        QStringList wrong;
        for (int n : a.notPositive)
            wrong << QString::number(n);
        out() << "Numery mniejsze od 1: " << wrong.join(QStringLiteral(", ")) << "\n";
    }
}
}

// number next|check|audit|renumber: the numbering of documents as the
// dialogs and the diagnostics page use it.
int commandNumber(CliContext& context)
{
    const auto o = CliOptions::parse(context.args, {QStringLiteral("kind"), QStringLiteral("date"), QStringLiteral("number"),
                                                    QStringLiteral("student"), QStringLiteral("year"), QStringLiteral("from"),
                                                    QStringLiteral("first")});
    // Exactly one positional word, the verb, is allowed; everything else must be given as options.
    if (!o || o->words.size() != 1)
        return usageError(usage);
    const QString verb = o->words.first();
    const auto kind = kindFromMark(o->value(QStringLiteral("kind")));
    // The has() test makes --kind mandatory whatever kindFromMark would make of an empty value.
    if (!o->has(QStringLiteral("kind")) || !kind)
        return usageError(usage, QStringLiteral("Nieznany rodzaj dokumentu: ") + o->value(QStringLiteral("kind")));

    if (verb == QLatin1String("next") || verb == QLatin1String("check")) {
        const auto date = dateOption(*o, QStringLiteral("date"));
        if (!date)
            return usageError(usage, QStringLiteral("Nieprawidłowa data: ") + o->value(QStringLiteral("date")));
        auto db = context.openDatabase();
        DocumentNumbering numbering(*db, QStringLiteral("solvarenta-cli"));
        if (verb == QLatin1String("next")) {
            // An empty proposal signals failure; the details go to the error log rather than to
            // this output.
            const QString proposal = numbering.NumerOdDaty(*date, *kind);
            if (proposal.isEmpty()) {
                err() << "Nie można ustalić następnego numeru (szczegóły w errorLog).\n";
                return 1;
            }
            if (context.json)
                out() << QJsonDocument(QJsonObject{{QStringLiteral("number"), proposal.toInt()}}).toJson(QJsonDocument::Compact) << "\n";
            else
                out() << proposal << "\n";
            return 0;
        }
        const auto number = parseDocumentNumber(o->value(QStringLiteral("number")));
        if (!number)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer dokumentu: \"%1\"").arg(o->value(QStringLiteral("number"))));
        // Without --student the value stays 0, and SprawdzNumer is told through student == 0 that
        // no student is involved.
        qint64 student = 0;
        if (o->has(QStringLiteral("student"))) {
            const auto key = parseKey(o->value(QStringLiteral("student")));
            if (!key)
                return usageError(usage, QStringLiteral("Nieprawidłowy numer studenta: ") + o->value(QStringLiteral("student")));
            student = *key;
        }
        // A non-empty return is a warning about the number and makes the command exit with 1; an
        // empty string means the number is accepted and "OK" is printed.
        const QString warning = numbering.SprawdzNumer(*number, *kind, *date, student == 0, student);
        if (!warning.isEmpty()) {
            err() << warning << "\n";
            return 1;
        }
        out() << "OK\n";
        return 0;
    }
    if (verb == QLatin1String("audit")) {
        bool ok = false;
        const int year = o->value(QStringLiteral("year")).toInt(&ok);
        if (!ok || year < 1900 || year > 2999)
            return usageError(usage, QStringLiteral("Nieprawidłowy rok: ") + o->value(QStringLiteral("year")));
        auto db = context.openDatabase();
        const SeriesAudit audit = auditSeries(*db, *kind, year);
        // The report is printed before the verdict, so an inconsistent series shows its details
        // and then exits with 1.
        printAudit(audit, context.json);
        if (!audit.consistent()) {
            err() << "Brak spójnosci danych.\n";
            return 1;
        }
        // The closing sentence is text-only, so JSON output stays one object.
        if (!context.json)
            out() << "Numery dokumentów są spójne.\n";
        return 0;
    }
    if (verb == QLatin1String("renumber")) {
        const auto from = dateOption(*o, QStringLiteral("from"));
        if (!from)
            return usageError(usage, QStringLiteral("Nieprawidłowa data: ") + o->value(QStringLiteral("from")));
        // Without --first the series restarts at 1; when --first is given it goes through the same
        // parser as document numbers.
        int first = 1;
        if (o->has(QStringLiteral("first"))) {
            const auto n = parseDocumentNumber(o->value(QStringLiteral("first")));
            if (!n)
                return usageError(usage, QStringLiteral("Nieprawidłowy numer dokumentu: \"%1\"").arg(o->value(QStringLiteral("first"))));
            first = *n;
        }
        auto db = context.openDatabase();
        int count = 0;
        // NumberRefused is the only exception caught here. Its message goes to err() with exit 1,
        // and no count is printed.
        try {
            count = renumberSeries(*db, *kind, *from, first);
        } catch (const NumberRefused& refused) {
            err() << refused.message() << "\n";
            return 1;
        }
        out() << "Numerowanie zakończone. Dokumentów: " << count << "\n";
        return 0;
    }
    return usageError(usage, QStringLiteral("Nieznane polecenie number ") + verb);
}
