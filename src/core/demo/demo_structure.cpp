#include "core/data/database.h"
#include "core/demo/demo_data.h"

namespace {
struct Branch {
    const char* name;
    const char* letter;
};
const Branch branches[] = {{"Warszawa", "W"}, {"Kraków", "K"}, {"Wrocław", "R"}, {"Gdańsk", "G"}};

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
    db.exec(QStringLiteral("insert into PoziomStudiow (NazwaPoziomuStudiow) values ('Studia podyplomowe'), "
                           "('Studia I stopnia'), ('Studia II stopnia')"));
    Query branch(db, QStringLiteral("insert into miasta (miasto, litera, kraj) values (:m, :l, 'Polska')"));
    Query plan(db, QStringLiteral("insert into plany (NazwaPlanu, ukryj, idMiasta, PoziomStudiow) values (:n, :u, :m, 1)"));
    Query mode(db, QStringLiteral("insert into tryby (NazwaTrybu, Plan) values (:n, :p)"));
    Query field(db, QStringLiteral("insert into kierunki (NazwaKierunku, Tryb) values (:n, :t)"));
    Query spec(db, QStringLiteral("insert into specjalnosci (NazwaSpecjalnosci, Kierunek, NiePokazuj, CzesneM, CzesneS, "
                                  "CzesneR, CzesneL, LCID) values (:n, :k, :np, :m, :s, :r, :l, :lcid)"));
    int branchIndex = 0;
    for (const Branch& b : branches) {
        branch.bind({{QStringLiteral("m"), b.name}, {QStringLiteral("l"), b.letter}}).exec();
        const qint64 branchId = branch.lastInsertId(QStringLiteral("miasta"));
        // Plans are named "Rok <year> " + branch letter + "-" + name; the oldest year is hidden.
        for (int year : {2023, 2024, 2025}) {
            const QString name = QStringLiteral("Rok %1 %2-Studia podyplomowe").arg(year).arg(QString::fromUtf8(b.letter));
            plan.bind({{QStringLiteral("n"), name}, {QStringLiteral("u"), year == 2023 && branchIndex % 2 == 1},
                       {QStringLiteral("m"), branchId}})
                .exec();
            const qint64 planId = plan.lastInsertId(QStringLiteral("plany"));
            for (const char* modeName : {"Niestacjonarne", "Stacjonarne"}) {
                mode.bind({{QStringLiteral("n"), modeName}, {QStringLiteral("p"), planId}}).exec();
                const qint64 modeId = mode.lastInsertId(QStringLiteral("tryby"));
                for (const Field& f : fields) {
                    field.bind({{QStringLiteral("n"), f.name}, {QStringLiteral("t"), modeId}}).exec();
                    const qint64 fieldId = field.lastInsertId(QStringLiteral("kierunki"));
                    for (int s = 0; s < 3; ++s) {
                        const bool hidden = s == 2 && (random() % 4 == 0);
                        const bool euro = b.letter[0] == 'G' && s == 1;
                        const Money yearly = Money::fromWhole(f.yearly + 200 * s);
                        spec.bind({{QStringLiteral("n"), f.specialisations[s]},
                                   {QStringLiteral("k"), fieldId},
                                   {QStringLiteral("np"), hidden},
                                   {QStringLiteral("m"), yearly.mulDiv(1, 10)},
                                   {QStringLiteral("s"), yearly.mulDiv(1, 2)},
                                   {QStringLiteral("r"), yearly},
                                   {QStringLiteral("l"), yearly},
                                   {QStringLiteral("lcid"), euro ? 1031 : 1045}})
                            .exec();
                        if (!hidden && year >= 2024)
                            out.specialisations << int(spec.lastInsertId(QStringLiteral("specjalnosci")));
                    }
                }
            }
        }
        ++branchIndex;
    }
    return out;
}
