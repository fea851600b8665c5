/*
 * Produces one student's account statements and the debtor lists as PDF reports, JSON lines or
 * plain text, and mails a statement of debts. commandDunning and commandDebtors parse their
 * arguments with parseCollectionArgs and check the option combination before opening the database.
 * They then read rows through AccountStatements or DebtorLists. Small helpers print JSON lines,
 * report runtime failures with exit code 1 and save reports. Both usage texts are registered under
 * their command names during static initialization.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "cli/collection_options.h"
#include "core/collection/account_statements.h"
#include "core/collection/debtor_lists.h"
#include "core/collection/statement_mail.h"
#include "core/data/database.h"
#include "core/mail/mail_session.h"
#include "core/util/clock.h"
#include "print/collection_layouts.h"
#include "print/report_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString who = QStringLiteral("solvarenta-cli");
const char* const dunningUsage =
    "Użycie: dunning debts|upcoming|payments|slips --student ID [--from RRRR-MM-DD --to RRRR-MM-DD] (--pdf PLIK | --json)\n"
    "        dunning mail --student ID [--subject TEMAT] [--body TREŚĆ]\n"
    "  debts: zadłużenie na dziś; upcoming i slips: okres domyślnie od pierwszego dnia miesiąca na pół roku;\n"
    "  payments: wpłaty z dniami zwłoki i odsetkami; mail: zestawienie zadłużenia e-mailem (temat i treść domyślnie z opcje.dat).\n";
const char* const debtorsUsage =
    "Użycie: debtors (--max-balance KWOTA | --non-negative | --tranche IDTRANSZY) [--json] [--pdf PLIK]\n"
    "        debtors archive [--json] [--pdf PLIK]\n";

void print(const QJsonObject& o)
{
    out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << "\n";
}

// Runtime failures in this file come through here and return 1, while argument errors return
// through usageError instead.
int fail(const QString& message)
{
    err() << message << "\n";
    return 1;
}

// saveReportPdf signals failure with a non-empty message. The confirmation line is printed only on
// success.
int savePdf(const Report& report, const QString& file)
{
    const QString problem = saveReportPdf(report, file);
    if (!problem.isEmpty())
        return fail(problem);
    out() << "Zapisano " << file << "\n";
    return 0;
}

// Dates are ISO strings and the amount is a decimal string, so JSON readers get exact values
// rather than floating-point numbers.
QJsonObject chargeJson(const StatementCharge& c)
{
    return {{QStringLiteral("IDObciazenia"), c.id}, {QStringLiteral("ZaCo"), c.zaCo}, {QStringLiteral("DataWymagalnosci"), c.due.toString(Qt::ISODate)},
            {QStringLiteral("Kwota"), c.kwota.toDecimalString()}, {QStringLiteral("lcid"), c.lcid}};
}

// --subject and --body each override the StatementMail::readOptions default independently. Only
// presence is tested, so an empty value still overrides.
int dunningMail(Database& db, const StatementStudent& s, const CollectionArgs& a)
{
    const StatementMail::Options options = StatementMail::readOptions();
    const QString subject = a.values.contains(QStringLiteral("subject")) ? a.value(QStringLiteral("subject")) : options.temat;
    const QString body = a.values.contains(QStringLiteral("body")) ? a.value(QStringLiteral("body")) : options.tresc;
    const QDate today = Clock::today();
    // The attached PDF is always the debts statement as of today, whatever period options were
    // given.
    const QByteArray pdf = reportPdfBytes(debtsStatementReport(s, AccountStatements::debts(db, s.id, today), today));
    MailSession session(MailSettings::fromSettings());
    const QString problem = StatementMail::send(db, session, s.id, s.email, subject, body, pdf, who);
    if (!problem.isEmpty())
        return fail(problem);
    out() << "Wiadomość wysłana\n";
    return 0;
}
}

// dunning debts | upcoming | payments | slips | mail: the account statements
// of one student, as PDF or JSON, and the statement of debts by e-mail.
int commandDunning(CliContext& context)
{
    const CollectionArgs a = parseCollectionArgs(context.args, {QStringLiteral("json")},
                                                 {QStringLiteral("student"), QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("pdf"),
                                                  QStringLiteral("subject"), QStringLiteral("body")});
    if (!a.problem.isEmpty())
        return usageError(dunningUsage, a.problem);
    // A missing --student and an unparseable one both leave student empty, and the next check
    // reports either with the usage text.
    const std::optional<qint64> student = a.values.contains(QStringLiteral("student")) ? parseKey(a.value(QStringLiteral("student"))) : std::nullopt;
    if (a.words.size() != 1 || !student)
        return usageError(dunningUsage);
    const QString verb = a.words[0];
    const bool json = context.json || a.has(QStringLiteral("json"));
    const QString pdf = a.value(QStringLiteral("pdf"));
    // Every verb except mail needs exactly one output. json == !pdf.isEmpty() holds when both are
    // given or neither is; for example, --json --pdf a.pdf gives true == true and is refused.
    if (verb != QLatin1String("mail") && json == !pdf.isEmpty())
        return usageError(dunningUsage, QStringLiteral("Podaj --pdf PLIK albo --json."));
    // The verb is checked only after the output choice, so an unknown verb with a bad output
    // choice gets the output message.
    if (!QStringList{QStringLiteral("debts"), QStringLiteral("upcoming"), QStringLiteral("payments"), QStringLiteral("slips"), QStringLiteral("mail")}
             .contains(verb))
        return usageError(dunningUsage);

    const QDate today = Clock::today();
    // slips starts from its own default period and every other verb from the upcoming one. Only
    // upcoming and slips read it below.
    DayPeriod period = verb == QLatin1String("slips") ? transferSlipsPeriod(today) : upcomingChargesPeriod(today);
    if (a.values.contains(QStringLiteral("from")) || a.values.contains(QStringLiteral("to"))) {
        // Giving either bound replaces both. A missing bound becomes an invalid QDate, and
        // periodProblem decides whether to refuse.
        period.from = QDate::fromString(a.value(QStringLiteral("from")), Qt::ISODate);
        period.to = QDate::fromString(a.value(QStringLiteral("to")), Qt::ISODate);
        if (const QString problem = periodProblem(period.from, period.to); !problem.isEmpty())
            return fail(problem);
    }
    auto db = context.openDatabase();
    // The student is looked up once before branching, so a wrong number fails the same way for
    // every verb, mail included.
    const std::optional<StatementStudent> s = AccountStatements::student(*db, *student);
    if (!s)
        return fail(QStringLiteral("Nie ma studenta o numerze %1.").arg(*student));
    if (verb == QLatin1String("mail"))
        return dunningMail(*db, *s, a);

    if (verb == QLatin1String("payments")) {
        // The interest kind passed in comes from the student's own record.
        const QList<StatementPayment> rows = AccountStatements::payments(*db, s->id, s->jakieodsetki);
        if (!json)
            return savePdf(paymentsStatementReport(*s, rows, today), pdf);
        // A payment without a due date gets an empty string rather than the text of an invalid
        // date.
        for (const StatementPayment& p : rows)
            print({{QStringLiteral("IDW"), p.idw}, {QStringLiteral("ZaCo"), p.zaCo},
                   {QStringLiteral("DataWymagalnosci"), p.due.isValid() ? p.due.toString(Qt::ISODate) : QString()},
                   {QStringLiteral("Kwota"), p.kwota.toDecimalString()}, {QStringLiteral("DataZaplaty"), p.paid.toString(Qt::ISODate)},
                   {QStringLiteral("dniZwloki"), p.lateDays}, {QStringLiteral("odsetki"), p.interest.toDecimalString()},
                   {QStringLiteral("odsetkiWydruk"), p.interestText}, {QStringLiteral("faktura"), p.invoiceNumber}});
        return 0;
    }
    const QList<StatementCharge> rows = verb == QLatin1String("debts")      ? AccountStatements::debts(*db, s->id, today)
                                        : verb == QLatin1String("upcoming") ? AccountStatements::upcoming(*db, s->id, period)
                                                                            : AccountStatements::slips(*db, s->id, period);
    if (json) {
        for (const StatementCharge& c : rows)
            print(chargeJson(c));
        return 0;
    }
    // Slips are saved with saveReportsPdf from the set of reports transferSlipReports returns. An
    // empty period fails instead of writing a file.
    if (verb == QLatin1String("slips")) {
        if (rows.isEmpty())
            return fail(QStringLiteral("Brak obciążeń w okresie: nie ma czego drukować."));
        const QString problem = saveReportsPdf(transferSlipReports(*s, rows), pdf);
        if (!problem.isEmpty())
            return fail(problem);
        out() << "Zapisano " << pdf << "\n";
        return 0;
    }
    return savePdf(verb == QLatin1String("debts") ? debtsStatementReport(*s, rows, today) : upcomingStatementReport(*s, rows, today), pdf);
}

// debtors: "Raport windykacji" by balance, non-negative balances or tranche;
// debtors archive: "Lista archiwum finansowe".
int commandDebtors(CliContext& context)
{
    const CollectionArgs a = parseCollectionArgs(context.args, {QStringLiteral("json"), QStringLiteral("non-negative")},
                                                 {QStringLiteral("max-balance"), QStringLiteral("tranche"), QStringLiteral("pdf")});
    if (!a.problem.isEmpty())
        return usageError(debtorsUsage, a.problem);
    const bool json = context.json || a.has(QStringLiteral("json"));
    const QString pdf = a.value(QStringLiteral("pdf"));
    const QDateTime now = Clock::now();
    // The archive list takes no filter. --pdf and --json may both be given, and plain text is
    // printed only when neither is.
    if (a.words == QStringList{QStringLiteral("archive")}) {
        auto db = context.openDatabase();
        const QList<DebtorLists::ArchiveRow> rows = DebtorLists::archive(*db, now);
        // The PDF is saved first. If that fails, the command stops with 1 before printing any
        // JSON.
        if (!pdf.isEmpty() && savePdf(archiveListReport(rows, who, now.date()), pdf) != 0)
            return 1;
        if (json) {
            for (const DebtorLists::ArchiveRow& r : rows)
                print({{QStringLiteral("ID"), r.id}, {QStringLiteral("nazwisko"), r.nazwisko}, {QStringLiteral("imie"), r.imie},
                       {QStringLiteral("numeralbumu"), r.numerAlbumu}, {QStringLiteral("saldo"), r.saldo.toDecimalString()},
                       {QStringLiteral("DoKiedyZaleglosci"), r.doKiedy.toString(Qt::ISODate)}});
        } else if (pdf.isEmpty()) {
            for (const DebtorLists::ArchiveRow& r : rows)
                out() << DebtorLists::archiveLine(r) << "\n";
            // The text listing ends with a sum line computed from all the rows.
            out() << DebtorLists::archiveSumLine(rows) << "\n";
        }
        return 0;
    }
    // Exactly one filter must be chosen. For example, --max-balance 100 --tranche 3 gives chosen 2
    // and prints the usage.
    const int chosen = int(a.has(QStringLiteral("max-balance"))) + int(a.has(QStringLiteral("non-negative"))) + int(a.has(QStringLiteral("tranche")));
    if (!a.words.isEmpty() || chosen != 1)
        return usageError(debtorsUsage);
    // NonNegative stays in effect when --non-negative is the filter chosen.
    DebtorLists::Filter filter = DebtorLists::Filter::NonNegative;
    Money amount;
    QString trancheName;
    auto db = context.openDatabase();
    if (a.has(QStringLiteral("max-balance"))) {
        filter = DebtorLists::Filter::MaxBalance;
        const std::optional<Money> parsed = Money::parse(a.value(QStringLiteral("max-balance")).trimmed());
        // The amount must parse, must not be negative, and must equal its own round2() value. A
        // value with finer precision than round2() keeps is refused.
        if (!parsed || parsed->isNegative() || parsed->round2() != *parsed)
            return fail(QStringLiteral("Nieprawidłowa kwota: „%1”.").arg(a.value(QStringLiteral("max-balance"))));
        amount = *parsed;
    } else if (a.has(QStringLiteral("tranche"))) {
        filter = DebtorLists::Filter::Tranche;
        const std::optional<qint64> id = parseKey(a.value(QStringLiteral("tranche")));
        // The tranche is checked by reading its name. An unparseable id or a missing row leaves an
        // invalid QVariant and the command fails. The filter then works with the name, not the id.
        const QVariant name = id ? db->scalar(QStringLiteral("select nazwa from transze where idtranszy= :t"), {{QStringLiteral("t"), *id}}) : QVariant();
        if (!name.isValid())
            return fail(QStringLiteral("Nie ma transzy o numerze %1.").arg(a.value(QStringLiteral("tranche"))));
        trancheName = name.toString();
    }
    const QList<DebtorLists::Row> rows = DebtorLists::debtors(*db, filter, amount, trancheName, now);
    // As in the archive branch, a failed PDF save stops the command before any JSON is printed.
    if (!pdf.isEmpty() && savePdf(debtorListReport(rows), pdf) != 0)
        return 1;
    if (json) {
        for (const DebtorLists::Row& r : rows)
            print({{QStringLiteral("ID"), r.id}, {QStringLiteral("imie"), r.imie}, {QStringLiteral("nazwisko"), r.nazwisko},
                   {QStringLiteral("numeralbumu"), r.numerAlbumu}, {QStringLiteral("saldo"), r.saldo.toDecimalString()}});
    } else if (pdf.isEmpty()) {
        int n = 0;
        // Text rows are numbered from 1 and show balances with two decimals.
        for (const DebtorLists::Row& r : rows)
            out() << ++n << "\t" << r.imie << "\t" << r.nazwisko << "\t" << r.numerAlbumu << "\t" << r.saldo.toDecimalString(2) << "\n";
    }
    return 0;
}

namespace {
// Registered during static initialization, so the usage text can be found by command name without
// running the command.
[[maybe_unused]] const bool dunningUsageRegistered = registerCommandUsage("dunning", dunningUsage);
[[maybe_unused]] const bool debtorsUsageRegistered = registerCommandUsage("debtors", debtorsUsage);
}
