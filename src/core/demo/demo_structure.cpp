/*
 * Seeds an empty database with a demo study structure and returns the keys of the specialisations
 * a demo student can be placed in. The status and level rows come first. Then, for each branch,
 * one prepared insert per level (branch, plan, mode, field, specialisation) is reused, and the key
 * each insert returns becomes the parent of the rows below it. The random engine decides only
 * which third specialisations are withdrawn, so the same seed gives the same structure.
 */
#include "core/data/database.h"
#include "core/demo/demo_data.h"

namespace {
struct DemoBranch {
    const char* name;
    const char* letter; // some branches keep their letter in lower case
};
// Array order matters: the first two entries (Warszawa, Kraków) get the spring edition in plansOf.
// The letters are stored as written, while plan names use them upper-cased.
const DemoBranch branches[] = {{"Warszawa", "W"}, {"Kraków", "k"}, {"Wrocław", "R"}, {"Gdańsk", "g"}};

// One plan per branch and academic year; the two big branches also run a
// spring edition, stored behind the two-character edition mark "E|".
struct DemoPlan {
    QString name;
    bool hidden;
};
QList<DemoPlan> plansOf(const DemoBranch& b, int branchIndex)
{
    QList<DemoPlan> out;
    // Upper-cased so that Kraków's stored "k" gives plan names such as "2025/2026K-Studia
    // podyplomowe", the form shownPlanName looks for.
    const QString letter = QString::fromUtf8(b.letter).toUpper();
    for (int year : {2023, 2024, 2025, 2026}) {
        const QString years = QStringLiteral("%1/%2").arg(year).arg(year + 1);
        // Finished years are hidden from the pickers; their students stay.
        out.append({years + letter + QStringLiteral("-Studia podyplomowe"), year == 2023});
        if (branchIndex < 2)
            out.append({QStringLiteral("E|") + years + letter + QStringLiteral("-Studia podyplomowe edycja wiosenna"), year <= 2024});
    }
    return out;
}

struct Field {
    const char* name;
    const char* specialisations[3];
    qint64 yearly; // whole złoty
};
const Field fields[] = {
    {"Rachunkowość i finanse", {"Rachunkowość zarządcza", "Audyt wewnętrzny", "Finanse publiczne"}, 7200},
    {"Zarządzanie projektami", {"Metodyki zwinne", "Zarządzanie portfelem", "Projekty unijne"}, 6400},
    {"Psychologia biznesu", {"Coaching", "Negocjacje", "Zarządzanie zespołem"}, 5800},
    {"Prawo podatkowe", {"Podatki w firmie", "Doradztwo podatkowe", "Ceny transferowe"}, 8400},
    {"Logistyka", {"Łańcuch dostaw", "Transport międzynarodowy", "Gospodarka magazynowa"}, 6000},
};
}

DemoStructure fillDemoStructure(Database& db, std::mt19937& random)
{
    DemoStructure out;
    db.exec(QStringLiteral("insert into statusy (idstatusu, opis) values (0, 'student'), (1, 'skreślony'), "
                           "(2, 'absolwent'), (3, 'rezygnacja'), (4, 'urlop dziekański')"));
    // The plan insert below puts every plan on level 1. These rows get no explicit key, so that
    // depends on the database numbering this first row 1.
    db.exec(QStringLiteral("insert into PoziomStudiow (NazwaPoziomuStudiow) values ('Studia podyplomowe'), "
                           "('Studia I stopnia'), ('Studia II stopnia')"));
    // returningKey makes each insert hand back its new key; it is read with insertedKey() right
    // after exec() and before the statement is bound again.
    Query branch(db, db.dialect().returningKey(QStringLiteral("insert into miasta (miasto, litera, kraj) values (:m, :l, 'Polska')"), QStringLiteral("id")));
    Query plan(db, db.dialect().returningKey(QStringLiteral("insert into plany (NazwaPlanu, ukryj, idMiasta, PoziomStudiow) values (:n, :u, :m, 1)"), QStringLiteral("IDPlanu")));
    Query mode(db, db.dialect().returningKey(QStringLiteral("insert into tryby (NazwaTrybu, Plan) values (:n, :p)"), QStringLiteral("IDTrybu")));
    Query field(db, db.dialect().returningKey(QStringLiteral("insert into kierunki (NazwaKierunku, Tryb) values (:n, :t)"), QStringLiteral("IDKierunku")));
    Query specialisation(db, db.dialect().returningKey(QStringLiteral("insert into specjalnosci (NazwaSpecjalnosci, Kierunek, NiePokazuj, CzesneM, CzesneS, "
                                  "CzesneR, CzesneL, LCID) values (:n, :k, :np, :m, :s, :r, :l, :lcid)"), QStringLiteral("IDSpecjalnosci")));
    int branchIndex = 0;
    for (const DemoBranch& b : branches) {
        branch.bind({{QStringLiteral("m"), b.name}, {QStringLiteral("l"), b.letter}}).exec();
        const qint64 branchId = branch.insertedKey();
        for (const DemoPlan& p : plansOf(b, branchIndex)) {
            plan.bind({{QStringLiteral("n"), p.name}, {QStringLiteral("u"), p.hidden}, {QStringLiteral("m"), branchId}}).exec();
            const qint64 planId = plan.insertedKey();
            for (const char* modeName : {"Niestacjonarne", "Stacjonarne"}) {
                mode.bind({{QStringLiteral("n"), modeName}, {QStringLiteral("p"), planId}}).exec();
                const qint64 modeId = mode.insertedKey();
                for (const Field& f : fields) {
                    field.bind({{QStringLiteral("n"), f.name}, {QStringLiteral("t"), modeId}}).exec();
                    const qint64 fieldId = field.insertedKey();
                    // random() is drawn only for s == 2 in a visible plan, because && and || stop
                    // early; adding a draw anywhere else shifts every later result for a given
                    // seed.
                    for (int s = 0; s < 3; ++s) {
                        // Some specialisations are no longer offered to new students.
                        const bool hidden = s == 2 && (p.hidden || random() % 4 == 0);
                        // Gdańsk stores "g", hence the upper-casing; only its middle
                        // specialisation (s == 1) gets LCID 1031.
                        const bool euro = QChar::fromLatin1(b.letter[0]).toUpper() == QLatin1Char('G') && s == 1;
                        // Each later specialisation costs 200 zł more a year: for the first field,
                        // s = 2 gives 7200 + 400 = 7600 zł.
                        const Money yearly = Money::fromWhole(f.yearly + 200 * s);
                        specialisation.bind({{QStringLiteral("n"), f.specialisations[s]},
                                   {QStringLiteral("k"), fieldId},
                                   {QStringLiteral("np"), hidden},
                                   {QStringLiteral("m"), yearly.mulDiv(1, 10)},
                                   {QStringLiteral("s"), yearly.mulDiv(1, 2)},
                                   {QStringLiteral("r"), yearly},
                                   {QStringLiteral("l"), yearly},
                                   {QStringLiteral("lcid"), euro ? 1031 : 1045}})
                            .exec();
                        // So the returned list holds only specialisations that are offered and
                        // belong to a visible plan.
                        if (!hidden && !p.hidden)
                            out.specialisations << int(specialisation.insertedKey());
                    }
                }
            }
        }
        ++branchIndex;
    }
    return out;
}
