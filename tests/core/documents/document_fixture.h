/*
 * Test base that inserts students, payers, payments, invoice documents and charges directly
 * through SQL, each insert returning its new key through the dialect's returning clause. payment()
 * remembers each payment's date in paidOn_, so document() must follow payment() for the same id
 * when it relies on the default date. writeTemplate() places the import-file template in the home
 * folder, where the accounting export reads it.
 */
#pragma once

#include "core/documents/windows1250_xml.h"
#include "support/test_database.h"

#include <QFile>
#include <QHash>

// Students, payers, payments with their documents and charges, written as
// the ledger writes them, for the document lists and the exports.
class DocumentFixture : public DatabaseTest {
protected:
    // Every student gets the same registered address (ul. Długa 5, 31-100 Kraków), which the list
    // and export tests expect, and a contract number of "U/" plus the album number.
    qint64 student(const QString& imie, const QString& nazwisko, const QString& album)
    {
        Query q(db(), db().dialect().returningKey(
                          QStringLiteral("insert into studenci (Imie, Nazwisko, NumerAlbumu, NumerUmowy, AdresZameldowania, KodZameldowania, "
                                         "MiastoZameldowania, status, lcid) values (:i, :n, :a, :u, 'ul. Długa 5', '31-100', 'Kraków', 0, 1045)"),
                          QStringLiteral("ID")));
        q.bind({{QStringLiteral("i"), imie}, {QStringLiteral("n"), nazwisko}, {QStringLiteral("a"), album}, {QStringLiteral("u"), QStringLiteral("U/") + album}})
            .exec();
        return q.insertedKey();
    }
    qint64 payer(const QString& nazwa, const QString& nip = {})
    {
        // Every payer shares the address ul. Rynek 1, 30-001 Kraków, which appears in the payer
        // texts the tests check.
        Query q(db(), db().dialect().returningKey(
                          QStringLiteral("insert into platnicy (nazwa, adres, kod, miasto, nip) values (:n, 'ul. Rynek 1', '30-001', 'Kraków', :nip)"),
                          QStringLiteral("idplatnika")));
        q.bind({{QStringLiteral("n"), nazwa}, {QStringLiteral("nip"), nip}}).exec();
        return q.insertedKey();
    }
    // A student, payer or recipient of 0 means no such party; lcid defaults to 1045, as in
    // charge().
    struct Pay {
        qint64 student = 0;
        Money kwota;
        QDate paid;
        QDateTime issued; // invalid: not printed yet
        int lcid = 1045;
        qint64 payer = 0;
        qint64 recipient = 0;
        QString zaCo = QStringLiteral("Czesne");
    };
    qint64 payment(const Pay& p)
    {
        Query q(db(), db().dialect().returningKey(
                          QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, DataWystawieniaFaktury, lcid, "
                                         "idplatnika, idodbiorcy, zterminem) values (:s, :z, :d, :k, 'Przelew', :d, :w, :l, :p, :o, 0)"),
                          QStringLiteral("IDW")));
        // paid fills both Data and DataZaplaty through the single :d parameter, and an invalid
        // issued is bound as a null SqlValue.
        q.bind({{QStringLiteral("s"), p.student},
                {QStringLiteral("z"), p.zaCo},
                {QStringLiteral("d"), p.paid},
                {QStringLiteral("k"), p.kwota},
                {QStringLiteral("w"), p.issued.isValid() ? SqlValue(p.issued) : SqlValue()},
                {QStringLiteral("l"), p.lcid},
                {QStringLiteral("p"), p.payer},
                {QStringLiteral("o"), p.recipient}})
            .exec();
        const qint64 idw = q.insertedKey();
        // Remembered so that document() can default the invoice date to the payment date.
        paidOn_.insert(idw, p.paid);
        return idw;
    }
    // An empty status gives an ordinary invoice; tests pass "N" for a note and "K" for a
    // correction, whose change in value goes into KwotaKor. Without a date, the date recorded by
    // payment() is used, and for an id not made by payment() that lookup yields an invalid QDate.
    qint64 document(qint64 idw, int numer, const QString& status = {}, const QDate& date = {}, const std::optional<Money>& kwotaKor = {})
    {
        const QDate d = date.isValid() ? date : paidOn_.value(idw);
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into faktury (IDWplaty, Tytulem, Numer, status, data, KtoWys, KwotaKor) "
                                                                 "values (:w, 'Czesne', :n, :s, :d, 'Jan Kasjer', :k)"),
                                                  QStringLiteral("IDFaktury")));
        q.bind({{QStringLiteral("w"), idw},
                {QStringLiteral("n"), numer},
                {QStringLiteral("s"), status},
                {QStringLiteral("d"), d},
                {QStringLiteral("k"), kwotaKor ? SqlValue(*kwotaKor) : SqlValue()}})
            .exec();
        return q.insertedKey();
    }
    // Charges are stored as paid (Zaplacone 1), tied to the payment by IDW and due on 15 October
    // 2026; an empty tytulFaktura is stored as null.
    void charge(qint64 studentId, qint64 idw, const Money& kwota, const QString& zaCo, const QString& tytulFaktura = {}, int lcid = 1045)
    {
        db().exec(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, lcid, TytulFaktura) "
                                 "values (:s, :k, :z, :d, 1, :w, :l, :t)"),
                  {{QStringLiteral("s"), studentId},
                   {QStringLiteral("k"), kwota},
                   {QStringLiteral("z"), zaCo},
                   {QStringLiteral("d"), QDate(2026, 10, 15)},
                   {QStringLiteral("w"), idw},
                   {QStringLiteral("l"), lcid},
                   {QStringLiteral("t"), tytulFaktura.isEmpty() ? SqlValue() : SqlValue(tytulFaktura)}});
    }
    QHash<qint64, QDate> paidOn_;

    // The opening of the accounting system's import file, in its code page.
    void writeTemplate(const QByteArray& bytes = {})
    {
        // Written to xml1.dat in the home folder, where the export looks for it; ASSERT_TRUE
        // returns from this helper on failure. Non-empty bytes are written as given, so tests can
        // store damaged templates, while empty means the default, encoded to the code page by
        // Windows1250::encodeXml.
        QFile f(home() + QStringLiteral("xml1.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.isEmpty() ? Windows1250::encodeXml(QStringLiteral(
                                      "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n<RAKS_R3>\r\n"
                                      "<EXPORT ID=\"1\" DATA_EKSPORTU=\"2026-12-14\" EKSPORTUJACY=\"ADMIN\" WERSJA=\"2\">\r\n<METADANE>\r\n"
                                      "<POLE NAZWA=\"ID\" TYP=\"Integer\" SZEROKOŚĆ=\"4\" OPIS=\"Identyfikator wiersza\" WYMAGANE=\"True\" />\r\n"
                                      "</METADANE>\r\n"))
                                : bytes);
    }
};
