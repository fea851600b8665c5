/*
 * Renders one of three tranche printouts to a PDF file: summary uses the register's report lines,
 * holders uses the per-student sums with the tranche total and notes, and unpaid uses the open
 * charges.
 */
#include "cli/cli_context.h"
#include "cli/scholarship_arguments.h"
#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/scholarship/tranches.h"
#include "print/report_output.h"
#include "print/tranche_reports.h"

// tranche print ID --list summary|holders|unpaid --pdf FILE: the tranche's
// printouts, drawn by the sibling program that links the printing layer.
int commandTranchePrint(CliContext& context)
{
    const char* usage = "Użycie: tranche print ID --list summary|holders|unpaid --pdf PLIK\n";
    ScholarshipArguments a;
    // The words are print and ID, and --pdf is required; a missing --list yields an empty name,
    // which the next check rejects as unknown.
    if (!a.parse(context, {QStringLiteral("list"), QStringLiteral("pdf")}, {}) || a.words.size() != 2 || !a.has("pdf"))
        return usageError(usage);
    const QString list = a.value("list");
    if (list != QLatin1String("summary") && list != QLatin1String("holders") && list != QLatin1String("unpaid"))
        return usageError(usage, QStringLiteral("Nieznana lista: ") + list);
    const auto id = parseKey(a.words[1]);
    auto db = context.openDatabase();
    TrancheRegister reg(*db);
    // An unparsable ID skips the lookup, so it and an unknown tranche both get the same noTranche
    // refusal.
    const auto tranche = id ? reg.find(*id) : std::nullopt;
    if (!tranche)
        return refusedWith(TrancheRegister::noTranche);
    const Report report = list == QLatin1String("summary") ? trancheSummaryReport(tranche->nazwa, reg.report(tranche->id).lines())
                          : list == QLatin1String("holders")
                              ? trancheHoldersReport(tranche->nazwa, reg.holders(tranche->id), reg.sum(tranche->id), tranche->uwagi)
                              : trancheUnpaidReport(tranche->nazwa, reg.unpaid(tranche->id));
    if (QString refused = saveReportPdf(report, a.value("pdf")); !refused.isEmpty())
        return refusedWith(refused);
    return 0;
}
