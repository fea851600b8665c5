/*
 * Generates the demo students one by one, each with tuition charges and, where the student pays, a
 * payment and a numbered document. It first reads every specialisation's plan, mode, field, yearly
 * tuition and lcid into a lookup, then prepares four insert statements that are rebound for every
 * row. For each student it draws names, status, start year and a paying habit, builds the list of
 * dues and walks it, writing the payment and document before the charge so that the charge can
 * carry the payment's key. Counts go into the summary, and progress is reported every 500 students
 * and once at the end.
 */
#include "core/data/database.h"
#include "core/demo/demo_data.h"
#include "core/util/clock.h"

#include <QHash>

namespace {
// Male surname forms; the female list holds the matching forms, and the list is chosen by the
// student's drawn sex.
const char* const surnamesMale[] = {"Nowak", "Kowalski", "Wiśniewski", "Wójcik", "Kowalczyk", "Kamiński",
                                    "Lewandowski", "Zieliński", "Szymański", "Woźniak", "Dąbrowski", "Kozłowski",
                                    "Jankowski", "Mazur", "Kwiatkowski", "Krawczyk", "Piotrowski", "Grabowski",
                                    "Żak", "Łukasik", "Ślusarczyk", "Ćwikła", "Zając", "Król", "O'Brien"};
const char* const surnamesFemale[] = {"Nowak", "Kowalska", "Wiśniewska", "Wójcik", "Kowalczyk", "Kamińska",
                                      "Lewandowska", "Zielińska", "Szymańska", "Woźniak", "Dąbrowska", "Kozłowska",
                                      "Jankowska", "Mazur", "Kwiatkowska", "Krawczyk", "Piotrowska", "Grabowska",
                                      "Żak", "Łukasik", "Ślusarczyk", "Ćwikła", "Zając", "Król", "Żółkiewska"};
const char* const namesMale[] = {"Piotr", "Krzysztof", "Andrzej", "Tomasz", "Paweł", "Michał", "Marcin",
                                 "Łukasz", "Jakub", "Grzegorz", "Mateusz", "Adam", "Wojciech", "Szymon"};
const char* const namesFemale[] = {"Anna", "Katarzyna", "Małgorzata", "Agnieszka", "Barbara", "Ewa",
                                   "Magdalena", "Joanna", "Aleksandra", "Zofia", "Żaneta", "Łucja", "Jolanta"};
const char* const towns[] = {"Warszawa", "Kraków", "Łódź", "Wrocław", "Poznań", "Gdańsk", "Szczecin",
                             "Bydgoszcz", "Lublin", "Białystok", "Katowice", "Gdynia", "Częstochowa", "Radom"};
const char* const streets[] = {"ul. Długa", "ul. Kwiatowa", "ul. Polna", "ul. Leśna", "ul. Słoneczna",
                               "ul. Krótka", "ul. Szkolna", "ul. Ogrodowa", "ul. Łąkowa", "al. Jana Pawła II"};

// Each call advances the generator once, so adding or reordering picks changes every later draw
// for the same seed; r() % N always gives an index from 0 to N-1.
template <typename T, std::size_t N>
const T& pick(const T (&list)[N], std::mt19937& r)
{
    return list[r() % N];
}

// Semester labels, indexed by twice the years since the start and capped at index 5.
const char* const romans[] = {"I", "II", "III", "IV", "V", "VI"};

// Where a specialisation sits and what it costs; copied onto each student and each of their
// charges and payments.
struct Placement {
    qint64 plan, mode, field;
    Money yearly;
    int lcid;
};
}

void fillDemoLedger(Database& db, const DemoOptions& options, const DemoStructure& structure, std::mt19937& random,
                    DemoSummary& summary, const DemoProgress& progress)
{
    // Keyed by specialisation key and built once, so the joins run a single time rather than once
    // per student.
    QHash<int, Placement> placements;
    {
        // Inner joins, so a specialisation whose field or mode row is missing does not get an
        // entry here.
        Query q(db, QStringLiteral("select s.IDSpecjalnosci, s.CzesneR, s.LCID, k.IDKierunku, t.IDTrybu, t.Plan "
                                   "from specjalnosci s join kierunki k on k.IDKierunku=s.Kierunek "
                                   "join tryby t on t.IDTrybu=k.Tryb"));
        q.exec();
        while (q.next())
            placements.insert(q.toInt(QStringLiteral("IDSpecjalnosci")),
                              {q.toInt64(QStringLiteral("Plan")), q.toInt64(QStringLiteral("IDTrybu")),
                               q.toInt64(QStringLiteral("IDKierunku")), q.money(QStringLiteral("CzesneR")),
                               q.toInt(QStringLiteral("LCID"), 1045)});
    }

    // Wrapped by the dialect so that insertedKey() returns the new student's ID; the constant
    // columns start every student with no payer and nothing settled.
    Query student(db, db.dialect().returningKey(QStringLiteral(
        "insert into studenci (Nazwisko, Imie, NumerAlbumu, NumerUmowy, DataUmowy, DataE, Plan, Tryb, Kierunek, "
        "Specjalnosc, Semestr, status, AdresZameldowania, KodZameldowania, MiastoZameldowania, \"E-mail\", lcid, "
        "rozliczone, idplatnika, ChceFakture, StudentNeedInv, od, zmiana, jakieodsetki, kadd, premiumset, premiumakcept, "
        "RodzajPlatnosci) values (:n, :i, :a, :u, :du, :de, :p, :t, :k, :s, :sem, :st, :adr, :kod, :m, :e, :lcid, 0, 0, :cf, 0, 1, "
        "0, 0, :kadd, 0, 0, 0)"), QStringLiteral("ID")));
    // idtranszy is written as 0; the scholarship step later links only charges whose idtranszy is
    // still 0.
    Query charge(db, QStringLiteral(
        "insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, Zaplacone, IDW, idtranszy, idwez, lcid) "
        "values (:s, :k, :z, :d, :dod, :zap, :idw, 0, 0, :lcid)"));
    // The single :d fills the booking date, the payment date and the invoice date alike.
    Query payment(db, db.dialect().returningKey(QStringLiteral(
        "insert into wplaty (IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, idplatnika, idodbiorcy, idtranszy, lcid, "
        "DataWystawieniaFaktury, NeedInv, InvSend) values (:s, :z, :d, :k, :sp, :d, 0, 0, 0, :lcid, :d, 0, 0)"), QStringLiteral("IDW")));
    Query document(db, QStringLiteral(
        "insert into faktury (IDWplaty, Tytulem, Numer, status, data, spos, KtoWys) values (:w, :t, :n, null, :d, :sp, 'Kwestura')"));

    const QDate today = Clock::today();
    // Document numbers count per calendar year of payment and restart at 1 each year, e.g. the
    // first payment dated in 2024 gets 1 and the next one in 2024 gets 2.
    QHash<int, int> invoiceNumbers; // per year
    const int total = options.students;
    for (int i = 0; i < total; ++i) {
        // With 2000 students this reports 0, 500, 1000 and 1500 here, then 2000 after the loop.
        if (i % 500 == 0 && progress)
            progress(i, total);
        const bool female = random() % 2 == 0;
        // structure.specialisations must hold at least one key; it is taken modulo its size.
        const int specId = structure.specialisations[random() % structure.specialisations.size()];
        const Placement& place = placements[specId];
        const int roll = int(random() % 100);
        // roll 0–74 gives status 0 (75%), 75–84 gives 2, 85–92 gives 1, 93–96 gives 3 and 97–99
        // gives 4.
        const int status = roll < 75 ? 0 : roll < 85 ? 2 : roll < 93 ? 1 : roll < 97 ? 3 : 4;
        // Academic year the student started: October of today's academic year or earlier.
        const int currentAcademic = today.month() >= 10 ? today.year() : today.year() - 1;
        // Start years run from currentAcademic back by up to years−1; std::max keeps the modulo
        // from being zero when years is 0. E.g. on 10 March 2025 with years 3, currentAcademic is
        // 2024 and the start is 2022, 2023 or 2024.
        const int startYear = currentAcademic - int(random() % std::max(1, options.years));
        const QDate started(startYear, 9, 1 + int(random() % 28));
        // Album numbers are 10000 plus the loop index, so they are distinct within one run; the
        // contract number uses the index plus one.
        const QString album = QString::number(10000 + i);
        // Semester index is 0, 2, 4 or 5, so a student who started this year is in I, one who
        // started last year in III, two years back in V, and anyone earlier in VI; the entry date
        // is fourteen days before the contract date.
        student
            .bind({{QStringLiteral("n"), female ? pick(surnamesFemale, random) : pick(surnamesMale, random)},
                   {QStringLiteral("i"), female ? pick(namesFemale, random) : pick(namesMale, random)},
                   {QStringLiteral("a"), album},
                   {QStringLiteral("u"), QStringLiteral("UM/%1/%2").arg(startYear).arg(i + 1)},
                   {QStringLiteral("du"), started},
                   {QStringLiteral("de"), started.addDays(-14)},
                   {QStringLiteral("p"), place.plan},
                   {QStringLiteral("t"), place.mode},
                   {QStringLiteral("k"), place.field},
                   {QStringLiteral("s"), specId},
                   {QStringLiteral("sem"), romans[std::min(5, 2 * (currentAcademic - startYear))]},
                   {QStringLiteral("st"), status},
                   {QStringLiteral("adr"), QStringLiteral("%1 %2").arg(QString::fromUtf8(pick(streets, random))).arg(1 + random() % 120)},
                   {QStringLiteral("kod"), QStringLiteral("%1-%2").arg(10 + random() % 89).arg(100 + random() % 899)},
                   {QStringLiteral("m"), pick(towns, random)},
                   {QStringLiteral("e"), QStringLiteral("student%1@example.edu.pl").arg(album)},
                   {QStringLiteral("lcid"), place.lcid},
                   {QStringLiteral("cf"), random() % 5 == 0 ? QStringLiteral("True") : QStringLiteral("False")},
                   {QStringLiteral("kadd"), int(random() % 10)}})
            .exec();
        // Read right after exec(), before the statement is rebound for the next student.
        const qint64 studentId = student.insertedKey();
        ++summary.students;

        // Enrolment fee, then four instalments per academic year while the student studies.
        struct Due {
            QString title;
            QDate day;
            Money amount;
        };
        QList<Due> dues;
        // The enrolment fee always falls on 1 October of the start year, whether the student is
        // active or not.
        dues.append({QStringLiteral("Opłata wpisowa"), QDate(startYear, 10, 1), Money::fromWhole(500)});
        // Active students (status 0) owe every year up to the current one; any other status owes
        // at most the first two years. E.g. a start in 2021 with status 2 and currentAcademic 2024
        // stops at 2022: the fee plus eight instalments.
        const int lastYear = status == 0 ? currentAcademic : std::min(currentAcademic, startYear + 1);
        // Each instalment is a quarter of the specialisation's yearly tuition.
        const Money instalment = place.yearly.mulDiv(1, 4);
        for (int y = startYear; y <= lastYear; ++y) {
            // The four due days span one academic year: 15 October, then 15 January, 15 April and
            // 15 June of the next calendar year.
            const QDate days[4] = {QDate(y, 10, 15), QDate(y + 1, 1, 15), QDate(y + 1, 4, 15), QDate(y + 1, 6, 15)};
            for (int k = 0; k < 4; ++k)
                dues.append({QStringLiteral("Czesne - rata %1/4 (%2/%3)").arg(k + 1).arg(y).arg(y + 1), days[k], instalment});
        }
        // A steady payer, a late one, or one who stopped paying.
        const int habit = int(random() % 10);
        // habit 0–5 pays every due that has fallen, 6–8 pays each such due with chance two in
        // three, and 9 never pays.
        for (const Due& due : dues) {
            qint64 paymentId = 0;
            const bool dueAlready = due.day <= today;
            // Only dues already on or before today count as paid here; random() is drawn only for
            // habits 6–8, so other habits consume no extra number.
            const bool pays = dueAlready && (habit < 6 || (habit < 9 && random() % 3 != 0));
            QDate paid;
            // Habits 0 and 1 also pay ahead any due falling within the next 60 days.
            if (pays || (!dueAlready && habit < 2 && due.day <= today.addDays(60))) {
                // Steady payers pay up to 19 days early, the rest up to 59 days late; any date
                // past today is pulled back to today. E.g. a due 30 days ahead paid 5 days early
                // would fall 25 days ahead and becomes today.
                paid = due.day.addDays(habit < 6 ? -int(random() % 20) : int(random() % 60));
                if (paid > today)
                    paid = today;
                payment
                    .bind({{QStringLiteral("s"), studentId},
                           {QStringLiteral("z"), due.title},
                           {QStringLiteral("d"), paid},
                           {QStringLiteral("k"), due.amount},
                           {QStringLiteral("sp"), random() % 10 == 0 ? QStringLiteral("Gotówka") : QStringLiteral("Przelew")},
                           {QStringLiteral("lcid"), place.lcid}})
                    .exec();
                // A non-zero paymentId is what marks the charge as paid and links it to this
                // payment.
                paymentId = payment.insertedKey();
                ++summary.payments;
                // The number comes from the payment's own year, not the due's.
                const int number = ++invoiceNumbers[paid.year()];
                document
                    .bind({{QStringLiteral("w"), paymentId},
                           {QStringLiteral("t"), due.title},
                           {QStringLiteral("n"), number},
                           {QStringLiteral("d"), paid},
                           {QStringLiteral("sp"), QStringLiteral("przelew")}})
                    .exec();
                ++summary.documents;
            }
            // A charge is written for every due, paid or not; dod is set only for dues already
            // fallen, and idw stays 0 for unpaid ones.
            charge
                .bind({{QStringLiteral("s"), studentId},
                       {QStringLiteral("k"), due.amount},
                       {QStringLiteral("z"), due.title},
                       {QStringLiteral("d"), due.day},
                       {QStringLiteral("dod"), dueAlready},
                       {QStringLiteral("zap"), paymentId != 0},
                       {QStringLiteral("idw"), paymentId},
                       {QStringLiteral("lcid"), place.lcid}})
                .exec();
            ++summary.charges;
        }
    }
    // The final call reports completion even when total is not a multiple of 500.
    if (progress)
        progress(total, total);
}
