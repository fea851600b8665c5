/*
 * Tests TNaliczanie, which generates tuition charges (obciazenia) for students from instalment
 * schemes (raty). Seryjne regenerates a single student's charges, Incydentalne applies a named
 * incidental scheme, and Nalicz fills in every student of a specialisation who has none yet. Each
 * run may ask the clerk, through an Ask callback, before deleting unpaid charges. Besides the
 * generated titles, due dates, amounts and lcid, the tests check that a failing write or a
 * concurrent write elsewhere leaves the old charges intact. Promotion-code resolution and the demo
 * data's ability to feed serial generation are also covered.
 */
#include "core/demo/demo_data.h"
#include "core/tuition/generation.h"
#include "core/tuition/promotion_codes.h"
#include "core/util/clock.h"
#include "tuition_fixture.h"

namespace {
class GenerationTest : public TuitionTest {
protected:
    // Builds the service under test with a fixed clerk name; branches defaults to empty, so
    // count-from-today applies only where a test passes a branch list.
    TNaliczanie service(TuitionBranches branches = {}) { return TNaliczanie(db(), QStringLiteral("Anna Kasjer"), branches); }
    // Returns an Ask callback that always gives the same answer. When asked is non-null, it counts
    // how many times the service put a question, so tests can prove that a question was or was not
    // asked.
    static TNaliczanie::Ask answer(bool yes, int* asked = nullptr)
    {
        return [yes, asked](const QString&) {
            if (asked)
                ++*asked;
            return yes;
        };
    }
    // Lists the student's history events in insertion (idhis) order, so tests can check both which
    // steps were logged and their sequence.
    QStringList events(qint64 student)
    {
        QStringList out;
        Query q(db(), QStringLiteral("select zdarzenie from historia where idstudenta= :s order by idhis"));
        q.bind(QStringLiteral("s"), student).exec();
        while (q.next())
            out << q.text(QStringLiteral("zdarzenie"));
        return out;
    }
};
}

// Contract 2023-09-20: Wpisowe is due a day later (09-21), Rata 1 fourteen days later (10-04) and
// Rata 2 seventy-four days later (12-03). The premium and swiaeng flags add two extra charges in
// front, both due at the Rata 1 offset.
TEST_F(GenerationTest, SerialStandardSchemeFollowsTheTitleRulesWithExtras)
{
    addRata(true, 0, "Wpisowe", "500", QDate(2023, 1, 1));
    addRata(true, 0, "Rata 1", "1000", QDate(2023, 1, 1));
    addRata(true, 0, "Rata 2", "1000", QDate(2023, 1, 2));
    addRata(true, 0, "Legitymacja", "17", QDate(2023, 11, 5));
    const qint64 s = addStudent(QStringLiteral("Nowak"), QDate(2023, 9, 20));
    db().exec(QStringLiteral("update studenci set premium=1, swiaeng=1 where ID= :i"), {{QStringLiteral("i"), s}});

    const GenerationResult r = service().Seryjne(s, answer(true));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(charges(s), QStringList({
                              QStringLiteral("Pakiet Premium Executive Education|2023-10-04|950.00|1045"),
                              QStringLiteral("Świadectwo studiów podyplomowych w języku angielskim |2023-10-04|100.00|1045"),
                              QStringLiteral("Wpisowe|2023-09-21|500.00|1045"),
                              QStringLiteral("Rata 1|2023-10-04|1000.00|1045"),
                              QStringLiteral("Rata 2|2023-12-03|1000.00|1045"),
                              QStringLiteral("Legitymacja|2023-11-05|17.00|1045"), // no rule: its own date
                          }));
    // All six written rows share idwez -7, including the two extras that come from the student's
    // flags rather than from raty.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from obciazenia where idwez=-7")).toInt(), 6);
    // Non-standard empty, so two lookups.
    EXPECT_EQ(events(s), QStringList({QStringLiteral("[*] Nowe naliczanie obciążeń"), QStringLiteral("Początek przeliczania obciążeń"),
                                      QStringLiteral("Początek przeliczania obciążeń")}));
}

// The student's branch is the fixture's Gdańsk, so it is listed in countFromToday: Rata 1 counts
// 14 days from the clock's 2024-05-10 (05-24), while Wpisowe still counts from the contract
// (2023-09-21).
TEST_F(GenerationTest, SerialCountsFromTodayForConfiguredBranchesAndStoresTheDayAlone)
{
    addRata(true, 0, "Rata 1", "1000", QDate(2023, 1, 1));
    addRata(true, 0, "Wpisowe", "500", QDate(2023, 1, 1));
    const qint64 s = addStudent(QStringLiteral("Nowak"), QDate(2023, 9, 20));
    Clock::setNow(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
    TuitionBranches branches;
    branches.countFromToday << QStringLiteral("Gdańsk");
    ASSERT_TRUE(service(branches).Seryjne(s, answer(true)).ok());
    EXPECT_EQ(charges(s), QStringList({QStringLiteral("Rata 1|2024-05-24|1000.00|1045"), QStringLiteral("Wpisowe|2023-09-21|500.00|1045")}));
    // The clock read 10:00, yet the stored due moment is midnight, so only the day of "today" is
    // used.
    EXPECT_EQ(scalarMoment(QStringLiteral("select DataWymagalnosci from obciazenia where ZaCo='Rata 1'")).time(), QTime(0, 0));
}

TEST_F(GenerationTest, SerialNonStandardTakesOwnDatesAndCarriesTheCurrency)
{
    // These rows carry the fixture's specialisation id, which makes them the non-standard scheme
    // for kind 1. Their own dates and lcid 1031 are copied unchanged, and the student's lcid is
    // updated to match.
    addRata(false, 1, "Semestr zimowy", "3000", QDate(2025, 10, 1), 1031);
    addRata(false, 1, "Semestr letni", "3000", QDate(2026, 3, 1), 1031);
    addRata(true, 1, "Rata 1", "9", QDate(2025, 1, 1)); // the non-standard scheme wins
    const qint64 s = addStudent(QStringLiteral("Nowak"), QDate(2025, 9, 1), 1);
    ASSERT_TRUE(service().Seryjne(s, answer(true)).ok());
    EXPECT_EQ(charges(s), QStringList({QStringLiteral("Semestr zimowy|2025-10-01|3000.00|1031"), QStringLiteral("Semestr letni|2026-03-01|3000.00|1031")}));
    EXPECT_EQ(studentLcid(s), 1031);

    // A stop for want of a contract date still sets the currency to złoty.
    const qint64 none = addStudent(QStringLiteral("Bez"), QDate(), 1);
    db().exec(QStringLiteral("update studenci set lcid=1031 where ID= :i"), {{QStringLiteral("i"), none}});
    EXPECT_EQ(service().Seryjne(none, answer(true)).message, TNaliczanie::noContractDate);
    EXPECT_TRUE(charges(none).isEmpty());
    EXPECT_EQ(studentLcid(none), 1045);
}

TEST_F(GenerationTest, SerialKeepsSettledChargesAndAsksOnlyAboutUnpaid)
{
    addRata(true, 0, "Rata 1", "1000", QDate(2025, 1, 1));
    const qint64 s = addStudent(QStringLiteral("Nowak"), QDate(2025, 9, 1));
    addCharge(s, "Stare zapłacone", true);
    addCharge(s, "Stare niezapłacone", false);

    int asked = 0;
    // First run answers no: the one question about unpaid charges is refused, so nothing is
    // deleted and the new Rata 1 is added beside the two old charges.
    GenerationResult r = service().Seryjne(s, answer(false, &asked));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(charges(s).size(), 4 - 1); // both old ones stay, one new

    // Second run answers yes: the old unpaid charge and the Rata 1 from the first run (2 rows) are
    // deleted, the paid one is kept, and Rata 1 is rewritten with contract 2025-09-01 + 14 =
    // 09-15.
    r = service().Seryjne(s, answer(true, &asked));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.deleted, 2);
    EXPECT_EQ(charges(s), QStringList({QStringLiteral("Stare zapłacone|2025-01-01|1.00|1045"), QStringLiteral("Rata 1|2025-09-15|1000.00|1045")}));

    // No scheme: nothing asked, nothing deleted.
    const qint64 other = addStudent(QStringLiteral("Inny"), QDate(2025, 9, 1), 2);
    addCharge(other, "Zostaje", false);
    asked = 0;
    EXPECT_EQ(service().Seryjne(other, answer(true, &asked)).message, TNaliczanie::noScheme);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(charges(other).size(), 1);
}

TEST_F(GenerationTest, AFailureMidwayLeavesTheOldCharges)
{
    addRata(true, 0, "Rata 1", "1000", QDate(2025, 1, 1));
    addRata(true, 0, "Rata 2", "1000", QDate(2025, 1, 1));
    const qint64 s = addStudent(QStringLiteral("Nowak"), QDate(2025, 9, 1));
    addCharge(s, "Stare niezapłacone", false);
    // The insert of Rata 2 fails after Rata 1 and the deletion of the old charge have already run.
    // Only an all-or-nothing run leaves just the old charge and an empty history, which is what
    // the checks below require.
    failWrites(QStringLiteral("obciazenia"), QStringLiteral("insert"), QStringLiteral("NEW.ZaCo = 'Rata 2'"), QStringLiteral("awaria dysku"));
    const GenerationResult r = service().Seryjne(s, answer(true));
    EXPECT_FALSE(r.ok());
    // The trigger is removed before reading, so the checks below see the table as the failed run
    // left it.
    healWrites();
    EXPECT_EQ(charges(s), QStringList({QStringLiteral("Stare niezapłacone|2025-01-01|1.00|1045")}));
    EXPECT_TRUE(events(s).isEmpty());
}

TEST_F(GenerationTest, ChargesWrittenElsewhereAfterTheQuestionStopTheGeneration)
{
    addRata(true, 0, "Rata 1", "1000", QDate(2025, 1, 1));
    const qint64 s = addStudent(QStringLiteral("Nowak"), QDate(2025, 9, 1));
    // The other workstation generates while this one's clerk reads the question.
    auto other = openAnother();
    // The first run writes the baseline so that the second run has existing charges and puts its
    // question.
    const GenerationResult r = service().Seryjne(s, [&](const QString&) { return true; });
    ASSERT_TRUE(r.ok());
    // While the question is open, another connection runs a full generation for the same student.
    // The service must notice that the charges changed after it read them and stop with
    // changedMeanwhile instead of writing on top.
    const GenerationResult second = service().Seryjne(s, [&](const QString&) {
        TNaliczanie(*other, QStringLiteral("Drugie stanowisko"), {}).Seryjne(s, [](const QString&) { return true; });
        return true;
    });
    EXPECT_EQ(second.message, TNaliczanie::changedMeanwhile);
    EXPECT_EQ(charges(s).size(), 1);
}

TEST_F(GenerationTest, PromotionCodeResolution)
{
    // ABC is active and numbered in the range 1 to 50, LATO is active and unnumbered, and STARY is
    // inactive.
    db().exec(QStringLiteral("insert into PromKody (kod, active, numerowany, nod, ndo) values ('ABC', 1, 1, 1, 50), ('LATO', 1, 0, 0, 0), "
                             "('STARY', 0, 0, 0, 0)"));
    const qint64 holder = addStudent(QStringLiteral("Posiadacz"), QDate(2025, 9, 1), 0, QStringLiteral("ABC0013"));
    struct Case {
        const char* kodprom;
        const char* code;
    };
    // Inputs are upper-cased and cleaned before matching: numbers outside 1 to 50 are accepted
    // without a uniqueness check, a numbered code needs a number, and ABC0013 is refused for any
    // student other than its holder.
    const Case cases[] = {
        {"abc0012", "ABC"}, {"ABC0051", "ABC"}, // outside the range: no uniqueness test
        {"ABC0000", ""},    {"ABC", ""},        // numbered without a number
        {"ABC0013", ""},                        // held by another student
        {"lato", "LATO"},   {"LATO7", "LATO"},  {"STARY", ""}, {"", ""}, {"0042", ""},
    };
    // holder + 1000 is an id no fixture student has, so ABC0013 counts as held by someone else.
    for (const Case& c : cases)
        EXPECT_EQ(resolvePromotionCode(db(), holder + 1000, QString::fromUtf8(c.kodprom)), QString::fromUtf8(c.code)) << c.kodprom;
    // The two-argument form reads the student's own kodprom, so his ABC0013 resolves to ABC.
    EXPECT_EQ(resolvePromotionCode(db(), holder), QStringLiteral("ABC")); // his own number is his

    // A code without instalments of the kind falls back to the scheme without promotion.
    addRata(true, 0, "Rata 1 promocja", "800", QDate(2025, 1, 1), 1045, QStringLiteral("ABC"));
    addRata(true, 0, "Rata 1", "1000", QDate(2025, 1, 1));
    addRata(true, 1, "Rata 1", "2000", QDate(2025, 1, 1));
    const qint64 monthly = addStudent(QStringLiteral("M"), QDate(2025, 9, 1), 0, QStringLiteral("abc0012"));
    const qint64 semester = addStudent(QStringLiteral("S"), QDate(2025, 9, 1), 1, QStringLiteral("abc0014"));
    // The monthly (kind 0) student with code ABC gets the promotional row. The kind 1 student's
    // code has no kind 1 rows, so the scheme falls back to the uncoded one with an empty code and
    // the 2000 instalment.
    EXPECT_EQ(service().schemeForStudent(monthly)->rows.first().tytul, QStringLiteral("Rata 1 promocja"));
    const auto fallback = service().schemeForStudent(semester);
    EXPECT_EQ(fallback->code, QString());
    EXPECT_EQ(fallback->rows.first().czesne, Money::fromWhole(2000));
}

TEST_F(GenerationTest, IncidentalChecksTheSchemeFirstAndKeepsSettledCharges)
{
    // addIncidentalScheme returns an empty string on success and writes the new id through the
    // pointer. A repeated name returns an error message instead.
    TSchematy schemes(db());
    qint64 empty = 0, full = 0;
    ASSERT_TRUE(schemes.addIncidentalScheme(QStringLiteral("Pusty"), &empty).isEmpty());
    ASSERT_TRUE(schemes.addIncidentalScheme(QStringLiteral("Poprawka"), &full).isEmpty());
    EXPECT_EQ(schemes.addIncidentalScheme(QStringLiteral("Poprawka")), QStringLiteral("Schemat o tej nazwie już istnieje."));
    // A series of two monthly instalments from 2026-01-31, with $n numbering the titles: Poprawka
    // 1 on 01-31 and Poprawka 2 on 02-28.
    NewInstalments what;
    what.seria = true;
    what.tytul = QStringLiteral("Poprawka $n");
    what.kwota = Money::fromWhole(300);
    what.data = QDate(2026, 1, 31);
    what.ileMiesiecy = 2;
    ASSERT_TRUE(schemes.addIncidental(full, what).isEmpty());

    const qint64 s = addStudent(QStringLiteral("Nowak"), QDate(2025, 9, 1));
    addCharge(s, "Zapłacone", true);
    addCharge(s, "Niezapłacone", false);
    int asked = 0;
    // The empty scheme is rejected before any question is asked and before any charge is touched.
    EXPECT_EQ(service().Incydentalne(s, empty, answer(true, &asked)).message, QStringLiteral("Wybrany schemat nie ma rat do naliczenia."));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(charges(s).size(), 2);

    // The answer is yes, so the unpaid charge goes and the paid one is kept, which keptSettled
    // reports as 1. The history records a start, a deletion and an end.
    const GenerationResult r = service().Incydentalne(s, full, answer(true, &asked));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.keptSettled, 1);
    EXPECT_EQ(charges(s), QStringList({QStringLiteral("Zapłacone|2025-01-01|1.00|1045"), QStringLiteral("Poprawka 1|2026-01-31|300.00|1045"),
                                       QStringLiteral("Poprawka 2|2026-02-28|300.00|1045")}));
    EXPECT_EQ(events(s), QStringList({QStringLiteral("Początek naliczania obciążeń incydentalnych"), QStringLiteral("Usuwanie obciążeń"),
                                      QStringLiteral("Koniec przeliczania obciążeń")}));
}

TEST_F(GenerationTest, NaliczWritesOnlyStudentsWithoutChargesAndCounts)
{
    addRata(true, 0, "Wpisowe", "500", QDate(2025, 10, 1));
    addRata(true, 0, "Rata 2", "1000", QDate(2025, 11, 1));
    addRata(true, 1, "Semestr", "3000", QDate(2025, 10, 1), 1031);
    const qint64 fresh = addStudent(QStringLiteral("A"), QDate(2025, 9, 1), 0);
    const qint64 noContract = addStudent(QStringLiteral("B"), QDate(), 0);
    const qint64 hasCharges = addStudent(QStringLiteral("C"), QDate(2025, 9, 1), 0);
    addCharge(hasCharges, "Stare", false);
    const qint64 yearly = addStudent(QStringLiteral("D"), QDate(2025, 9, 1), 2);
    const qint64 semester = addStudent(QStringLiteral("E"), QDate(2025, 9, 1), 1);

    // The snapshot stands in for the state of the screen: the specialisation, its standard names
    // and the open Monthly tab, which picks the date rules.
    NaliczSnapshot snap;
    snap.specialisation = specialisationId;
    snap.names = names();
    snap.tab = TuitionRules::OpenTab::Monthly;
    // Three students are written: fresh, noContract and semester. Two are skipped: hasCharges,
    // which already has a charge, and yearly, whose kind 2 has no scheme; only yearly produces a
    // message.
    const NaliczCounts counts = service().Nalicz(snap, nullptr);
    EXPECT_EQ(counts.generated, 3);
    EXPECT_EQ(counts.skipped, 2);
    EXPECT_EQ(counts.failed, 0);
    EXPECT_EQ(counts.messages, QStringList({QStringLiteral("Brak schematu czesnego do naliczenia dla studenta Jan D")}));
    // On the Monthly tab, Wpisowe is due at contract + 14 (09-15) and Rata 2 at contract + 60
    // (10-31). Without a contract date, the rows keep their own dates.
    EXPECT_EQ(charges(fresh), QStringList({QStringLiteral("Wpisowe|2025-09-15|500.00|1045"), QStringLiteral("Rata 2|2025-10-31|1000.00|1045")}));
    EXPECT_EQ(charges(noContract), QStringList({QStringLiteral("Wpisowe|2025-10-01|500.00|1045"), QStringLiteral("Rata 2|2025-11-01|1000.00|1045")}));
    EXPECT_EQ(charges(hasCharges).size(), 1);
    EXPECT_TRUE(charges(yearly).isEmpty());

    // A second run finds everybody written.
    EXPECT_EQ(service().Nalicz(snap, nullptr).generated, 0);

    // Only the selected instalment, in its own currency and date.
    db().exec(QStringLiteral("delete from obciazenia where IDStudenta= :s"), {{QStringLiteral("s"), semester}});
    // semester's charges are cleared first so that it qualifies again; with onlySelected, one
    // student is written, with the scheme row's own date and lcid 1031.
    snap.onlySelected = true;
    const NaliczCounts one = service().Nalicz(snap, nullptr);
    EXPECT_EQ(one.generated, 1);
    EXPECT_EQ(charges(semester), QStringList({QStringLiteral("Semestr|2025-10-01|3000.00|1031")}));
}

// The demo register comes with schemes: every active student's serial
// generation finds one, in his specialisation's currency, at his contract's offsets.
class DemoSchemesTest : public DatabaseTest {};

// Fills 60 demo students and runs serial generation for every active one. Each run must succeed
// and write five charges, and no unpaid charge may differ in lcid from the student's
// specialisation.
TEST_F(DemoSchemesTest, EveryDemoStudentCanBeGeneratedFor)
{
    DemoOptions options;
    options.students = 60;
    fillDemoData(db(), options);
    TNaliczanie service(db(), QStringLiteral("Anna Kasjer"));
    Query q(db(), QStringLiteral("select s.ID, s.DataUmowy, p.LCID from studenci s join specjalnosci p on p.IDSpecjalnosci=s.Specjalnosc "
                                 "where s.status=0 order by s.ID"));
    q.exec();
    QList<std::tuple<qint64, QDate, int>> students;
    while (q.next())
        students.append({q.toInt64(QStringLiteral("ID")), q.date(QStringLiteral("DataUmowy")), q.toInt(QStringLiteral("LCID"))});
    ASSERT_GT(students.size(), 20);
    bool euro = false;
    for (const auto& [id, contract, lcid] : students) {
        const GenerationResult r = service.Seryjne(id, [](const QString&) { return true; });
        ASSERT_TRUE(r.ok()) << id << " " << r.message.toStdString();
        EXPECT_EQ(r.written, 5) << id; // the enrolment fee and four quarterly instalments
        const SqlParams student = {{QStringLiteral("s"), id}};
        // Only lcid 1045 students are checked for the first quarterly instalment falling on
        // contract + 14 days.
        if (lcid == 1045)
            EXPECT_EQ(scalarMoment(QStringLiteral("select min(DataWymagalnosci) from obciazenia where IDStudenta= :s and Zaplacone=0 "
                                                  "and ZaCo like '%rata 1/4%'"), student).date(),
                      contract.addDays(14)) << id;
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from obciazenia where IDStudenta= :s and Zaplacone=0 and lcid<> :l"),
                              {{QStringLiteral("s"), id}, {QStringLiteral("l"), lcid}}).toInt(), 0) << id;
        euro = euro || lcid == 1031;
    }
    // At least one active student must belong to a 1031 specialisation, so the currency check
    // above has run on both kinds.
    EXPECT_TRUE(euro);
}
