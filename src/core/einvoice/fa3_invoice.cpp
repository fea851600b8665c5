/*
 * Checks and serialises an FA(3) invoice. fa3Problems collects a Polish message for every rule it
 * finds broken, using nipDigits and nipValid for tax numbers and wholeGrosze for amounts. fa3Xml
 * writes the invoice with QXmlStreamWriter in a fixed element order, writing each party through
 * party(). fa3Xml itself checks nothing, so callers run fa3Problems first, as writeFa3 does.
 */
#include "core/einvoice/fa3_invoice.h"

#include <QXmlStreamWriter>

namespace {
const QString ns = QStringLiteral("http://crd.gov.pl/wzor/2025/06/25/13775/");

// True when the amount has no fraction below a grosz, i.e. its units are a multiple of 100.
bool wholeGrosze(const Money& m)
{
    return m.units() % 100 == 0;
}

// Writes the identification block and, when there is one, the address. A party without a tax
// number gets BrakID instead of NIP.
void party(QXmlStreamWriter& w, const Fa3Party& p, bool addressRequired)
{
    w.writeStartElement(QStringLiteral("DaneIdentyfikacyjne"));
    if (p.nip.isEmpty())
        w.writeTextElement(QStringLiteral("BrakID"), QStringLiteral("1"));
    else
        w.writeTextElement(QStringLiteral("NIP"), p.nip);
    w.writeTextElement(QStringLiteral("Nazwa"), p.nazwa);
    w.writeEndElement();
    QString l1 = p.adresL1.simplified(), l2 = p.adresL2.simplified();
    if (l1.isEmpty()) {
        l1 = l2;
        l2.clear();
    }
    if (l1.isEmpty() && !addressRequired)
        return;
    w.writeStartElement(QStringLiteral("Adres"));
    w.writeTextElement(QStringLiteral("KodKraju"), QStringLiteral("PL"));
    w.writeTextElement(QStringLiteral("AdresL1"), l1);
    if (!l2.isEmpty())
        w.writeTextElement(QStringLiteral("AdresL2"), l2);
    w.writeEndElement();
}
}

// Written with two decimals. fa3Problems refuses amounts finer than a grosz, so a checked invoice
// loses nothing here.
QString fa3Amount(const Money& amount)
{
    return amount.toDecimalString(2);
}

// Strips dashes and spaces from a tax number: "111-111-11-11" becomes "1111111111". Any other
// character, such as a "PL" prefix, returns the text unchanged so that nipValid refuses it.
QString nipDigits(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit())
            digits += c;
        else if (c != QLatin1Char('-') && !c.isSpace())
            return text; // not a tax number with separators: left as typed, to be refused
    return digits;
}

// Valid only for ten digits, not starting with 0, where the weighted sum of the first nine modulo
// 11 equals the tenth; a remainder of 10 never matches. Example: "1111111111" gives
// 6+5+7+2+3+4+5+6+7 = 45, and 45 mod 11 = 1, equal to the last digit, so it passes; "1111111112"
// fails.
bool nipValid(const QString& digits)
{
    static const int weights[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    if (digits.size() != 10 || digits.front() == QLatin1Char('0'))
        return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        if (!digits[i].isDigit())
            return false;
    for (int i = 0; i < 9; ++i)
        sum += weights[i] * digits[i].digitValue();
    return sum % 11 != 10 && sum % 11 == digits[9].digitValue();
}

// Collects every broken rule rather than stopping at the first, so one message can list them all.
// An empty list means the invoice may be written.
QStringList fa3Problems(const Fa3Invoice& inv)
{
    QStringList problems;
    if (inv.currency != QLatin1String("PLN"))
        problems << QStringLiteral("faktura jest w walucie %1; faktury ustrukturyzowane wystawiamy tylko w złotych").arg(inv.currency);
    if (inv.lines.isEmpty())
        problems << QStringLiteral("faktura nie ma pozycji");
    if (inv.p19a.trimmed().isEmpty())
        problems << QStringLiteral("brak podstawy prawnej zwolnienia z VAT (ustawienie einvoice/podstawaZwolnienia)");
    if (!nipValid(inv.seller.nip))
        problems << QStringLiteral("NIP sprzedawcy \"%1\" jest nieprawidłowy (ustawienie sprzedawca/nip)").arg(inv.seller.nip);
    if (inv.seller.nazwa.trimmed().isEmpty() || (inv.seller.adresL1 + inv.seller.adresL2).trimmed().isEmpty())
        problems << QStringLiteral("brak nazwy lub adresu sprzedawcy (ustawienia sprzedawca/nazwa, sprzedawca/adres)");
    // A buyer or recipient may lack a tax number, but one that is given must pass nipValid. That
    // check also refuses wrong lengths and text kept as typed by nipDigits. The seller's number is
    // always required.
    if (!inv.buyer.nip.isEmpty() && !nipValid(inv.buyer.nip))
        problems << QStringLiteral("NIP nabywcy \"%1\" ma błędną sumę kontrolną").arg(inv.buyer.nip);
    if (inv.recipient && !inv.recipient->nip.isEmpty() && !nipValid(inv.recipient->nip))
        problems << QStringLiteral("NIP odbiorcy \"%1\" ma błędną sumę kontrolną").arg(inv.recipient->nip);
    if (inv.buyer.nazwa.trimmed().isEmpty())
        problems << QStringLiteral("nabywca nie ma nazwy");
    Money sum;
    // Every line must be in whole grosze, exempt ("zw") and named. Both the amount due (P_15) and
    // the exempt sales sum (P_13_7) must equal the sum of the lines.
    for (const Fa3Line& l : inv.lines) {
        sum += l.p11;
        if (!wholeGrosze(l.p11))
            problems << QStringLiteral("kwota pozycji \"%1\" (%2) nie jest w pełnych groszach").arg(l.p7, l.p11.toDecimalString(4));
        if (l.p12 != QLatin1String("zw"))
            problems << QStringLiteral("pozycja \"%1\" ma stawkę \"%2\"; usługi edukacyjne są zwolnione (\"zw\")").arg(l.p7, l.p12);
        if (l.p7.trimmed().isEmpty())
            problems << QStringLiteral("pozycja bez nazwy");
    }
    if (!wholeGrosze(inv.p15))
        problems << QStringLiteral("kwota należności (%1) nie jest w pełnych groszach").arg(inv.p15.toDecimalString(4));
    if (inv.p15 != sum)
        problems << QStringLiteral("kwota należności (%1) różni się od sumy pozycji (%2)").arg(fa3Amount(inv.p15), fa3Amount(sum));
    if (inv.p13_7 != sum)
        problems << QStringLiteral("suma sprzedaży zwolnionej (%1) różni się od sumy pozycji (%2)").arg(fa3Amount(inv.p13_7), fa3Amount(sum));
    if (!inv.p1.isValid() || !inv.p6.isValid() || inv.p2.trimmed().isEmpty())
        problems << QStringLiteral("brak daty wystawienia, daty sprzedaży lub numeru faktury");
    return problems;
}

// Writes the elements in a fixed order. Values come from the invoice, except the header,
// annotation and payment flags, which are fixed and the same for every invoice.
QByteArray fa3Xml(const Fa3Invoice& inv)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    // The default namespace is declared on the root, and the child elements, written by local name
    // only, fall inside it.
    w.writeDefaultNamespace(ns);
    w.writeStartElement(ns, QStringLiteral("Faktura"));

    w.writeStartElement(QStringLiteral("Naglowek"));
    w.writeStartElement(QStringLiteral("KodFormularza"));
    w.writeAttribute(QStringLiteral("kodSystemowy"), QStringLiteral("FA (3)"));
    w.writeAttribute(QStringLiteral("wersjaSchemy"), QStringLiteral("1-0E"));
    w.writeCharacters(QStringLiteral("FA"));
    w.writeEndElement();
    w.writeTextElement(QStringLiteral("WariantFormularza"), QStringLiteral("3"));
    // The creation time is converted to UTC before it is written.
    w.writeTextElement(QStringLiteral("DataWytworzeniaFa"), inv.created.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
    w.writeTextElement(QStringLiteral("SystemInfo"), QStringLiteral("Solvarenta"));
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("Podmiot1"));
    party(w, inv.seller, true);
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("Podmiot2"));
    party(w, inv.buyer, false);
    w.writeTextElement(QStringLiteral("JST"), QStringLiteral("2"));
    w.writeTextElement(QStringLiteral("GV"), QStringLiteral("2"));
    w.writeEndElement();

    if (inv.recipient) {
        w.writeStartElement(QStringLiteral("Podmiot3"));
        party(w, *inv.recipient, false);
        // A recipient, when present, is written as a third party with the role description
        // "Odbiorca".
        w.writeTextElement(QStringLiteral("RolaInna"), QStringLiteral("1"));
        w.writeTextElement(QStringLiteral("OpisRoli"), QStringLiteral("Odbiorca"));
        w.writeEndElement();
    }

    w.writeStartElement(QStringLiteral("Fa"));
    w.writeTextElement(QStringLiteral("KodWaluty"), inv.currency);
    w.writeTextElement(QStringLiteral("P_1"), inv.p1.toString(Qt::ISODate));
    if (!inv.p1m.trimmed().isEmpty())
        w.writeTextElement(QStringLiteral("P_1M"), inv.p1m.simplified());
    w.writeTextElement(QStringLiteral("P_2"), inv.p2);
    w.writeTextElement(QStringLiteral("P_6"), inv.p6.toString(Qt::ISODate));
    w.writeTextElement(QStringLiteral("P_13_7"), fa3Amount(inv.p13_7));
    w.writeTextElement(QStringLiteral("P_15"), fa3Amount(inv.p15));
    w.writeStartElement(QStringLiteral("Adnotacje"));
    // The annotation flags have fixed values; the exemption basis text is the only annotation
    // value taken from the invoice.
    for (const char* flag : {"P_16", "P_17", "P_18", "P_18A"})
        w.writeTextElement(QString::fromLatin1(flag), QStringLiteral("2"));
    w.writeStartElement(QStringLiteral("Zwolnienie"));
    w.writeTextElement(QStringLiteral("P_19"), QStringLiteral("1"));
    w.writeTextElement(QStringLiteral("P_19A"), inv.p19a.simplified());
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("NoweSrodkiTransportu"));
    w.writeTextElement(QStringLiteral("P_22N"), QStringLiteral("1"));
    w.writeEndElement();
    w.writeTextElement(QStringLiteral("P_23"), QStringLiteral("2"));
    w.writeStartElement(QStringLiteral("PMarzy"));
    w.writeTextElement(QStringLiteral("P_PMarzyN"), QStringLiteral("1"));
    w.writeEndElement();
    w.writeEndElement(); // Adnotacje
    w.writeTextElement(QStringLiteral("RodzajFaktury"), QStringLiteral("VAT"));
    int n = 0;
    // Lines are numbered from 1. Each is one unit ("szt.", quantity 1), so the unit price P_9A
    // equals the line value P_11.
    for (const Fa3Line& l : inv.lines) {
        w.writeStartElement(QStringLiteral("FaWiersz"));
        w.writeTextElement(QStringLiteral("NrWierszaFa"), QString::number(++n));
        w.writeTextElement(QStringLiteral("P_7"), l.p7.simplified());
        w.writeTextElement(QStringLiteral("P_8A"), QStringLiteral("szt."));
        w.writeTextElement(QStringLiteral("P_8B"), QStringLiteral("1"));
        w.writeTextElement(QStringLiteral("P_9A"), fa3Amount(l.p11));
        w.writeTextElement(QStringLiteral("P_11"), fa3Amount(l.p11));
        w.writeTextElement(QStringLiteral("P_12"), l.p12);
        w.writeEndElement();
    }
    // Every invoice is written as already paid, with the payment's date and the form code chosen
    // in gatherFa3.
    w.writeStartElement(QStringLiteral("Platnosc"));
    w.writeTextElement(QStringLiteral("Zaplacono"), QStringLiteral("1"));
    w.writeTextElement(QStringLiteral("DataZaplaty"), inv.paidOn.toString(Qt::ISODate));
    w.writeTextElement(QStringLiteral("FormaPlatnosci"), QString::number(inv.paymentForm));
    w.writeEndElement();
    w.writeEndElement(); // Fa
    w.writeEndElement(); // Faktura
    w.writeEndDocument();
    return bytes;
}
