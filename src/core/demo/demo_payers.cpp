/*
 * Inserts a fixed list of payers, keeping their generated keys in insert order, then picks about
 * one student in thirty and names a random payer on the student and on all of that student's
 * payments. It reads studenci and rewrites wplaty, so it has effect only once students and
 * payments exist; a payment is rewritten whether or not a document has been issued for it.
 */
#include "core/data/database.h"
#include "core/demo/demo_data.h"

namespace {
// One payer row; an empty nip is stored for the entries without one.
struct DemoPayer {
    const char* nazwa;
    const char* adres;
    const char* kod;
    const char* miasto;
    const char* nip;
};
// Employers that pay for their staff, and a parent or two.
const DemoPayer payers[] = {
    {"Bank Spółdzielczy w Łomiankach", "ul. Warszawska 12", "05-092", "Łomianki", "118-00-12-345"},
    {"Przedsiębiorstwo Usługowe \"Żuraw\" Sp. z o.o.", "ul. Portowa 7", "80-601", "Gdańsk", "583-21-04-776"},
    {"Urząd Gminy Zabierzów", "ul. Rynek 1", "32-080", "Zabierzów", "513-02-33-981"},
    {"Ośrodek Doradztwa Rolniczego", "al. Jerozolimskie 100", "00-807", "Warszawa", "526-00-45-120"},
    {"Szpital Wojewódzki im. św. Łukasza", "ul. Lwowska 178a", "33-100", "Tarnów", "873-10-02-567"},
    {"Fundacja Rozwoju Kadr", "ul. Ogrodowa 58", "00-876", "Warszawa", ""},
    {"Miejskie Przedsiębiorstwo Komunikacyjne S.A.", "ul. Jana Brożka 3", "30-347", "Kraków", "675-00-05-642"},
    {"Kancelaria Podatkowa Ćwik & Wspólnicy", "ul. Świdnicka 19", "50-066", "Wrocław", "897-17-45-003"},
    {"Anna Wiśniewska", "ul. Słoneczna 4/2", "31-513", "Kraków", ""},
    {"Hurtownia Farmaceutyczna \"Apteka 50%\"", "ul. Składowa 2", "61-897", "Poznań", "778-13-67-554"},
};
}

void fillDemoPayers(Database& db, std::mt19937& random)
{
    Query add(db, db.dialect().returningKey(QStringLiteral("insert into platnicy (nazwa, adres, kod, miasto, nip) values (:n, :a, :k, :m, :nip)"),
                                            QStringLiteral("idplatnika")));
    // Keys of the inserted payers; never empty, since the fixed list is inserted in full first.
    QList<qint64> ids;
    for (const DemoPayer& p : payers) {
        add.bind({{QStringLiteral("n"), p.nazwa}, {QStringLiteral("a"), p.adres}, {QStringLiteral("k"), p.kod},
                  {QStringLiteral("m"), p.miasto}, {QStringLiteral("nip"), p.nip}})
            .exec();
        ids << add.insertedKey();
    }
    // About one student in thirty has an employer paying; their payments name it.
    QList<qint64> students;
    // Chosen IDs are gathered while the select is read to its end, and the updates run only
    // afterwards.
    Query q(db, QStringLiteral("select ID from studenci"));
    q.exec();
    while (q.next())
        if (random() % 30 == 0)
            students << q.toInt64(QStringLiteral("ID"));
    for (const qint64 s : students) {
        // Payers are drawn independently, so several students may share one payer.
        const qint64 payer = ids[random() % ids.size()];
        db.exec(QStringLiteral("update studenci set idplatnika=:p where ID=:s"), {{QStringLiteral("p"), payer}, {QStringLiteral("s"), s}});
        // Every payment of the student is moved to the payer in one statement, with the same fixed
        // title codes.
        db.exec(QStringLiteral("update wplaty set idplatnika=:p, tytulPlatnik=0, tytulOdbiorca=2 where IDStudenta=:s"),
                {{QStringLiteral("p"), payer}, {QStringLiteral("s"), s}});
    }
}
