#pragma once

#include "core/util/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

class Database;

// The issued-documents lists of a period: every document of the faktury
// table (invoices, notes, corrections) and every pro-forma invoice, with the
// one-line party texts they show.

struct IssuedDocumentRow {
    qint64 idFaktury = 0;
    qint64 idw = 0;
    qint64 idStudenta = 0;
    QString student, platnik, odbiorca;
    QString imie, nazwisko, numerAlbumu;
    QString tytulem;
    int numer = 0;
    QString status;     // "", "N", "U", "K", "NK"
    QString fullNumber; // "12/4471/P/2026", "3/K/4471/P/2026"
    // The payment's amount; for a correction its stored total difference.
    Money kwota;
    int lcid = 1045;
    QString sposob;
    QDate dataZaplaty;
    QDateTime dataWystawienia; // of the payment's invoice; empty until printed
    QDate data;                // the document's own date
};

struct ProformaRow {
    qint64 idfp = 0;
    qint64 idStudenta = 0;
    QString student, platnik, odbiorca;
    QString numerAlbumu;
    int numer = 0;
    QString numerFull;
    Money wartosc;
    int lcid = 1045;
    QString sposob;
    QDate dataZaplaty;
    QDate data;
    bool zaplacona = false;
};

// Sums per currency code (1045 złoty first when present).
using CurrencyTotals = QMap<int, Money>;

struct IssuedDocumentFilter {
    QDate from, to;            // whole days, both included
    bool onlyWithTerm = false; // "Tylko z terminem płatności"
    QString numberPrefix;      // only numbers whose text begins so (empty: all)
};

struct IssuedDocumentList {
    QList<IssuedDocumentRow> rows; // latest payment first, then higher number first
    CurrencyTotals totals;
};

enum class ProformaPaid { All, Paid, Unpaid };

struct ProformaList {
    QList<ProformaRow> rows; // latest first
    CurrencyTotals totals;
};

// Fills the empty party texts of the period's documents in one statement per
// text (not row by row) and stores them; returns how many texts were written.
// Throws DbError.
int fillDocumentPartyTexts(Database& db, const QDate& from, const QDate& to);
int fillProformaPartyTexts(Database& db, const QDate& from, const QDate& to);

// The lists as the page shows them; the party texts are filled first.
// Throws DbError.
IssuedDocumentList listIssuedDocuments(Database& db, const IssuedDocumentFilter& filter);
// "Ukryj opłacone" ticked shows the unpaid ones (ProformaPaid::Unpaid).
ProformaList listProformas(Database& db, const QDate& from, const QDate& to, ProformaPaid paid, const QString& numberPrefix = {});

// The search box: the first row whose number, as text, begins with the typed
// text (case-sensitive); -1 when none does.
int locateByNumber(const QList<IssuedDocumentRow>& rows, const QString& typed);
int locateByNumber(const QList<ProformaRow>& rows, const QString& typed);

// The total as the page's panel shows it: "Suma: 1 500,00 zł" (one currency),
// several currencies joined by "; ".
QString totalsCaption(const CurrencyTotals& totals);
