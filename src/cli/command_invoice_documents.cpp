/*
 * Holds three commands that share period parsing and per-currency totals. invoice list and invoice
 * xlsx work on the issued-documents list of a date range, proforma list works on the pro-forma
 * invoices of a range, and invoice fa3 writes structured FA(3) XML invoices for given payments.
 * The list commands check the range with period, fetch rows from the documents layer, and print
 * them as JSON lines or tab-separated text followed by printTotals; xlsx writes the same list to a
 * workbook instead. invoice fa3 gathers each payment with gatherFa3, writes it with writeFa3,
 * reports each payment, and counts failures for the exit code.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/database.h"
#include "core/documents/accounting_export.h"
#include "core/documents/document_sheets.h"
#include "core/documents/issued_documents.h"
#include "core/einvoice/fa3_gather.h"
#include "core/invoicing/invoice_print.h"

#include <QDir>
#include <QFileInfo>

#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const listUsage = "Użycie: invoice list --from RRRR-MM-DD --to RRRR-MM-DD [--number POCZĄTEK] [--with-term] [--json]\n"
                              "       invoice xlsx --from RRRR-MM-DD --to RRRR-MM-DD --out PLIK.xlsx\n";
const char* const proformaUsage = "Użycie: proforma list --from RRRR-MM-DD --to RRRR-MM-DD [--paid | --unpaid | --all] [--json]\n"
                                  "  Bez przełącznika: nieopłacone, jak przy zaznaczonym \"Ukryj opłacone\".\n";

// Parses --from and --to as ISO dates and checks the range with periodProblem. On failure it
// stores the exit code in *exitCode and returns nullopt, so the caller returns that code: a bad
// date gives usageError's result, and a rejected range prints the problem and gives 1. exitCode is
// dereferenced unconditionally, so it must point to an int.
std::optional<std::pair<QDate, QDate>> period(const CliOptions& o, const char* usage, int* exitCode)
{
    const QDate from = QDate::fromString(o.value(QStringLiteral("from")), Qt::ISODate);
    const QDate to = QDate::fromString(o.value(QStringLiteral("to")), Qt::ISODate);
    if (!from.isValid() || !to.isValid()) {
        *exitCode = usageError(usage, QStringLiteral("Nieprawidłowa data okresu (oczekiwano RRRR-MM-DD)."));
        return std::nullopt;
    }
    if (const QString p = periodProblem(from, to); !p.isEmpty()) {
        err() << p << "\n";
        *exitCode = 1;
        return std::nullopt;
    }
    return std::pair{from, to};
}

// Formats a date as YYYY-MM-DD, or as an empty string when the date is invalid.
QString day(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// Prints the sums per currency key, each with two decimals; keys are turned into currency codes
// with isoCurrency.
void printTotals(const CliContext& context, const CurrencyTotals& totals)
{
    if (context.json) {
        QJsonObject sums;
        for (auto it = totals.cbegin(); it != totals.cend(); ++it)
            sums.insert(isoCurrency(it.key()), it.value().toDecimalString(2));
        out() << QJsonDocument(QJsonObject{{QStringLiteral("sumy"), sums}}).toJson(QJsonDocument::Compact) << "\n";
        return;
    }
    // Złoty first, as the page's total shows it.
    QStringList parts;
    // Key 1045 is written with a fixed PLN suffix and placed first; the other currencies follow in
    // map order, joined with "; ".
    if (totals.contains(1045))
        parts << totals.value(1045).toDecimalString(2) + QStringLiteral(" PLN");
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        if (it.key() != 1045)
            parts << it.value().toDecimalString(2) + QLatin1Char(' ') + isoCurrency(it.key());
    // An empty totals map still prints a zero PLN sum rather than an empty line.
    out() << "Suma: " << (parts.isEmpty() ? QStringLiteral("0.00 PLN") : parts.join(QStringLiteral("; "))) << "\n";
}
}

// invoice list and invoice xlsx: the issued-documents list of a period.
int commandInvoiceDocuments(CliContext& context)
{
    QStringList args = context.args;
    // --with-term is a switch, so it is removed before parsing and passed on in the listing
    // filter.
    const bool withTerm = args.removeAll(QStringLiteral("--with-term")) > 0;
    const auto o = CliOptions::parse(args, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("number"), QStringLiteral("out")});
    if (!o || o->words.size() != 1)
        return usageError(listUsage);
    const QString verb = o->words.first();
    // Only list and xlsx are accepted here, and xlsx also needs --out.
    if ((verb != QLatin1String("list") && verb != QLatin1String("xlsx")) || (verb == QLatin1String("xlsx") && !o->has(QStringLiteral("out"))))
        return usageError(listUsage);
    int code = 0;
    const auto range = period(*o, listUsage, &code);
    if (!range)
        return code;
    auto db = context.openDatabase();
    // The filter is built from the range, the switch and the --number value, which the usage
    // describes as the start of the document number.
    const IssuedDocumentList list = listIssuedDocuments(*db, {range->first, range->second, withTerm, o->value(QStringLiteral("number"))});
    if (verb == QLatin1String("xlsx")) {
        // The file name is normalised by WorkbookExport before writing, and the normalised path is
        // the one printed.
        const QString file = WorkbookExport::normaliseFileName(o->value(QStringLiteral("out")));
        if (const QString failure = WorkbookExport::write(file, issuedDocumentsSheet(list)); !failure.isEmpty()) {
            err() << failure << "\n";
            return 1;
        }
        out() << "Zapisano " << list.rows.size() << " dokumentów: " << file << "\n";
        return 0;
    }
    for (const IssuedDocumentRow& r : list.rows) {
        // dataWystawienia carries a time of day; only its date part is printed, and an invalid
        // value stays empty.
        const QString issued = r.dataWystawienia.isValid() ? day(r.dataWystawienia.date()) : QString();
        // JSON lines carry all fields; the text line leaves out idw, the student key, the status
        // and the album number.
        if (context.json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("idw"), r.idw},
                                               {QStringLiteral("idstudenta"), r.idStudenta},
                                               {QStringLiteral("numer"), r.fullNumber},
                                               {QStringLiteral("status"), r.status},
                                               {QStringLiteral("student"), r.student},
                                               {QStringLiteral("platnik"), r.platnik},
                                               {QStringLiteral("odbiorca"), r.odbiorca},
                                               {QStringLiteral("album"), r.numerAlbumu},
                                               {QStringLiteral("tytul"), r.tytulem},
                                               {QStringLiteral("kwota"), r.kwota.toDecimalString(2)},
                                               {QStringLiteral("waluta"), isoCurrency(r.lcid)},
                                               {QStringLiteral("sposob"), r.sposob},
                                               {QStringLiteral("data_zaplaty"), day(r.dataZaplaty)},
                                               {QStringLiteral("data_wystawienia"), issued}})
                         .toJson(QJsonDocument::Compact)
                  << "\n";
        else
            out() << r.fullNumber << "\t" << r.student << "\t" << r.platnik << "\t" << r.odbiorca << "\t" << r.tytulem << "\t"
                  << r.kwota.toDecimalString(2) << "\t" << isoCurrency(r.lcid) << "\t" << r.sposob << "\t" << day(r.dataZaplaty) << "\t" << issued << "\n";
    }
    printTotals(context, list.totals);
    return 0;
}

// proforma list: the pro-forma invoices of a period.
int commandProformaList(CliContext& context)
{
    QStringList args = context.args;
    // At most one of the three switches may be given; with none of them, the listing asks for
    // ProformaPaid::Unpaid.
    const bool paid = args.removeAll(QStringLiteral("--paid")) > 0;
    const bool unpaid = args.removeAll(QStringLiteral("--unpaid")) > 0;
    const bool all = args.removeAll(QStringLiteral("--all")) > 0;
    const auto o = CliOptions::parse(args, {QStringLiteral("from"), QStringLiteral("to")});
    // The positional words must be exactly ["list"]; e.g. --paid and --all together add up to 2
    // and give a usage error.
    if (!o || o->words != QStringList{QStringLiteral("list")} || int(paid) + int(unpaid) + int(all) > 1)
        return usageError(proformaUsage);
    int code = 0;
    const auto range = period(*o, proformaUsage, &code);
    if (!range)
        return code;
    auto db = context.openDatabase();
    // --all takes precedence in the selection, then --paid, and Unpaid is the fallback.
    const ProformaList list = listProformas(*db, range->first, range->second, all ? ProformaPaid::All : paid ? ProformaPaid::Paid : ProformaPaid::Unpaid);
    for (const ProformaRow& r : list.rows) {
        // A row without a full number shows its plain numeric number instead, both in JSON and in
        // text.
        if (context.json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("idfp"), r.idfp},
                                               {QStringLiteral("idstudenta"), r.idStudenta},
                                               {QStringLiteral("numer"), r.numerFull.isEmpty() ? QString::number(r.numer) : r.numerFull},
                                               {QStringLiteral("student"), r.student},
                                               {QStringLiteral("platnik"), r.platnik},
                                               {QStringLiteral("odbiorca"), r.odbiorca},
                                               {QStringLiteral("album"), r.numerAlbumu},
                                               {QStringLiteral("kwota"), r.wartosc.toDecimalString(2)},
                                               {QStringLiteral("waluta"), isoCurrency(r.lcid)},
                                               {QStringLiteral("sposob"), r.sposob},
                                               {QStringLiteral("data_zaplaty"), day(r.dataZaplaty)},
                                               {QStringLiteral("data"), day(r.data)},
                                               {QStringLiteral("zaplacona"), r.zaplacona}})
                         .toJson(QJsonDocument::Compact)
                  << "\n";
        else
            out() << (r.numerFull.isEmpty() ? QString::number(r.numer) : r.numerFull) << "\t" << r.student << "\t" << r.platnik << "\t" << r.odbiorca
                  << "\t" << r.wartosc.toDecimalString(2) << "\t" << isoCurrency(r.lcid) << "\t" << r.sposob << "\t" << day(r.dataZaplaty) << "\t"
                  << day(r.data) << "\t" << (r.zaplacona ? "opłacona" : "nieopłacona") << "\n";
    }
    // Totals follow the rows in both output modes.
    printTotals(context, list.totals);
    return 0;
}

namespace {
// Only the proforma usage is registered here; listUsage serves only as the error text of invoice
// list and invoice xlsx.
[[maybe_unused]] const bool proformaRegistered = registerCommandUsage("proforma", proformaUsage);
}

// invoice fa3: the structured invoices (FA(3)) of the payments.
int commandInvoiceFa3(CliContext& context)
{
    static const char* const usage = "Użycie: invoice fa3 IDW... --out PLIK|KATALOG [--validate]\n"
                                     "  Jedna wpłata: PLIK; kilka: KATALOG (plik na wpłatę). Kod 1, gdy którejś nie można wyrazić w FA(3).\n";
    QStringList args = context.args;
    // --validate is a switch removed before parsing; it is handed to writeFa3 for each payment.
    const bool validate = args.removeAll(QStringLiteral("--validate")) > 0;
    const auto o = CliOptions::parse(args, {QStringLiteral("out")});
    if (!o || o->words.size() < 2 || o->words.first() != QLatin1String("fa3") || !o->has(QStringLiteral("out")))
        return usageError(usage);
    QList<qint64> payments;
    for (const QString& w : o->words.mid(1)) {
        const auto id = parseKey(w);
        if (!id)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer wpłaty: ") + w);
        payments << *id;
    }
    const QString target = o->value(QStringLiteral("out"));
    const bool toFolder = QFileInfo(target).isDir() || target.endsWith(QLatin1Char('/'));
    // A single file can hold one payment only, so several payments need a folder target.
    if (!toFolder && payments.size() > 1)
        return usageError(usage, QStringLiteral("Kilka wpłat zapisuje się do katalogu."));
    if (toFolder && !QDir().mkpath(target)) {
        err() << "Nie można utworzyć katalogu " << target << "\n";
        return 1;
    }
    auto db = context.openDatabase();
    int failures = 0;
    for (qint64 idw : payments) {
        const Fa3Gathered g = gatherFa3(*db, idw);
        // Gathering problems form the first failure text. When an invoice was still produced, the
        // result of writeFa3 replaces that text.
        QString failure = g.problems.join(QStringLiteral("; "));
        QString file;
        if (g.invoice) {
            // In a folder, the file takes the PDF-style invoice name built from p2, with ".pdf"
            // replaced by ".xml"; with one payment, the target itself is the file.
            file = toFolder ? QDir(target).filePath(invoiceFileName(g.invoice->p2).replace(QStringLiteral(".pdf"), QStringLiteral(".xml"))) : target;
            failure = writeFa3(*g.invoice, file, validate);
        }
        // A failed payment is reported with its key and counted, and the loop goes on with the
        // next one.
        if (!failure.isEmpty()) {
            err() << "Wpłata " << idw << ": " << failure << "\n";
            ++failures;
            continue;
        }
        if (context.json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("idw"), idw}, {QStringLiteral("numer"), g.invoice->p2}, {QStringLiteral("plik"), file}})
                         .toJson(QJsonDocument::Compact)
                  << "\n";
        else
            out() << idw << "\t" << g.invoice->p2 << "\t" << file << "\n";
    }
    return failures ? 1 : 0;
}
