#pragma once

#include "core/accounts/account_config.h"
#include "core/data/database.h"
#include "core/register/student_card_rules.h"
#include "core/util/money.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <optional>

class StudyNames;
class TdaneDB;

// Everything the student card shows for one student, as the card computes it
// from the student's row (and the few rows by key that the lines name).
struct CardLines {
    qint64 id = -1;
    QString name;
    QString plan, tryb, kierunek, specjalnosc, specjalnosc2;
    QString numerAlbumu, numerUmowy, dataUmowy, dataE;
    QString email;
    QString kontoWplaty, kontoWyplaty; // "<Brak>" when empty
    QString platnik;
    int rodzajKonta = -1;     // -1: empty or not a number
    int rodzajPlatnosci = -1; // -1: empty
    std::optional<Money> saldo;
    int saldoLcid = 1045;
    Money wplaty; // the sum of the student's payments
    std::optional<Money> odsetki;
    int lcid = 1045;
    QString interestKind;
    QString status;
    int statusFontSize = 22; // 12 for the financial archive line
    bool zaleglosci = false;
    bool rozliczone = false;
    QString promotion;
    bool premiumWaiting = false;
    bool studentNeedInv = false;
    QString invoiceSending;
    InvoiceWish invoiceWish;
    bool showAverage = false; // the panel "Średnia ocen:" / "Zgoda:" (status 0)
    QString consent;
    bool dodatkoweUwagi = false;
    QString ktoDodatkoweUwagi;
    QString servicesPerson; // "Kto wpisał:"
    QString dodatkoweUwagiText;
    QString uwagi; // UwagiSolvarenta
    int jakieodsetki = -1;
};

// The card's lines for the row (all columns of `studenci`).
CardLines cardLines(Database& db, const StudyNames& names, const QSqlRecord& row);

// The card's work on one student's row: completing it when it is shown,
// and the account-status actions. Each action rereads what it decides on and
// writes in one statement or one transaction; each returns an empty text on
// success and the Polish message otherwise, or throws DbError.
class StudentCard {
public:
    StudentCard(Database& db, QString who, AccountConfig accounts = AccountConfig::fromSettings());

    struct Completed {
        bool rowChanged = false;
        int monthsAdded = 0;
    };
    // What the card does to a row it shows: the incoming-payment account when
    // the student has an album number and none (at most one attempt; errors
    // go to errorLog), kind 1 for an empty or 0 kind, false for empty invoice
    // flags, and (unless `batch`) an open month row for every month with a
    // payment.
    Completed complete(qint64 id, const QSqlRecord& row, bool batch);

    // The student's standing payer (`idplatnika`): a party of the register,
    // or 0 when the student pays.
    QString setPayer(qint64 id, qint64 idplatnika);
    // "Konto rozliczone" (true) and "Odblokuj" (false).
    QString setSettled(qint64 id, bool settled);
    // "Zaległości finansowe": into the financial archive until a month from
    // now, or back; the event goes to the history. `nowArchived` receives the
    // new state.
    QString toggleFinancialArchive(qint64 id, bool* nowArchived = nullptr);
    // The invoice sending line and the invoice wish button.
    QString toggleStudentNeedInv(qint64 id);
    QString toggleChceFakture(qint64 id);
    // "Ustawione".
    QString acknowledgePremium(qint64 id);
    // The specialisation name printed on invoices.
    QString setSpecjalnosc2(qint64 id, const QString& text);
    // "Uwagi nt. płatności:" and the remarks of "Dodatkowe usługi".
    QString setUwagiSolvarenta(qint64 id, const QString& text);
    QString setDodatkoweUwagiText(qint64 id, const QString& text);
    // The additional-services tick: stores the tick; with `changePerson` the
    // person who ticked becomes `who` (ticked) or nobody (unticked), and a
    // person replaced is written to the history.
    QString setDodatkoweUwagi(qint64 id, bool ticked, bool changePerson);
    // The question the card asks before replacing a person; empty when the
    // student has no person yet (nothing to ask).
    static QString replacePersonQuestion(const QString& currentPerson, bool ticked);

    // Column widths the card's texts must fit.
    static constexpr int specjalnosc2Width = 250;
    static constexpr int ktoWidth = 50;

private:
    // Writes one of the card's own columns (a name from this file, never input).
    QString setColumn(qint64 id, const char* column, const SqlValue& value);
    Database& db_;
    QString who_;
    AccountConfig accounts_;
};
