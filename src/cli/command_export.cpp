/*
 * Runs the accounting export of a period's payments and lists the articles known to the database.
 * commandExport strips --dry-run and requires the accounting word with --from and --to, plus --out
 * unless it is a dry run. It then hands everything to writeAccountingExport and reports the result
 * as one JSON object or as text lines. Warnings and any failure always go to stderr, and a failure
 * makes the exit code 1.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/documents/accounting_export.h"
#include "core/documents/articles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const exportUsage = "Użycie: export accounting --from RRRR-MM-DD --to RRRR-MM-DD --out PLIK.xml [--dry-run] [--json]\n"
                                "  Wpłaty okresu jako faktury sprzedaży w pliku systemu księgowego (szablon xml1.dat w katalogu programu).\n"
                                "  Wpłaty bez faktury, w obcej walucie lub z obciążeniami niezgodnymi z kwotą są pomijane i wymieniane.\n"
                                "  Kod 1 i brak pliku, gdy nie można wyeksportować żadnej wpłaty lub zapis się nie udał.\n";
const char* const articlesUsage = "Użycie: articles list [--json]\n";

QDate dateOption(const CliOptions& o, const QString& name)
{
    // An absent or malformed option gives an invalid QDate, which the caller turns into a usage
    // error.
    return QDate::fromString(o.value(name), Qt::ISODate);
}
}

int commandExport(CliContext& context)
{
    QStringList args = context.args;
    const bool dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
    const auto o = CliOptions::parse(args, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("out")});
    // In a dry run --out may be omitted, and writeAccountingExport then receives an empty path.
    if (!o || o->words != QStringList{QStringLiteral("accounting")} || !o->has(QStringLiteral("from")) || !o->has(QStringLiteral("to"))
        || (!dryRun && !o->has(QStringLiteral("out"))))
        return usageError(exportUsage);
    const QDate from = dateOption(*o, QStringLiteral("from")), to = dateOption(*o, QStringLiteral("to"));
    if (!from.isValid() || !to.isValid())
        return usageError(exportUsage, QStringLiteral("Nieprawidłowa data okresu (oczekiwano RRRR-MM-DD)."));

    auto db = context.openDatabase();
    // Both the path and the dry-run flag are passed on; writeAccountingExport decides what, if
    // anything, is written.
    const AccountingExport e = writeAccountingExport(*db, from, to, o->value(QStringLiteral("out")), dryRun);
    if (context.json) {
        QJsonArray left, warnings, added;
        for (const LeftOutPayment& l : e.leftOut)
            left.append(QJsonObject{{QStringLiteral("idw"), l.idw}, {QStringLiteral("album"), l.numerAlbumu}, {QStringLiteral("powod"), l.reason}});
        for (const QString& w : e.warnings)
            warnings.append(w);
        for (const QString& a : e.articlesAdded)
            added.append(a);
        QJsonObject result{{QStringLiteral("wyeksportowano"), e.exported},
                           {QStringLiteral("suma"), e.total.toDecimalString(2)},
                           {QStringLiteral("pominiete"), left},
                           {QStringLiteral("artykuly"), added},
                           {QStringLiteral("ostrzezenia"), warnings},
                           {QStringLiteral("plik"), e.file}};
        // The blad field appears only on failure, so the partial counts are still reported
        // alongside it.
        if (!e.failure.isEmpty())
            result.insert(QStringLiteral("blad"), e.failure);
        out() << QJsonDocument(result).toJson(QJsonDocument::Compact) << "\n";
    } else {
        // On failure, text mode skips the summary line but still lists skipped payments and
        // articles. The failure text then follows on stderr.
        if (e.failure.isEmpty())
            out() << (dryRun ? "Do eksportu: " : "Wyeksportowano: ") << e.exported << " wpłat, suma " << e.total.toDecimalString(2)
                  << (e.file.isEmpty() ? QString() : QStringLiteral(", plik ") + e.file) << "\n";
        for (const LeftOutPayment& l : e.leftOut)
            out() << "Pominięto wpłatę " << l.idw << " (album " << l.numerAlbumu << "): " << l.reason << "\n";
        for (const QString& a : e.articlesAdded)
            out() << (dryRun ? "Nowy artykuł (zostałby dodany): " : "Dodano artykuł: ") << a << "\n";
    }
    // Warnings go to stderr in both modes, so JSON on stdout stays a single line.
    for (const QString& w : e.warnings)
        err() << "Uwaga: " << w << "\n";
    if (!e.failure.isEmpty()) {
        err() << e.failure << "\n";
        return 1;
    }
    return 0;
}

int commandArticles(CliContext& context)
{
    // No valued options are declared, so only the single word list passes.
    const auto o = CliOptions::parse(context.args, {});
    if (!o || o->words != QStringList{QStringLiteral("list")})
        return usageError(articlesUsage);
    auto db = context.openDatabase();
    for (const Article& a : listArticles(*db)) {
        if (context.json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("ida"), a.ida}, {QStringLiteral("opis"), a.opis}, {QStringLiteral("indeks"), a.indeks}})
                         .toJson(QJsonDocument::Compact)
                  << "\n";
        else
            out() << a.ida << "\t" << a.opis << "\t" << a.indeks << "\n";
    }
    return 0;
}

namespace {
[[maybe_unused]] const bool exportRegistered = registerCommandUsage("export", exportUsage);
[[maybe_unused]] const bool articlesRegistered = registerCommandUsage("articles", articlesUsage);
}
