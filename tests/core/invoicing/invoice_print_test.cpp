/*
 * Exercises gatherInvoice against a test database. The fixture inserts a student, optional payer
 * and recipient parties, a wplaty payment with its faktury document row and paid charges in
 * obciazenia. print() then gathers an InvoicePrint for that payment using a fixed seller. The
 * tests check the title line and full number, totals and amounts in words, the payment method and
 * account, the buyer and recipient blocks, the issue date fixed on first print, line titles and
 * the InvoiceRefused refusals. The last test calls the issuer and role-heading helpers directly.
 */
#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/invoicing/invoice_print.h"
#include "core/invoicing/invoice_rules.h"
#include "core/invoicing/invoice_titles.h"
#include "core/util/clock.h"
#include "support/test_database.h"

namespace {
// Every row the fixture inserts uses this date for payment, document and due date, which is why
// the printed dates read "4 maja 2024 r.".
const QDate paid(2024, 5, 4);

class InvoicePrintTest : public DatabaseTest {
protected:
    // The dialect rewrites the insert so it returns the named key column, and the key of the new
    // row is returned so later rows can refer to it.
    qint64 insert(const QString& sql, const QString& key, SqlParams params)
    {
        Query q(db(), db().dialect().returningKey(sql, key));
        q.bind(params).exec();
        return q.insertedKey();
    }
    // Inserts one student with a fixed name and address and returns its ID. album appears in full
    // numbers such as 7/4471/P/2024, konto is the student's own account, and previous is the
    // surname printed when poprzednieNazwisko is set.
    qint64 student(const QString& album = QStringLiteral("4471"), const QString& konto = {}, const QString& previous = {})
    {
        return insert(QStringLiteral("insert into studenci (Imie, Nazwisko, poprzednien, NumerAlbumu, AdresZameldowania, KodZameldowania, "
                                     "MiastoZameldowania, konto, status, lcid) values ('Anna', 'Żak', :p, :a, 'ul. Długa 1', '30-001', "
                                     "'Kraków', :k, 0, 1045)"),
                      QStringLiteral("ID"), {{QStringLiteral("a"), album}, {QStringLiteral("k"), konto}, {QStringLiteral("p"), previous}});
    }
    // An empty nip leaves the party's fourth printed line empty, as the school case below shows.
    qint64 party(const QString& name, const QString& nip = QStringLiteral("123-456-78-90"))
    {
        return insert(QStringLiteral("insert into platnicy (nazwa, adres, kod, miasto, nip) values (:n, 'Rynek 2', '00-950', 'Warszawa', :nip)"),
                      QStringLiteral("idplatnika"), {{QStringLiteral("n"), name}, {QStringLiteral("nip"), nip}});
    }
    // The defaults describe a bank transfer with no term, no payer or recipient, an empty status
    // (a plain invoice) and document number 7.
    struct Pay {
        QString sposob = QStringLiteral("Przelew");
        bool zterminem = false;
        int termin = 0;
        qint64 payer = 0, recipient = 0;
        // A null value stores NULL in the column; any other value is stored as its int, including
        // -1 or a title outside the list.
        QVariant tytulPlatnik, tytulOdbiorca;
        QString status;
        int numer = 7;
        QString kontoDruk;
    };
    // Stores the payment with amount 0, so printed totals come only from the charges, then stores
    // its faktury row with the chosen number and status. The returned IDW is the key print()
    // takes.
    qint64 payment(qint64 studentId, const Pay& p)
    {
        const qint64 idw = insert(QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, lcid, zterminem, "
                                                 "termin, idplatnika, idodbiorcy, tytulPlatnik, tytulOdbiorca) values (:s, 'x', :d, 0, :sp, :d, "
                                                 "1045, :zt, :t, :p, :o, :tp, :to)"),
                                  QStringLiteral("IDW"),
                                  {{QStringLiteral("s"), studentId}, {QStringLiteral("d"), paid}, {QStringLiteral("sp"), p.sposob},
                                   {QStringLiteral("zt"), p.zterminem}, {QStringLiteral("t"), p.termin}, {QStringLiteral("p"), p.payer},
                                   {QStringLiteral("o"), p.recipient},
                                   {QStringLiteral("tp"), p.tytulPlatnik.isNull() ? SqlValue() : SqlValue(p.tytulPlatnik.toInt())},
                                   {QStringLiteral("to"), p.tytulOdbiorca.isNull() ? SqlValue() : SqlValue(p.tytulOdbiorca.toInt())}});
        db().exec(QStringLiteral("insert into faktury (IDWplaty, Numer, status, data, KontoDruk) values (:w, :n, :st, :d, :k)"),
                  {{QStringLiteral("w"), idw}, {QStringLiteral("n"), p.numer}, {QStringLiteral("st"), p.status}, {QStringLiteral("d"), paid},
                   {QStringLiteral("k"), p.kontoDruk}});
        return idw;
    }
    // Each charge is stored already paid and tied to idw. kwota goes through Money::parse and is
    // dereferenced, so it must be a valid amount. lcid sets the line's currency, and a non-empty
    // tytul overrides the printed title.
    void charge(qint64 studentId, qint64 idw, const QString& zaco, const char* kwota, int lcid = 1045, const QString& tytul = {})
    {
        db().exec(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, lcid, TytulFaktura) "
                                 "values (:s, :k, :z, :d, 1, :w, :l, :t)"),
                  {{QStringLiteral("s"), studentId}, {QStringLiteral("k"), *Money::parse(QString::fromUtf8(kwota))}, {QStringLiteral("z"), zaco},
                   {QStringLiteral("d"), paid}, {QStringLiteral("w"), idw}, {QStringLiteral("l"), lcid}, {QStringLiteral("t"), tytul}});
    }
    // The seller city feeds placeAndDate. serwis is the only built-in account, and for it the
    // issuer name becomes domyslnyWystawca, as IssuerAndRoleHeadings shows.
    InvoicePrint print(qint64 idw, InvoicePrintOptions options = {})
    {
        InvoiceSeller seller;
        seller.miasto = QStringLiteral("Kraków");
        seller.domyslnyWystawca = QStringLiteral("Biuro Kwestury");
        seller.kontaWbudowane = {QStringLiteral("serwis")};
        return gatherInvoice(db(), idw, options, seller);
    }
};
}

TEST_F(InvoicePrintTest, PrintsTheFullNumberTotalsAndWords)
{
    const qint64 s = student();
    Pay note;
    note.status = QStringLiteral("N");
    const qint64 idw = payment(s, note);
    charge(s, idw, QStringLiteral("Odsetki"), "1000");
    charge(s, idw, QStringLiteral("Odsetki 2"), "250.50");
    const InvoicePrint p = print(idw);
    // The kind mark tells the note from invoice 7 of the same student.
    EXPECT_EQ(p.titleLine, QStringLiteral("Faktura numer: 7/N/4471/P/2024"));
    // Each charge gives one line, and the total is 1000 + 250.50 = 1250.50, with the grosze
    // written as 50/100 in both languages.
    ASSERT_EQ(p.lines.size(), 2);
    EXPECT_EQ(p.total, *Money::parse(u"1250.50"));
    EXPECT_EQ(p.wordsPl, QStringLiteral("jeden tysiąc dwieście pięćdziesiąt złotych 50/100"));
    EXPECT_EQ(p.wordsEn, QStringLiteral("one thousand, two hundred fifty 50/100"));
    EXPECT_EQ(p.paymentMethod, QStringLiteral("Zapłacono przelewem 4 maja 2024 r."));
    EXPECT_EQ(p.deliveryDate, QStringLiteral("4 maja 2024 r."));
    // Among the account cases only lcid 1033 prints bank lines; this 1045 payment does not.
    EXPECT_FALSE(p.bankLines);
    EXPECT_EQ(p.buyer.heading, QStringLiteral("Nabywca (Purchaser)"));
    // The student is the buyer: name, street, postcode with city, and an empty fourth line where a
    // party would show its NIP.
    EXPECT_EQ(p.buyer.lines, (QStringList{QStringLiteral("Anna Żak"), QStringLiteral("ul. Długa 1"), QStringLiteral("30-001 Kraków"), QString()}));

    // The second payment has the same number 7 but an empty status, so its full number has no N
    // mark. Duplicate mode changes the heading and appends the issue date.
    Pay invoice;
    InvoicePrintOptions duplicateMode;
    duplicateMode.mode = InvoicePrintMode::Duplicate;
    const InvoicePrint duplicate = print(payment(s, invoice), duplicateMode);
    EXPECT_EQ(duplicate.titleLine, QStringLiteral("Duplikat faktury numer: 7/4471/P/2024 z dnia 14 grudnia 2026 r."));
}

TEST_F(InvoicePrintTest, FirstPrintFixesTheIssueDateForEveryWorkstation)
{
    const qint64 s = student();
    Pay termed;
    termed.zterminem = true;
    termed.termin = 14;
    const qint64 idw = payment(s, termed);
    // The clock set before the first print becomes the stored issue date. The due date is 14 days
    // later: 4 May + 14 = 18 May.
    Clock::setNow(QDateTime(QDate(2024, 5, 4), QTime(10, 30)));
    const InvoicePrint first = print(idw);
    EXPECT_EQ(first.placeAndDate, QStringLiteral("Kraków, 4 maja 2024 r."));
    EXPECT_EQ(first.paymentMethod, QStringLiteral("Przelew - 14 dni (18 maja 2024 r.)"));
    // With no charges, the paid and left amounts are both zero in the payment's currency, joined
    // by a slash.
    EXPECT_EQ(first.paidLeft, CurrFormatFromLCID(1045, Money()) + QLatin1Char('/') + CurrFormatFromLCID(1045, Money()));

    // A second workstation printing later keeps the first date, and so the due date.
    auto other = openAnother();
    // On a second connection, fixIssueDate returns the issue date already stored rather than the
    // later moment passed to it.
    EXPECT_EQ(fixIssueDate(*other, idw, QDateTime(QDate(2024, 6, 1), QTime(9, 0))), QDateTime(QDate(2024, 5, 4), QTime(10, 30)));
    // Even with the clock a month later, print uses the stored date, so the place-and-date and
    // due-date texts are unchanged.
    Clock::setNow(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    const InvoicePrint again = print(idw);
    EXPECT_EQ(again.placeAndDate, first.placeAndDate);
    EXPECT_EQ(again.paymentMethod, first.paymentMethod);
}

TEST_F(InvoicePrintTest, MethodAccountAndBankLinesFollowThePayment)
{
    struct Case {
        const char* sposob;
        const char* kontoDruk;
        const char* kontoStudenta;
        int lcid;
        const char* method;
        const char* account;
    };
    // Kompensata prints as cash, and with no account the account falls back to <Brak>. A kontoDruk
    // under lcid 1045 gets the "IBAN: PL" prefix but is printed bare under 1031. A transfer with
    // no kontoDruk prints the student's account, and a kontoDruk wins over the student's account.
    const Case cases[] = {
        {"Kompensata", "", "", 1045, "Zapłacono gotówką 4 maja 2024 r.", "<Brak>"},
        {"Gotówka", "12 1090 0000", "", 1045, "Zapłacono gotówką 4 maja 2024 r.", "IBAN: PL 12 1090 0000"},
        {"Przelew", "", "PL61 1090 1014", 1033, "Zapłacono przelewem 4 maja 2024 r.", "PL61 1090 1014"},
        {"Przelew", "DE89 3704 0044", "55 1090", 1031, "Zapłacono przelewem 4 maja 2024 r.", "DE89 3704 0044"},
    };
    for (const Case& c : cases) {
        // Each case adds a new student with the same album; earlier cases' rows stay in the
        // database but are not linked to this payment.
        const qint64 s = student(QStringLiteral("4471"), QString::fromUtf8(c.kontoStudenta));
        Pay p;
        p.sposob = QString::fromUtf8(c.sposob);
        p.kontoDruk = QString::fromUtf8(c.kontoDruk);
        const qint64 idw = payment(s, p);
        charge(s, idw, QStringLiteral("Czesne"), "100", c.lcid);
        const InvoicePrint printed = print(idw);
        EXPECT_EQ(printed.paymentMethod, QString::fromUtf8(c.method)) << c.sposob;
        EXPECT_EQ(printed.account, QString::fromUtf8(c.account)) << c.kontoDruk;
        EXPECT_EQ(printed.bankLines, c.lcid == 1033) << c.lcid;
        // The charges are stored as paid, so paidLeft ends in a zero left-to-pay amount in the
        // charge's own currency.
        EXPECT_TRUE(printed.paidLeft.endsWith(QLatin1Char('/') + CurrFormatFromLCID(c.lcid, Money()))) << c.sposob << " is paid";
    }
}

TEST_F(InvoicePrintTest, PartiesAndHeadingsFollowPayerRecipientAndPreviousSurname)
{
    const qint64 s = student(QStringLiteral("4471"), {}, QStringLiteral("Nowak"));
    // The school party is stored with an empty NIP.
    const qint64 firm = party(QStringLiteral("Firma Sp. z o.o.")), school = party(QStringLiteral("Szkoła"), {});

    Pay payerOnly;
    payerOnly.payer = firm;
    // With only a payer, the payer is the single buyer, and title 2 gives the Buyer heading and a
    // NIP line without a colon.
    payerOnly.tytulPlatnik = 2;
    InvoicePrint p = print(payment(s, payerOnly));
    EXPECT_FALSE(p.payerAndRecipient);
    EXPECT_EQ(p.buyer.heading, QStringLiteral("Nabywca (Buyer)"));
    EXPECT_EQ(p.buyer.lines.value(3), QStringLiteral("NIP 123-456-78-90"));

    Pay both;
    both.payer = firm;
    both.recipient = school;
    // With both parties present, title -1 and the out-of-list title 7 give the Purchaser and
    // Recipient headings, and the buyer's NIP line has a colon.
    both.tytulPlatnik = -1;
    both.tytulOdbiorca = 7; // outside the list
    p = print(payment(s, both));
    EXPECT_TRUE(p.payerAndRecipient);
    EXPECT_EQ(p.buyer.heading, QStringLiteral("Nabywca (Purchaser)"));
    EXPECT_EQ(p.buyer.lines.value(3), QStringLiteral("NIP: 123-456-78-90"));
    EXPECT_EQ(p.recipient.heading, QStringLiteral("Odbiorca (Recipient)"));
    EXPECT_EQ(p.recipient.lines.value(0), QStringLiteral("Szkoła"));
    // The school's empty NIP leaves the recipient's fourth line empty.
    EXPECT_EQ(p.recipient.lines.value(3), QString());

    Pay recipientOnly;
    recipientOnly.recipient = school;
    // With only a recipient and the previous-surname option off, the student is the single buyer.
    const qint64 idw = payment(s, recipientOnly);
    p = print(idw);
    EXPECT_FALSE(p.payerAndRecipient) << "with the previous surname off the student is the single buyer";
    EXPECT_EQ(p.buyer.lines.value(0), QStringLiteral("Anna Żak"));
    InvoicePrintOptions previous;
    // Turning the option on prints the student under the previous surname and adds the recipient
    // block.
    previous.poprzednieNazwisko = true;
    p = print(idw, previous);
    EXPECT_TRUE(p.payerAndRecipient);
    EXPECT_EQ(p.buyer.lines.value(0), QStringLiteral("Anna Nowak"));
    EXPECT_EQ(p.recipient.heading, QStringLiteral("Odbiorca (Recipient)"));
}

TEST_F(InvoicePrintTest, EmptyPaymentPrintsZeroTotals)
{
    const qint64 s = student();
    // A default Pay with no charges gives no lines and a zero total. The Polish words keep only
    // the currency word and the grosze, while the English ones say zero.
    const InvoicePrint p = print(payment(s, {}));
    EXPECT_TRUE(p.lines.isEmpty());
    EXPECT_TRUE(p.total.isZero());
    EXPECT_EQ(p.wordsPl, QStringLiteral("złotych 00/100"));
    EXPECT_EQ(p.wordsEn, QStringLiteral("zero 00/100"));
}

TEST_F(InvoicePrintTest, LineTitlesComeFromTheChargeThenTheTitleRows)
{
    db().exec(QStringLiteral("insert into kierunki (NazwaKierunku, Tryb) values ('Ekonomia', 1)"));
    const qint64 kier = db().scalar(QStringLiteral("select IDKierunku from kierunki")).toLongLong();
    db().exec(QStringLiteral("insert into specjalnosci (NazwaSpecjalnosci, Kierunek) values ('Finanse', :k)"), {{QStringLiteral("k"), kier}});
    const qint64 specialisationId = db().scalar(QStringLiteral("select IDSpecjalnosci from specjalnosci")).toLongLong();
    // Two title rows for the Finanse/Ekonomia pair, which InvoiceTitles::rows reads back.
    db().exec(QStringLiteral("insert into raty (tytul, NazwaSpec, NazwaKier, czesne) values ('Czesne 1', 'Finanse', 'Ekonomia', 0), "
                             "('Czesne 2', 'Finanse', 'Ekonomia', 0)"));
    InvoiceTitles titles(db());
    const QList<InvoiceTitleRow> rows = titles.rows(QStringLiteral("Finanse"), QStringLiteral("Ekonomia"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(titles.rows(QStringLiteral("Finanse"), QStringLiteral("Ekonomia")).size(), 2) << "opening again adds nothing";
    // Saves a print title for the first row, keyed by its idrz.
    titles.save(rows[0].idrz, QStringLiteral("Tuition fee, instalment 1"));

    const qint64 s = student();
    // Linking the student to the field and specialisation lets print match the charge titles to
    // the title rows.
    db().exec(QStringLiteral("update studenci set Kierunek=:k, Specjalnosc=:s where ID=:id"),
              {{QStringLiteral("k"), kier}, {QStringLiteral("s"), specialisationId}, {QStringLiteral("id"), s}});
    const qint64 idw = payment(s, {});
    charge(s, idw, QStringLiteral("Czesne 1"), "10");
    charge(s, idw, QStringLiteral("Czesne 2"), "10");
    // This third charge has the same ZaCo as the first but its own TytulFaktura.
    charge(s, idw, QStringLiteral("Czesne 1"), "10", 1045, QStringLiteral("Własny tytuł"));
    const InvoicePrint p = print(idw);
    ASSERT_EQ(p.lines.size(), 3);
    // Lines follow charge order. The first takes the saved row title, the second has no saved
    // title and keeps its ZaCo, and the third's own title wins over the row.
    EXPECT_EQ(p.lines[0].title, QStringLiteral("Tuition fee, instalment 1"));
    EXPECT_EQ(p.lines[1].title, QStringLiteral("Czesne 2"));
    EXPECT_EQ(p.lines[2].title, QStringLiteral("Własny tytuł"));
    // Only the charge-level title is listed, not the title saved on the row.
    EXPECT_EQ(titles.usedChargeTitles(), QStringList{QStringLiteral("Własny tytuł")});
}

TEST_F(InvoicePrintTest, RefusesWhatCannotBePrintedWithAPolishReason)
{
    const qint64 s = student();
    Pay ghost;
    // Payer key 999 has no row in platnicy.
    ghost.payer = 999;
    // One payment carries charges in two lcids, which print refuses as mixed currencies.
    const qint64 mixed = payment(s, {});
    charge(s, mixed, QStringLiteral("a"), "1", 1045);
    charge(s, mixed, QStringLiteral("b"), "1", 1031);
    // A payment stored with no faktury row.
    const qint64 noDocument = insert(QStringLiteral("insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty) values "
                                                    "(:s, 'x', :d, 0, 'Przelew', :d)"),
                                     QStringLiteral("IDW"), {{QStringLiteral("s"), s}, {QStringLiteral("d"), paid}});
    // Each case pairs a payment key with a fragment of the expected Polish refusal; 987654 is a
    // key with no payment.
    const std::pair<qint64, const char*> cases[] = {
        {payment(s, ghost), "nie istnieje w spisie płatników"},
        {mixed, "różnych walutach"},
        {noDocument, "nie ma faktury ani noty"},
        {987654, "Nie ma wpłaty"},
    };
    for (const auto& [idw, message] : cases) {
        try {
            print(idw);
            // This line is reached only if print returned instead of throwing InvoiceRefused.
            ADD_FAILURE() << message;
        } catch (const InvoiceRefused& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(message))) << e.message().toStdString();
        }
    }
    // Refused prints leave DataWystawieniaFaktury NULL on every payment.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from wplaty where DataWystawieniaFaktury is not null")).toInt(), 0)
        << "a refused print fixes no issue date";
}

TEST(InvoiceRules, IssuerAndRoleHeadings)
{
    const QStringList builtIn = {QStringLiteral("serwis")};
    // A login outside the built-in list keeps the person's name. The built-in match ignores case,
    // so SERWIS gives the default issuer.
    EXPECT_EQ(issuerName(QStringLiteral("anowak"), QStringLiteral("Anna Nowak"), builtIn, QStringLiteral("Biuro")), QStringLiteral("Anna Nowak"));
    EXPECT_EQ(issuerName(QStringLiteral("SERWIS"), QStringLiteral("Serwis"), builtIn, QStringLiteral("Biuro")), QStringLiteral("Biuro"));
    // Title 0 gives the payer heading. With no title, the given name is followed by its English
    // gloss. translatedRoleHeading returns an unknown name unchanged.
    EXPECT_EQ(roleHeading(0, {}), QStringLiteral("Płatnik (Payer)"));
    EXPECT_EQ(roleHeading(std::nullopt, QStringLiteral("Odbiorca")), QStringLiteral("Odbiorca (Recipient)"));
    EXPECT_EQ(translatedRoleHeading(QStringLiteral("Inny")), QStringLiteral("Inny"));
}
