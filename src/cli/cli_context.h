#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <optional>
#include <utility>

class Database;

// What every command gets: the global options and the arguments after the
// command's name.
struct CliContext {
    QString home;
    QString dbFile;
    QString udlFile;
    QDate today;
    bool json = false;
    QStringList args;

    // Opens --db, or what --udl or AccessDB/db.udl names, or the embedded
    // default; brings the program's schema up to date. Throws DbError. Only
    // the commands that make a database (init, demo) pass `create`: for any
    // other a mistyped path must not become a new empty database.
    std::unique_ptr<Database> openDatabase(bool create = false) const;
};

QTextStream& out();
QTextStream& err();
// The message (if any) and the command's usage on stderr; the exit code of a usage error.
int usageError(const char* usage, const QString& message = {});

// The student's balance after a ledger change the tool made; a failure is in
// errorLog, is said on stderr and does not undo the change.
void recalculateStudent(Database& db, const QString& who, qint64 studentId);

// A command's own usage, printed by `COMMAND --help`; a command file whose
// usage says more than the tool's overview registers it once at start.
bool registerCommandUsage(const char* command, const char* usage);
// The registered usage, or null.
const char* registeredCommandUsage(const QString& command);

// A command returns the process exit code.
using CliCommand = int (*)(CliContext&);

int commandInit(CliContext& context);
int commandDemo(CliContext& context);
int commandInfo(CliContext& context);
int commandRecalc(CliContext& context);
int commandHolidays(CliContext& context);
int commandStudent(CliContext& context);
int commandHistory(CliContext& context);
int commandAccount(CliContext& context);
int commandPayers(CliContext& context);
int commandCheck(CliContext& context);
int commandCharge(CliContext& context);
int commandNumber(CliContext& context);
int commandPayment(CliContext& context);
int commandMonth(CliContext& context);
int commandRepost(CliContext& context);
int commandWords(CliContext& context);
int commandInvoice(CliContext& context);
int commandCorrection(CliContext& context);
int commandProforma(CliContext& context);
// proforma print: printed by the sibling program, as invoice print.
int commandProformaPrint(CliContext& context);
int commandStatement(CliContext& context);
// statement report: printed by the sibling program, as invoice print.
int commandStatementReport(CliContext& context);
int commandWaitingRoom(CliContext& context);
int commandTuition(CliContext& context);
int commandPromo(CliContext& context);
int commandRegisters(CliContext& context);
int commandInterestFree(CliContext& context);
int commandDispatch(CliContext& context);
// dispatch send and message: drawn by the sibling program, as invoice print.
int commandDispatchPrinting(CliContext& context);
int commandMail(CliContext& context);
int commandUser(CliContext& context);
int commandUpdate(CliContext& context);
// update notes: printed by the sibling program, as invoice print.
int commandUpdateNotes(CliContext& context);
// invoice list/xlsx/report/fa3 and proforma list: the issued-documents lists.
int commandInvoiceDocuments(CliContext& context);
int commandInvoiceReport(CliContext& context);
int commandInvoiceFa3(CliContext& context);
int commandProformaList(CliContext& context);
int commandExport(CliContext& context);
int commandArticles(CliContext& context);
// Debt collection; dunning and debtors are drawn by the sibling program.
int commandDunning(CliContext& context);
int commandDebtors(CliContext& context);
int commandLetter(CliContext& context);
int commandDemands(CliContext& context);
int commandStudentHold(CliContext& context, const QStringList& args);
// report: drawn by the sibling program, as invoice print.
int commandReport(CliContext& context);
int commandTranche(CliContext& context);
// tranche print: drawn by the sibling program, as invoice print.
int commandTranchePrint(CliContext& context);
int commandScholarship(CliContext& context);
int commandPayout(CliContext& context);
int commandCashbook(CliContext& context);
// cashbook print: printed by the sibling program, as invoice print.
int commandCashbookPrinting(CliContext& context);
// "RRRR-MM" as year and month; nothing for another text or an implausible month.
std::optional<std::pair<int, int>> parseCashBookMonth(const QString& text);
// decision: documents drawn by the sibling program, as invoice print.
int commandDecision(CliContext& context);
int commandApplication(CliContext& context);
int commandAverage(CliContext& context);
