/*
 * Runs the decision service end to end: DecisionRules' input checks and defaults, yearly numbering
 * and the stored HTML, publishing to a local portal server, mailing summonses through a local SMTP
 * server, numbering under concurrent processes, and the granted/refused report. The DecisionTest
 * fixture sets the clock to 10:00 on fixedToday(), adds one field of study and the signature and
 * city settings, and builds each DecisionService on db() with fakePdf as its renderer. Tests then
 * read the decyzja table and the servers' records, so the uploaded bytes can be compared with
 * fakePdf of the stored HTML.
 */
#include "core/data/settings.h"
#include "core/decisions/decision_report.h"
#include "core/decisions/decision_service.h"
#include "core/decisions/decision_texts.h"
#include "core/util/clock.h"
#include "support/local_portal_server.h"
#include "support/local_smtp_server.h"
#include "support/test_database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <thread>

using namespace DecisionTexts;

namespace {
// The bytes the portal receives: the HTML itself stands for the PDF here;
// the real drawing is tested with the printing layer.
QByteArray fakePdf(const QString& html)
{
    // The prefix keeps the bytes apart from the bare HTML while still letting them be rebuilt from
    // tresc, which is how the publish tests check an upload.
    return "%PDF-fake\n" + html.toUtf8();
}

class DecisionTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Numbering and default periods follow this clock. Tests that need another year or moment
        // move it with Clock::setNow.
        Clock::setNow(QDateTime(fixedToday(), QTime(10, 0)));
        // addStudent stores Kierunek 1, and the change-decision test expects the document to name
        // this field.
        db().exec(QStringLiteral("insert into kierunki (NazwaKierunku, Tryb) values ('Zarządzanie', 1)"));
        // The signature ends each document number, as in 'Nr 1/2027/2028/WSP'. The city setting is
        // also stored for the document.
        Settings::setText(QStringLiteral("decyzje/sygnatura"), QStringLiteral("WSP"));
        Settings::setText(QStringLiteral("decyzje/miasto"), QStringLiteral("Gdańsk"));
    }

    qint64 addStudent(const QString& imie, const QString& nazwisko, const QString& plec = QStringLiteral("Mężczyzna"),
                      const QString& email = QStringLiteral("student@example.pl"), const QString& album = QStringLiteral("A-1"))
    {
        // returningKey adapts the insert to the dialect so that insertedKey() can read the new ID
        // afterwards. [E-mail] is bracket-quoted because the column name has a dash.
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into studenci (Imie, Nazwisko, plec, [E-mail], NumerAlbumu, AdresKor, KodKor, "
                                                                 "MiastoKor, Kierunek, status) values (:i, :n, :p, :e, :a, 'ul. Długa 1', "
                                                                 "'80-001', 'Gdańsk', 1, 0)"),
                                                  QStringLiteral("ID")));
        q.bind({{QStringLiteral("i"), imie}, {QStringLiteral("n"), nazwisko}, {QStringLiteral("p"), plec}, {QStringLiteral("e"), email},
                {QStringLiteral("a"), album}});
        q.exec();
        return q.insertedKey();
    }

    // With a portal given, both the portal settings and cfg.portalBase point at its base URL.
    // timeoutMs limits how long a silent portal can hold up add or publish.
    DecisionService service(const LocalPortalServer* portal = nullptr, int timeoutMs = 30000)
    {
        PortalSettings p;
        if (portal)
            p.base = QUrl(portal->base());
        p.timeoutMs = timeoutMs;
        DecisionConfig cfg = DecisionConfig::fromSettings();
        cfg.portalBase = p.base.toString();
        return DecisionService(db(), QStringLiteral("Anna Kowalska"), fakePdf, p, cfg);
    }

    // A grant of the given amount text for aid 0 with no period or date. DecisionRules::check
    // fills in the defaults.
    static DecisionInput granted(const QString& amount = QStringLiteral("800"))
    {
        DecisionInput in;
        in.kind = Przyznanie;
        in.aid = 0;
        in.amountText = amount;
        return in;
    }

    // Reads the stored HTML of one decision by idd. The publish tests pass it to fakePdf to
    // rebuild the bytes the portal should hold.
    QString tresc(qint64 idd) { return db().scalar(QStringLiteral("select tresc from decyzja where idd= :i"), {{QStringLiteral("i"), idd}}).toString(); }
};
}

// Reasons are joined without empty parts and end with one "."; defaults and
// typed values are checked before anything is stored.
TEST_F(DecisionTest, InputIsCheckedAndCompleted)
{
    // Reason codes map to fixed phrases. Code 14 adds the typed text, or nothing when that text is
    // blank, and the result ends with a single '.'.
    EXPECT_EQ(DecisionRules::joinReasons({1, 14}, QStringLiteral("brak zaświadczenia")), QStringLiteral("przekroczenie dochodu, brak zaświadczenia."));
    EXPECT_EQ(DecisionRules::joinReasons({1, 14}, QStringLiteral("  ")), QStringLiteral("przekroczenie dochodu."));
    EXPECT_EQ(DecisionRules::joinReasons({14}, QString()), QString());
    // The third argument is earlier reason text: its final '.' is dropped and the phrase for code
    // 3 is appended after a comma.
    EXPECT_EQ(DecisionRules::joinReasons({3}, {}, QStringLiteral("dochód za wysoki.")), QStringLiteral("dochód za wysoki, złożenie wniosku po terminie."));

    struct Case {
        const char* name;
        std::function<void(DecisionInput&)> change;
        const char* refusal;
    };
    // Each case starts from a valid grant and changes one thing, so the refusal text must be the
    // one for that change.
    const QList<Case> cases = {
        {"nothing ticked", [](DecisionInput& in) { in.kind = Odmowa; }, "Wybierz powód odmowy."},
        {"only an empty other", [](DecisionInput& in) { in.kind = Odmowa; in.reasons = {14}; }, "Wybierz powód odmowy."},
        {"reversed period", [](DecisionInput& in) { in.from = QDate(2027, 7, 31); in.to = QDate(2026, 10, 1); }, "Data początkowa okresu jest późniejsza niż końcowa."},
        {"half a period", [](DecisionInput& in) { in.from = QDate(2026, 10, 1); }, "Podaj obie daty okresu (od i do)."},
        {"amount abc", [](DecisionInput& in) { in.amountText = QStringLiteral("abc"); }, "Nieprawidłowa kwota: abc"},
        {"negative amount", [](DecisionInput& in) { in.amountText = QStringLiteral("-5"); }, "Nieprawidłowa kwota: -5"},
        {"no amount", [](DecisionInput& in) { in.amountText.clear(); }, "Podaj kwotę."},
        {"earlier number not an integer",
         [](DecisionInput& in) { in.kind = Zmiana; in.earlierNumber = QStringLiteral("12a"); in.earlierDate = QDate(2026, 10, 5); },
         "Numer decyzji pierwotnej musi być liczbą całkowitą: 12a"},
        {"summons without documents", [](DecisionInput& in) { in.kind = Wezwanie; }, "Wybierz brakujące dokumenty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecisionInput in = granted();
        c.change(in);
        QString refusal;
        // check returns no value when it refuses and writes the reason into refusal.
        EXPECT_FALSE(DecisionRules::check(in, fixedToday(), refusal));
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
    }
    // The default period is the academic year of the decision date.
    QString refusal;
    // The amount parser accepts a space as thousands separator, a comma as decimal mark and a 'zł'
    // suffix: '1 200,50 zł' becomes 120050 grosze.
    DecisionInput in = granted(QStringLiteral("1 200,50 zł"));
    // 2 March 2027 falls in the academic year from 1 October 2026 to 31 July 2027, which becomes
    // the period because none was given.
    in.date = QDate(2027, 3, 2);
    const auto d = DecisionRules::check(in, fixedToday(), refusal);
    ASSERT_TRUE(d) << refusal.toStdString();
    EXPECT_EQ(d->input.from, QDate(2026, 10, 1));
    EXPECT_EQ(d->input.to, QDate(2027, 7, 31));
    EXPECT_EQ(*d->amount, Money::fromGrosze(120050));
    // September, between the end of July and the start of October, counts with the coming year: 1
    // September 2026 gives a year starting 1 October 2026.
    EXPECT_EQ(DecisionRules::academicYear(QDate(2026, 9, 1)).first, QDate(2026, 10, 1));

    // The file name: eight random digits and only the album's safe characters.
    const QString name = DecisionRules::newFileName(QStringLiteral("../a/1 2ż-3"));
    // From '../a/1 2ż-3' only a, 1, 2, '-' and 3 survive. The slashes, dots, space and non-ASCII
    // letter are dropped.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{8}_a12-3$")).match(name).hasMatch()) << name.toStdString();
    // Two calls with the same album give different names, so the eight digits are drawn anew on
    // each call.
    EXPECT_NE(DecisionRules::newFileName(QStringLiteral("x")), DecisionRules::newFileName(QStringLiteral("x")));
}

// A decision is numbered from 1 in the year of creation, whatever its date;
// the document addresses the student by gender and escapes every value.
TEST_F(DecisionTest, NumbersPerCreationYearAndEscapesTheDocument)
{
    // The first name holds '&' and tags so the test can check that the document escapes them.
    const qint64 woman = addStudent(QStringLiteral("Ewa & <b>Ola</b>"), QStringLiteral("Nowak"), QStringLiteral("Kobieta"));
    const qint64 man = addStudent(QStringLiteral("Jan"), QStringLiteral("Kowal"));
    // Created on 31 December 2026 but dated in 2027, these get numbers 1 and 2 of 2026, the year
    // of creation.
    Clock::setNow(QDateTime(QDate(2026, 12, 31), QTime(23, 0)));
    DecisionInput in = granted();
    in.date = QDate(2027, 1, 3);
    EXPECT_EQ(service().add(man, in, false).numer, 1);
    EXPECT_EQ(service().add(man, in, false).numer, 2);
    // Created in 2027 but dated in 2026, the next decision starts again at 1 because the creation
    // year changed.
    Clock::setNow(QDateTime(QDate(2027, 1, 2), QTime(8, 0)));
    in.date = QDate(2026, 12, 30);
    const DecisionOutcome first = service().add(woman, in, false);
    EXPECT_EQ(first.numer, 1);
    // With false as the last argument, add stores the decision without publishing it.
    EXPECT_FALSE(first.published);
    const QString html = tresc(first.idd);
    EXPECT_TRUE(html.contains(QStringLiteral("Nr 1/2027/2028/WSP"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Ewa &amp; &lt;b&gt;Ola&lt;/b&gt; Nowak")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>Ola")));
    // 'Pani' is the form of address chosen for a student stored as Kobieta. 'Panu' is used for the
    // man below.
    EXPECT_TRUE(html.contains(QStringLiteral("<td width=\"39%\">Pani <br>")));
    EXPECT_TRUE(html.contains(QStringLiteral("przyznaje</u><br>stypendium socjalne")));
    // 800 is printed with a comma and two decimals, followed by 'zł.'.
    EXPECT_TRUE(html.contains(QStringLiteral("<b>800,00</b> zł.")));

    DecisionInput change;
    change.kind = Zmiana;
    // For a change decision, the earlier decision's number is given as text. It must parse as an
    // integer and is stored in nrDecyzji, while the amount 650 is also written out in words.
    change.earlierNumber = QStringLiteral("7");
    change.earlierDate = QDate(2026, 11, 2);
    change.appealDate = QDate(2026, 11, 20);
    change.amountText = QStringLiteral("650");
    const DecisionOutcome second = service().add(man, change, false);
    const QString changed = tresc(second.idd);
    EXPECT_TRUE(changed.contains(QStringLiteral("i przyznaje Panu Jan Kowal na kierunku Zarządzanie"))) << changed.toStdString();
    EXPECT_TRUE(changed.contains(QStringLiteral("sześćset pięćdziesiąt")));
    EXPECT_EQ(db().scalar(QStringLiteral("select nrDecyzji from decyzja where idd= :i"), {{QStringLiteral("i"), second.idd}}).toInt(), 7);

    DecisionInput refusal;
    refusal.kind = Odmowa;
    refusal.reasons = {1, 14};
    refusal.other = QStringLiteral("brak podpisu rodzica");
    const DecisionOutcome third = service().add(man, refusal, false);
    // Code 1 and the typed 'other' text join into one sentence ending in '.'.
    EXPECT_EQ(db().scalar(QStringLiteral("select PowodOdmowy from decyzja where idd= :i"), {{QStringLiteral("i"), third.idd}}).toString(),
              QStringLiteral("przekroczenie dochodu, brak podpisu rodzica."));
    // The man has four decisions: two grants, the change and the refusal.
    EXPECT_EQ(service().list(man).size(), 4);
    // remove returns an empty message on success and a message when the row is already gone. In
    // 2027 numbers 1 to 3 went to the woman's grant, the change and the refusal, so the next add
    // gets 4 even though 3 was deleted.
    EXPECT_TRUE(service().remove(third.idd).isEmpty());
    EXPECT_EQ(service().list(man).size(), 3);
    EXPECT_FALSE(service().remove(third.idd).isEmpty());
    // Deleted rows keep their numbers.
    EXPECT_EQ(service().add(man, in, false).numer, 4);
}

// Published only when the portal answers 2xx: an error or a silent portal
// leaves the decision stored and listed as not published, and publishing it
// again later sends the same file under the same number.
TEST_F(DecisionTest, PublishedOnlyWhenThePortalHasIt)
{
    LocalPortalServer portal;
    // A non-empty problem() means the local portal server did not start.
    ASSERT_TRUE(portal.problem().isEmpty()) << portal.problem().toStdString();
    const qint64 s = addStudent(QStringLiteral("Jan"), QStringLiteral("Kowal"));

    // Without the false argument, add also publishes the decision to the portal.
    const DecisionOutcome ok = service(&portal).add(s, granted());
    EXPECT_TRUE(ok.published);
    EXPECT_EQ(ok.messages, QStringList{QStringLiteral("Decyzja wygenerowana i umieszczona w eOrvanis")});
    ASSERT_EQ(portal.uploads().size(), 1);
    // The portal records each upload as JSON: the request path, the form fields and the file
    // parts. FileName must match the stored plik, and the bytes must match fakePdf of the stored
    // HTML.
    const QJsonObject upload = portal.uploads()[0];
    EXPECT_EQ(upload[QStringLiteral("path")].toString(), DecisionService::uploadPath);
    EXPECT_EQ(upload[QStringLiteral("fields")].toObject()[QStringLiteral("FileName")].toString(), ok.plik);
    EXPECT_EQ(upload[QStringLiteral("files")].toArray()[0].toObject()[QStringLiteral("part")].toString(), QStringLiteral("AddDoc"));
    EXPECT_EQ(portal.uploaded(ok.plik), fakePdf(tresc(ok.idd)));

    // "Pokaż" brings the stored file back into the user's temporary folder.
    QString problem;
    // download fetches the published file into a local file and returns its path. On failure it
    // returns an empty path and writes the message into problem.
    const QString local = service(&portal).download(ok.idd, problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), portal.uploaded(ok.plik));
    // The copy goes outside the test's home folder, into the temporary folder.
    EXPECT_FALSE(local.startsWith(home()));
    f.remove();

    // In mode '500' the portal answers with that status. The decision is still stored, with its
    // own idd and number.
    portal.setMode(QStringLiteral("500"));
    const DecisionOutcome failed = service(&portal).add(s, granted());
    EXPECT_FALSE(failed.published);
    EXPECT_EQ(failed.messages, QStringList{QStringLiteral("Błąd podczas generowania decyzji portal odpowiedział statusem 500. Decyzja NIE jest "
                                                          "widoczna w eOrvanis.")});
    // A decision the portal never received cannot be downloaded.
    EXPECT_FALSE(service(&portal).download(failed.idd, problem).size());
    EXPECT_EQ(problem, QStringLiteral("Wystąpił problem przy pobieraniu decyzji"));

    portal.setMode(QStringLiteral("stall"));
    QElapsedTimer t;
    t.start();
    // With a 1500 ms timeout and a portal that never answers, add must give up well within 10 s.
    const DecisionOutcome stalled = service(&portal, 1500).add(s, granted());
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_FALSE(stalled.published);
    EXPECT_TRUE(stalled.messages.value(0).contains(QStringLiteral("nie odpowiedział"))) << stalled.messages.join(' ').toStdString();

    portal.setMode(QStringLiteral("login"));
    // A 'login' answer does not count as published either.
    EXPECT_FALSE(service(&portal).publish(failed.idd).published);

    portal.setMode(QStringLiteral("ok"));
    // Publishing the failed decision again sends the same file name under the same number, so no
    // new decision is made.
    const DecisionOutcome again = service(&portal).publish(failed.idd);
    EXPECT_TRUE(again.published);
    EXPECT_EQ(again.numer, failed.numer);
    EXPECT_EQ(again.plik, failed.plik);
    EXPECT_EQ(portal.uploaded(failed.plik), fakePdf(tresc(failed.idd)));
    // In creation order: the first grant, the republished one, and the stalled one, which stays
    // unpublished.
    QList<bool> published;
    for (const DecisionRow& r : service().list(s))
        published << r.published;
    EXPECT_EQ(published, (QList<bool>{true, true, false}));
}

// The summons goes out as an HTML e-mail with the office's reply address and
// an encoded Polish subject; without an address it is still stored and
// published, and the message says why no e-mail went out.
TEST_F(DecisionTest, SummonsIsMailedStoredAndPublished)
{
    LocalPortalServer portal;
    LocalSmtpServer smtp;
    ASSERT_TRUE(portal.problem().isEmpty() && smtp.problem().isEmpty()) << portal.problem().toStdString() << smtp.problem().toStdString();
    smtp.configure(home());
    Settings::setText(QStringLiteral("decyzje/odpowiedz"), QStringLiteral("stypendia@uczelnia.edu.pl"));
    const qint64 s = addStudent(QStringLiteral("Łucja"), QStringLiteral("Żak & Syn"), QStringLiteral("Kobieta"));
    DecisionInput in;
    // The aid chosen here decides the subject line checked below. Documents 1 and 31 and the free
    // text make up the list in the body.
    in.aid = 1;
    in.documents = {1, 31};
    // The free-text document is trimmed of tabs and newlines and escaped in the body, as '-
    // &lt;zaświadczenie&gt;<br>' shows.
    in.other = QStringLiteral("\t<zaświadczenie> \n");
    const DecisionOutcome o = service(&portal).summons(s, in);
    EXPECT_TRUE(o.published);
    EXPECT_EQ(o.messages, QStringList{QStringLiteral("Wiadomość została wysłana  i umieszczona w eOrvanis")});
    // A summons gets no number: numer is 0 in the outcome, and the row has a null numer with
    // isNumbering 0.
    EXPECT_EQ(o.numer, 0);
    ASSERT_EQ(smtp.messages().size(), 1);
    const QJsonObject mail = LocalSmtpServer::parse(smtp.messages()[0]);
    const QJsonObject headers = mail[QStringLiteral("headers")].toObject();
    EXPECT_EQ(headers[QStringLiteral("Subject")].toString(), QStringLiteral("Wyższa Szkoła Przykładowa - stypendium specjalne dla osób niepełnosprawnych"));
    EXPECT_TRUE(headers[QStringLiteral("Reply-To")].toString().contains(QStringLiteral("stypendia@uczelnia.edu.pl")));
    // The raw message carries the subject as an RFC 2047 encoded word, which a header needs for
    // Polish letters.
    EXPECT_TRUE(smtp.messages()[0].contains("Subject: =?UTF-8?"));
    EXPECT_EQ(mail[QStringLiteral("body_type")].toString(), QStringLiteral("text/html"));
    const QString body = mail[QStringLiteral("body")].toString();
    EXPECT_TRUE(body.contains(QStringLiteral("- &lt;zaświadczenie&gt;<br>"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("- Odpis skrócony aktu urodzenia dziecka<br>")));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from decyzja where rodzaj=7 and numer is null and isNumbering=0")).toInt(), 1);

    // Without an e-mail address, the summons is still published. The SMTP count stays 1 while
    // uploads grow to 2.
    const qint64 noMail = addStudent(QStringLiteral("Jan"), QStringLiteral("Bez"), QStringLiteral("M"), QString());
    const DecisionOutcome without = service(&portal).summons(noMail, in);
    EXPECT_TRUE(without.published);
    EXPECT_EQ(without.messages.value(0), QStringLiteral("wystąpił problem z wysyłaniem wiadomości e-mailStudent nie ma adresu e-mail."));
    EXPECT_EQ(smtp.messages().size(), 1);
    EXPECT_EQ(portal.uploads().size(), 2);
}

// Four programs adding fifty decisions each in one year share the numbers
// 1..200 without a repeat.
TEST_F(DecisionTest, ConcurrentProgramsNeverRepeatANumber)
{
    const qint64 s = addStudent(QStringLiteral("Jan"), QStringLiteral("Kowal"));
    constexpr int workers = 4, perWorker = 50;
    std::vector<QStringList> failures(workers);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < perWorker; ++i) {
                QProcess p;
                // Each add is a separate process of the command-line program on the same home
                // folder and fixed day. Numbering must therefore hold across processes, not just
                // threads.
                p.start(QStringLiteral(SOLVARENTA_CLI), {QStringLiteral("--home"), home(), QStringLiteral("--today"), QStringLiteral("2026-12-14"),
                                                         QStringLiteral("decision"), QStringLiteral("add"), QStringLiteral("--student"),
                                                         QString::number(s), QStringLiteral("--kind"), QStringLiteral("1"), QStringLiteral("--aid"),
                                                         QStringLiteral("0"), QStringLiteral("--amount"), QStringLiteral("500"),
                                                         QStringLiteral("--no-publish")});
                // Stored but not published: status 1 by design.
                if (!p.waitForFinished(120'000) || p.exitCode() != 1 || !p.readAllStandardOutput().contains("nieopublikowana"))
                    failures[w] << QString::fromUtf8(p.readAllStandardError());
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (const QStringList& f : failures)
        EXPECT_TRUE(f.isEmpty()) << f.join(QLatin1Char('\n')).toStdString();
    // 200 distinct numbers with a minimum of 1 and a maximum of 200 cover exactly 1 to 200, with
    // no repeat and no gap.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(distinct numer) from decyzja")).toInt(), workers * perWorker);
    EXPECT_EQ(db().scalar(QStringLiteral("select min(numer) from decyzja")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select max(numer) from decyzja")).toInt(), workers * perWorker);
}

// The report reads the outcome and the aid from the operative part only,
// leaves summonses out, and takes the granted amount as written.
TEST_F(DecisionTest, ReportClassifiesByTheOperativePart)
{
    const qint64 a = addStudent(QStringLiteral("Anna"), QStringLiteral("Socjalna"));
    const qint64 b = addStudent(QStringLiteral("Bogdan"), QStringLiteral("Rektorski"));
    const qint64 c = addStudent(QStringLiteral("Cezary"), QStringLiteral("Wygasły"));
    DecisionInput refusal;
    refusal.kind = Odmowa;
    refusal.reasons = {2};
    service().add(a, refusal, false);
    DecisionInput rector = granted(QStringLiteral("1200,5"));
    rector.aid = 2;
    service().add(b, rector, false);
    DecisionInput oneOff = granted(QStringLiteral("300"));
    oneOff.aid = 3;
    service().add(a, oneOff, false);
    DecisionInput expiry = granted(QStringLiteral("800"));
    expiry.kind = Wygasniecie;
    expiry.earlierNumber = QStringLiteral("3");
    expiry.earlierDate = QDate(2026, 10, 10);
    expiry.premiseDate = QDate(2026, 11, 12);
    service().add(c, expiry, false);
    DecisionInput summons;
    summons.documents = {2};
    service().summons(b, summons);
    // A row from before the operative part was marked: plain text, amount on line 11.
    db().exec(QStringLiteral("insert into decyzja (ids, tresc, deleted, rodzaj) values (:i, :t, 0, 1)"),
              {{QStringLiteral("i"), b}, {QStringLiteral("t"), QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\nstypendium specjalne dla niepełnosprawnych\n450,00\n")}});

    const DecisionReport r = buildDecisionReport(db());
    // Anna's refusal is listed under the first aid. The summons is in neither list, and every aid
    // heading appears even when empty.
    EXPECT_EQ(r.refusedMemo(), (QStringList{QStringLiteral("Nie przyznane"), QStringLiteral("-------------"), QString(),
                                            QStringLiteral("Stypendium socjalne"), QStringLiteral("1. Anna Socjalna"), QString(),
                                            QStringLiteral("Stypendium specjalne dla niepełnosprawnych"), QString(), QStringLiteral("Stypendium Rektora"),
                                            QString(), QStringLiteral("Zapomoga")}));
    EXPECT_EQ(r.grantedMemo(), (QStringList{QStringLiteral("Przyznane"), QStringLiteral("-------------"), QString(),
                                            QStringLiteral("Stypendium socjalne"), QStringLiteral("1. Cezary Wygasły - 800,00"), QString(),
                                            QStringLiteral("Stypendium specjalne dla niepełnosprawnych"), QStringLiteral("1. Bogdan Rektorski - 450,00"),
                                            QString(), QStringLiteral("Stypendium Rektora"), QStringLiteral("1. Bogdan Rektorski - 1 200,50"), QString(),
                                            QStringLiteral("Zapomoga"), QStringLiteral("1. Anna Socjalna - 300,00")}));
    const QString folder = home() + QStringLiteral("csv");
    QDir().mkpath(folder);
    ASSERT_TRUE(r.writeCsv(folder).isEmpty());
    QFile f(folder + QStringLiteral("/przyznane rektora.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // CSV rows are first name, surname and amount, separated by semicolons and ended with CRLF.
    EXPECT_EQ(f.readAll(), QByteArray("Bogdan;Rektorski;1 200,50\r\n"));
    // Eight files: one granted and one refused list for each of the four aids.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 8);
}
