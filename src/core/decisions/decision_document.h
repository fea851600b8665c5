#pragma once

#include "core/decisions/decision_rules.h"

#include <QString>
#include <QStringList>

// The student as the documents name and address him.
struct DecisionStudent {
    qint64 id = 0;
    QString imie, nazwisko, album, adres, kod, miasto, email, kierunek;
    bool woman = false; // plec "Kobieta"
    QString name() const { return imie + QLatin1Char(' ') + nazwisko; }
};

// What the documents take from configuration ([decyzje] in solvarenta.ini):
// the university's names, the city, the reference suffix, the committees,
// the signatures' captions and the fixed legal texts. The legal texts are
// the university's own and go into the document as written (mark-up allowed);
// everything else is escaped.
struct DecisionConfig {
    QString portalBase; // the images' addresses start with it
    QString university, city, suffix, committee, appealCommittee, chairman, chairwoman;
    QString regulations, basisFirst, basisExpiry, basisAppeal, expiryArticle, replyTo, platform;

    static DecisionConfig fromSettings();
};

// The marks around the operative part: the report looks for its words
// between them only, so a "w sprawie przyznania" elsewhere counts nothing.
inline const QString operativeStart = QStringLiteral("<!--rozstrzygniecie-->");
inline const QString operativeEnd = QStringLiteral("<!--/rozstrzygniecie-->");

// The decision's HTML. `numer` and `year` make the title's number; the
// images are referenced by their full portal addresses.
QString buildDecisionHtml(const CheckedDecision& d, const DecisionStudent& s, const DecisionConfig& cfg, int numer, int year);
// The summons e-mail (and stored document) body.
QString buildSummonsHtml(const CheckedDecision& d, const DecisionConfig& cfg);
// The four images the documents reference, as portal paths.
const QStringList& decisionImagePaths();
