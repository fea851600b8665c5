#pragma once

#include "core/statements/statement_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The statement layouts the office receives. Each is read into the same
// transfer lines the comma-separated file gives, so that matching, review
// and posting never see where a line came from.
enum class StatementFormat { Detect, Csv, Mt940, Camt053 };

// "csv", "mt940" or "camt053"; nothing for any other name.
std::optional<StatementFormat> statementFormatNamed(const QString& name);

// Told from the content: XML is camt.053, a text with SWIFT field tags is
// MT940, anything else the bank's CSV.
StatementFormat detectStatementFormat(const QString& text);

struct StatementRecords {
    // Incoming transfers only, in file order; a line that cannot be read
    // whole carries its reason and is never matched.
    QList<TransferLine> lines;
    // Each line's own text: what tells equal lines apart in a file without
    // the bank's references.
    QStringList raw;
    // Why the whole file was refused; empty when it was read.
    QString refusal;
    QStringList warnings;
};

StatementRecords readStatementRecords(const QString& text, StatementFormat format);

// The 26 digits of a domestic account written with spaces, a slash or the
// country letters in front; empty for anything else.
QString domesticAccount(const QString& text);

// The counterparty text the bank's CSV carries, from the parts the other
// layouts give apart: the sender's account in the first 26 places (blank
// when unknown), the name and address, then the credited virtual account.
QString counterpartyText(const QString& senderAccount, const QString& nameAndAddress, const QString& virtualAccount);
