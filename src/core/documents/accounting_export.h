#pragma once

#include "core/util/money.h"
#include "core/util/period.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The accounting export: the payments of a period written as sales invoices
// into the accounting system's import file (root RAKS_R3), whose opening is
// the template "xml1.dat" of the program folder.

// A payment of the export's period as its list shows it.
struct ExportListRow {
    qint64 idw = 0;
    QString zaCo;
    QDateTime dataWystawienia; // empty while the invoice was not printed
    Money kwota;
    int lcid = 1045;
    QDate dataZaplaty;
    QString imie, nazwisko, numerAlbumu, numerUmowy;
};

// The payments listed by their issue date or, while they have none, by their
// payment date, whole days from `from` to `to` inclusive. Throws DbError.
QList<ExportListRow> accountingExportList(Database& db, const QDate& from, const QDate& to);

struct LeftOutPayment {
    qint64 idw = 0;
    QString numerAlbumu;
    QString reason;
};

struct AccountingExport {
    QString failure;               // Polish; when set nothing was written
    int exported = 0;
    Money total;                   // the sum of the exported payments
    QList<LeftOutPayment> leftOut; // with the reason each was not exported
    QStringList articlesAdded;     // new articles (in a dry run: those that would be added)
    QStringList warnings;
    QByteArray content;            // the file as written (empty in a dry run)
    QString file;
};

// The template's name in the program folder.
inline const QString exportTemplateName = QStringLiteral("xml1.dat");

// Builds the file of the whole period and writes it to `target` (".xml"
// forced), beside it first and then renamed into place. A dry run adds no
// article and writes nothing. Payments that cannot be written truthfully
// (no invoice, not in złoty, charges not adding up to the payment) are left
// out and listed; contact numbers that would collide refuse the whole file.
// Throws DbError.
AccountingExport writeAccountingExport(Database& db, const QDate& from, const QDate& to, const QString& target, bool dryRun = false);

// The export's amount text: no thousands separator, a decimal comma, the
// fraction's trailing zeros dropped ("1500", "12,5").
QString exportAmount(const Money& amount);

// The currency's code ("PLN", "EUR"); "lcid N" for a code without one.
QString isoCurrency(int lcid);

