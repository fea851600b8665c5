#pragma once

#include "core/util/money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A structured invoice of the national e-invoicing system (schema FA(3)) for
// an education service exempt from VAT, as a plain value; fa3Xml() writes it.

// The default legal basis of the exemption, unless the settings name another.
inline const QString defaultExemptionBasis =
    QStringLiteral("art. 43 ust. 1 pkt 26 lit. a ustawy z dnia 11 marca 2004 r. o podatku od towarów i usług");

struct Fa3Party {
    QString nip;  // ten digits; empty: identified by name only (BrakID)
    QString nazwa;
    QString adresL1, adresL2;
};

struct Fa3Line {
    QString p7;     // the line's name
    Money p11;      // net value (the exempt amount)
    QString p12 = QStringLiteral("zw");
};

struct Fa3Invoice {
    qint64 idw = 0;
    QDateTime created; // DataWytworzeniaFa
    Fa3Party seller;
    Fa3Party buyer;
    std::optional<Fa3Party> recipient; // a third party named "Odbiorca"
    QString currency = QStringLiteral("PLN");
    QDate p1;      // issue date
    QString p1m;   // place of issue
    QString p2;    // the invoice's full number
    QDate p6;      // the day the service was paid and rendered
    Money p13_7;   // the exempt sum
    Money p15;     // the amount due
    QString p19a;  // legal basis of the exemption
    QList<Fa3Line> lines;
    QDate paidOn;
    int paymentForm = 6; // 1 cash, 2 card, 6 transfer
};

// Ten digits with the tax office's check digit.
bool nipValid(const QString& digits);
// The digits of a tax number typed with dashes or blanks ("676-00-00-000").
QString nipDigits(const QString& text);

// Our own rules before anything is written: amounts in whole grosze, lines
// exempt ("zw"), the exempt sum and the amount due equal to the sum of the
// lines, a legal basis, valid tax numbers. Empty when the invoice holds;
// otherwise the Polish reasons.
QStringList fa3Problems(const Fa3Invoice& invoice);

// The invoice as an XML document (UTF-8).
QByteArray fa3Xml(const Fa3Invoice& invoice);

// "1500.00": a point and two decimals.
QString fa3Amount(const Money& amount);
