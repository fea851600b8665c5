/*
 * Test base that writes students, charges and payments straight into the tables through the
 * DatabaseTest connection. It also builds bank CSV lines whose sender text and virtual accounts
 * match those rows. Tests add the rows first and then call analyse. analyse wraps the lines in a
 * fixed header and opening-balance row and runs StatementAnalysis under the name "test", with the
 * layout, trial-run flag and progress callback passed on.
 */
#pragma once

#include "core/accounts/account_numbers.h"
#include "core/data/database.h"
#include "core/statements/statement_analysis.h"
#include "support/test_database.h"

#include <QFile>

// Students, charges and payments written straight into the tables, and
// statement files in the bank's layout built from them.
class StatementTest : public DatabaseTest {
protected:
    // Every generated line starts its counterparty text with this sender number.
    static inline const QString sender = QStringLiteral("11112222333344445555666677");
    // Passed with the student's number part to NumerWirtualny to build each virtual account.
    static inline const QString prefix = QStringLiteral("123400060001");

    qint64 addStudent(const QString& imie, const QString& nazwisko, const QString& album, int kadd = 0, int status = 0, qint64 idZew = 0)
    {
        // returningKey adapts the insert to the database dialect so insertedKey can give back the
        // new ID.
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into studenci (Imie, Nazwisko, NumerAlbumu, kadd, status, id_zew, lcid) "
                                                                 "values (:i, :n, :a, :k, :s, :z, 1045)"),
                                                  QStringLiteral("ID")));
        q.bind({{QStringLiteral("i"), imie}, {QStringLiteral("n"), nazwisko}, {QStringLiteral("a"), album}, {QStringLiteral("k"), kadd},
                {QStringLiteral("s"), status}, {QStringLiteral("z"), idZew}})
            .exec();
        return q.insertedKey();
    }
    // The student's virtual account as the bank prints it, also stored as the student's `konto`.
    QString giveAccount(qint64 student, const QString& album, int kadd)
    {
        // The account is built from kadd and album together, so two students sharing an album but
        // differing in kadd get different accounts.
        const QString grouped = GrupujRachunek(NumerWirtualny(virtualNumberPart(kadd, album), prefix));
        db().exec(QStringLiteral("update studenci set konto= :k where ID= :id"),
                  {{QStringLiteral("k"), QStringLiteral("PL") + grouped}, {QStringLiteral("id"), student}});
        return grouped;
    }
    qint64 addCharge(qint64 student, int zl, const QString& title = QStringLiteral("Czesne"), const QDate& due = QDate(2024, 1, 10), qint64 tranche = 0)
    {
        // Dodano, Zaplacone and IDW start at 0, so every added charge is open. The default due
        // date lies before every statement date used in the tests.
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, Zaplacone, IDW, idtranszy, lcid) "
                                                                 "values (:s, :k, :z, :d, 0, 0, 0, :t, 1045)"),
                                                  QStringLiteral("IDObciazenia")));
        q.bind({{QStringLiteral("s"), student}, {QStringLiteral("k"), Money::fromWhole(zl)}, {QStringLiteral("z"), title},
                {QStringLiteral("d"), due}, {QStringLiteral("t"), tranche}})
            .exec();
        return q.insertedKey();
    }
    void addPayment(qint64 student, const QDate& day, int zl, bool zterminem = false)
    {
        // Stored as a transfer whose booking and payment dates are both `day`. That student, date
        // and amount is what marks a statement line as already entered.
        db().exec(QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, lcid, zterminem) "
                                 "values (:s, 'Czesne', :d, :k, 'Przelew', :d, 1045, :zt)"),
                  {{QStringLiteral("s"), student}, {QStringLiteral("d"), day}, {QStringLiteral("k"), Money::fromWhole(zl)},
                   {QStringLiteral("zt"), zterminem}});
    }
    Money chargeAmount(qint64 charge)
    {
        return scalarMoney(QStringLiteral("select Kwota from obciazenia where IDObciazenia= :id"), {{QStringLiteral("id"), charge}});
    }
    qint64 count(const QString& sql) { return db().scalar(sql).toLongLong(); }

    // One line of the bank's file: booking date, description with the
    // counterparty text and the title, currency, amount.
    static QString line(const QString& date, const QString& wiersz1, const QString& wiersz2, const QString& amount)
    {
        // %1 fills both the booking and value date. The description is quoted, so commas inside
        // the sender text stay in one field, and pipes separate its parts.
        return QStringLiteral("%1,%1,\"Przelew na rachunek|%2|%3|\",PLN,%4").arg(date, wiersz1, wiersz2, amount);
    }
    // A column row followed by an opening-balance row with no transfer in it.
    static QString header() { return QStringLiteral("Data operacji,Data waluty,Opis,Waluta,Kwota\nSaldo początkowe,,,,1000.00"); }

    StatementLoad analyse(const QStringList& lines, bool newLayout = true, bool dryRun = false,
                          std::function<void(int, int)> progress = {})
    {
        StatementAnalysis analysis(db(), QStringLiteral("test"));
        // The header ends in LF, the lines are joined by CRLF and a final LF closes the text, so
        // every load mixes both line endings.
        return analysis.analyse(header() + QLatin1Char('\n') + lines.join(QStringLiteral("\r\n")) + QLatin1Char('\n'),
                                {newLayout, dryRun, std::move(progress)});
    }
};
