#include "core/data/database.h"
#include "core/decisions/decision_service.h"
#include "core/decisions/decision_texts.h"
#include "core/demo/demo_data.h"
#include "core/util/clock.h"

// Every student gets a gender from the first name (Polish women's names end
// in "a"); about one in twenty-five has a decision of this academic year, a
// grant or a refusal of one of the aid kinds, stored as the card makes it
// but not yet on the portal.
void fillDemoDecisions(Database& db, std::mt19937& random)
{
    db.exec(QStringLiteral("update studenci set plec = case when Imie like '%a' then 'Kobieta' else 'Mężczyzna' end"));
    const DecisionConfig config = DecisionConfig::fromSettings();
    const QDateTime now = Clock::now();
    Query q(db, decisionStudentSelect + QStringLiteral("order by s.ID"));
    q.exec();
    QList<DecisionStudent> chosen;
    while (q.next())
        if (random() % 25 == 0)
            chosen << decisionStudent(q);
    Query add(db, QStringLiteral("insert into decyzja (ids, DataUtw, KtoUtw, Plik, tresc, deleted, DataDec, rok, miesiac, numer, rodzaj, "
                                 "PowodOdmowy, isNumbering, opublikowano) values (:ids, :utw, 'Demo', :plik, :tresc, 0, :dec, :rok, :mies, "
                                 ":numer, :rodzaj, :powod, 1, 0)"));
    int numer = 0;
    for (const DecisionStudent& s : chosen) {
        DecisionInput in;
        in.kind = random() % 3 == 0 ? DecisionTexts::Odmowa : DecisionTexts::Przyznanie;
        in.aid = int(random() % DecisionTexts::AidCount);
        in.date = now.date().addDays(-int(random() % 60));
        in.amountText = QString::number(300 + 50 * int(random() % 18));
        in.reasons = {int(random() % 13) + 1};
        QString refusal;
        const auto d = DecisionRules::check(in, in.date, refusal);
        if (!d)
            continue;
        add.bind({{QStringLiteral("ids"), s.id},
                  {QStringLiteral("utw"), now},
                  {QStringLiteral("plik"), DecisionRules::newFileName(s.album) + QStringLiteral(".pdf")},
                  {QStringLiteral("tresc"), buildDecisionHtml(*d, s, config, ++numer, now.date().year())},
                  {QStringLiteral("dec"), in.date},
                  {QStringLiteral("rok"), in.date.year()},
                  {QStringLiteral("mies"), in.date.month()},
                  {QStringLiteral("numer"), numer},
                  {QStringLiteral("rodzaj"), in.kind},
                  {QStringLiteral("powod"), d->reasonsText.isEmpty() ? SqlValue() : SqlValue(d->reasonsText)}})
            .exec();
    }
}
