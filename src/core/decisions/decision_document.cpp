/*
 * Turns a checked decision into the HTML letter printed for a student, and builds the summons for
 * missing documents. DecisionConfig::fromSettings gathers the university's names and legal wording
 * from the decyzje/ section of the INI file, with built-in fallbacks. Builder then joins the
 * letter in seven parts: place and date, addressee, title and number, legal basis, operative part,
 * justification with instruction, and signature. It picks the wording by the decision kind and the
 * student's sex. Student and decision data pass through e() before they enter the HTML, and images
 * are absolute links under the portal base.
 */
#include "core/decisions/decision_document.h"

#include "core/data/settings.h"
#include "core/decisions/decision_texts.h"
#include "core/net/portal_client.h"
#include "core/util/amount_in_words.h"

using namespace DecisionTexts;

DecisionConfig DecisionConfig::fromSettings()
{
    // Reads decyzje/<key> and falls back to the given text when the key is absent.
    auto v = [](const char* key, const QString& fallback) {
        return Settings::text(QStringLiteral("decyzje/") + QLatin1String(key), fallback);
    };
    DecisionConfig c;
    // User info is removed so that a name or password in the portal address never reaches an image
    // link.
    c.portalBase = PortalSettings::fromSettings().base.toString(QUrl::RemoveUserInfo);
    // The university name is decyzje/uczelnia if set, else poczta/nazwa, else sprzedawca/nazwa,
    // else empty.
    c.university = Settings::text(QStringLiteral("poczta/nazwa"), Settings::text(QStringLiteral("sprzedawca/nazwa")));
    c.university = v("uczelnia", c.university);
    c.city = v("miasto", QString());
    c.suffix = v("sygnatura", QString());
    c.committee = v("komisja", QStringLiteral("Uczelniana Komisja Stypendialna"));
    c.appealCommittee = v("komisja_odwolawcza", QStringLiteral("Odwoławcza Komisja Stypendialna"));
    c.chairman = v("przewodniczacy", QStringLiteral("Przewodniczący Uczelnianej Komisji Stypendialnej"));
    c.chairwoman = v("przewodniczaca", QStringLiteral("Przewodnicząca Odwoławczej Komisji Stypendialnej"));
    c.regulations = v("regulamin", QStringLiteral("Regulaminu świadczeń dla studentów"));
    c.basisFirst = v("podstawa", QStringLiteral("Na podstawie art. 86 ust. 1, art. 87 i art. 88 ustawy z dnia 20 lipca 2018 r. "
                                                 "Prawo o szkolnictwie wyższym i nauce oraz § 1 Regulaminu świadczeń dla studentów"));
    c.basisExpiry = v("podstawa_wygasniecia", QStringLiteral("Na podstawie Regulaminu świadczeń dla studentów oraz art. 162 § 1 "
                                                              "Kodeksu postępowania administracyjnego"));
    // Keeps a literal %1 that build() replaces with the aid's paragraph of the regulations.
    c.basisAppeal = v("podstawa_odwolania", QStringLiteral("Na podstawie art. 86 ust. 1 ustawy z dnia 20 lipca 2018 r. Prawo o szkolnictwie "
                                                            "wyższym i nauce oraz %1 Regulaminu świadczeń dla studentów"));
    c.expiryArticle = v("artykul_wygasniecia", QStringLiteral("art. 93 ust. 4 ustawy Prawo o szkolnictwie wyższym i nauce"));
    c.replyTo = v("odpowiedz", Settings::text(QStringLiteral("poczta/nadawca")));
    c.platform = v("platforma", QStringLiteral("eOrvanis"));
    return c;
}

const QStringList& decisionImagePaths()
{
    // The four images the letters reference, relative to the portal base used by Builder::image.
    static const QStringList list = {QStringLiteral("/images/p1.png"), QStringLiteral("/images/p2.png"), QStringLiteral("/images/podpis_s.png"),
                                     QStringLiteral("/images/podpis1_2.png")};
    return list;
}

namespace {
QString e(const QString& text)
{
    return text.toHtmlEscaped();
}

QString day(const QDate& d)
{
    // Day first, separated by dots; an invalid date gives empty text.
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString centredLarge(const QString& inner, bool bold = true)
{
    return QStringLiteral("<p align=\"center\" style=\"font-size:14pt\">") + (bold ? QStringLiteral("<b>") : QString()) + inner
        + (bold ? QStringLiteral("</b>") : QString()) + QStringLiteral("</p>\n");
}

QString paragraph(const QString& inner)
{
    return QStringLiteral("<p align=\"justify\">") + inner + QStringLiteral("</p>\n");
}

QString heading(const QString& text)
{
    return QStringLiteral("<h3 align=\"center\">") + text + QStringLiteral("</h3>\n");
}

// Holds references only, so the decision, student and config must outlive the Builder.
// buildDecisionHtml keeps them alive for its one call.
class Builder {
public:
    Builder(const CheckedDecision& d, const DecisionStudent& s, const DecisionConfig& c) : d_(d), in_(d.input), s_(s), c_(c) {}

    QString image(const QString& path, int width) const
    {
        // The full link, the base plus a path such as "/images/p1.png", is escaped as an attribute
        // value.
        return QStringLiteral("<img src=\"%1\" width=\"%2\">").arg(e(c_.portalBase + path)).arg(width);
    }
    // The amount text and its words are both empty when the decision carries no amount.
    QString amount() const { return d_.amount ? e(DecisionRules::amountText(*d_.amount)) : QString(); }
    QString words() const { return d_.amount ? e(liczbanaslownie(*d_.amount)) : QString(); }
    QString name() const { return e(s_.name()); }
    QString panPani() const { return s_.woman ? QStringLiteral("Pani ") : QStringLiteral("Pan "); }
    // Padded with blanks on both sides because it sits between other words; operative() trims it
    // for its own line.
    QString panuPani() const { return s_.woman ? QStringLiteral(" Pani ") : QStringLiteral(" Panu "); }
    // in_.aid indexes the aid name lists, so it must be within their range.
    QString aidName() const { return e(aidNames()[in_.aid]); }
    bool oneOff() const { return in_.aid == OneOffAid; }
    QString earlier() const { return QString::number(d_.earlierNumber); }
    QString period() const { return day(in_.from) + QStringLiteral(" do ") + day(in_.to); }

    QString amountSentence(bool changeKinds) const
    {
        QString t;
        // A periodic aid starts with its name. A one-off aid starts with fixed wording, which
        // begins with a blank when changeKinds is set.
        if (!oneOff())
            t = aidName() + QStringLiteral("  w wysokości ");
        else
            t = changeKinds ? QStringLiteral(" jednorazową zapomogę w wysokości ") : QStringLiteral("jednorazową zapomogę w wysokości ");
        t += amount() + QStringLiteral(" zł miesięcznie ");
        t += QStringLiteral("(") + words() + QStringLiteral(" zł)");
        t += QStringLiteral(" na okres od ") + period();
        return t;
    }

    QString build(int numer, int year)
    {
        const int k = in_.kind;
        QString h = QStringLiteral("<html><head><meta charset=\"utf-8\"></head>"
                                   "<body style=\"font-family:'Times New Roman'; font-size:12pt\">\n");
        // 1. place and date
        h += QStringLiteral("<p align=\"right\">") + e(c_.city) + QStringLiteral(", dnia ") + day(in_.date) + QStringLiteral("</p>\n");
        // 2. header
        h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"60%\">") + image(QStringLiteral("/images/p1.png"), 200)
            + QStringLiteral("</td><td width=\"39%\">") + panPani();
        // Kinds up to Zmiana are first-instance letters addressed by postal address. Later kinds
        // are the appeal committee's and show the album number instead.
        if (k <= Zmiana)
            h += QStringLiteral("<br>") + name() + QStringLiteral("<br>") + e(s_.adres) + QStringLiteral("<br>") + e(s_.kod) + QLatin1Char(' ')
                + e(s_.miasto);
        else
            h += QStringLiteral("<br>") + name() + QStringLiteral("<br>Nr albumu ") + e(s_.album);
        h += QStringLiteral("</td></tr></table>\n<p>&nbsp;</p>\n");
        // 3. title
        if (k <= Zmiana) {
            // For example, numer 7 and year N print "Nr 7/N/N+1/" followed by the escaped suffix.
            h += QStringLiteral("<h2 align=\"center\">DECYZJA</h2>\n<p align=\"center\"><b>Nr %1/%2/%3/%4").arg(numer).arg(year).arg(year + 1).arg(e(c_.suffix));
            // Kinds from Wygasniecie to Zmiana also print the issue date under the number.
            if (k >= Wygasniecie)
                h += QStringLiteral("<br>z dnia ") + day(in_.date);
            h += QStringLiteral("</b></p>\n");
        } else {
            h += QStringLiteral("<h2 align=\"center\">DECYZJA ODWOŁAWCZEJ KOMISJI STYPENDIALNEJ</h2>\n<p align=\"center\"><b>Nr %1/%2/OKS</b></p>\n")
                     .arg(numer)
                     .arg(year);
        }
        // 4. legal basis and issuing body
        const QString appealTail = QStringLiteral(" w związku z odwołaniem wniesionym przez ") + name() + QStringLiteral(" z dnia ")
            + (in_.appealDate ? day(*in_.appealDate) : QString());
        // Expiry and kinds up to Przyznanie take their fixed basis and the first committee. Every
        // other kind takes the appeal basis plus appealTail, whose date is empty when no appeal
        // date is set. Only Uchylenie then names the first committee; the rest name the appeal
        // committee. The basis uses replace rather than arg, so only the literal %1 changes and
        // any other % in the configured text stays as written.
        if (k == Wygasniecie)
            h += paragraph(c_.basisExpiry) + centredLarge(e(c_.committee), false);
        else if (k <= Przyznanie)
            h += paragraph(c_.basisFirst) + centredLarge(e(c_.committee), false);
        else
            h += paragraph(QString(c_.basisAppeal).replace(QStringLiteral("%1"), e(aidParagraphs()[in_.aid])) + appealTail)
                + centredLarge(e(k == Uchylenie ? c_.committee : c_.appealCommittee), false);
        // 5. operative part
        h += operative();
        // 6. justification and instruction
        h += justification();
        // 7. signature
        const bool appeal = k == OksUchylajace || k == OksUtrzymujaca;
        // Appeal committee letters carry the second signature image and the chairwoman's title;
        // all others carry the chairman's.
        h += QStringLiteral("<p style=\"margin-left:300px\">") + image(appeal ? QStringLiteral("/images/podpis1_2.png") : QStringLiteral("/images/podpis_s.png"), 300)
            + QStringLiteral("<br>") + e(appeal ? c_.chairwoman : c_.chairman) + QStringLiteral("</p>\n");
        h += QStringLiteral("<p align=\"center\">") + image(QStringLiteral("/images/p2.png"), 100) + QStringLiteral("</p>\n</body></html>\n");
        return h;
    }

    QString operative() const
    {
        const int k = in_.kind;
        const QString open = QStringLiteral("<p align=\"center\" style=\"font-size:14pt\"><b>");
        const QString close = QStringLiteral("</b></p>\n");
        const QString field = QStringLiteral(" na kierunku ") + e(s_.kierunek) + QLatin1Char(' ');
        QString h;
        if (k == Wygasniecie) {
            h += open + QStringLiteral("Oświadcza, <u>że decyzja własna</u> nr ") + earlier() + QStringLiteral(" z dnia ") + day(in_.earlierDate)
                + QStringLiteral(" w sprawie przyznania") + panuPani() + name() + field;
            // The last day of the premise's month: a premise in a 30-day month gives day 30, and
            // one in February of a leap year gives day 29.
            const QDate last(in_.premiseDate.year(), in_.premiseDate.month(), in_.premiseDate.daysInMonth());
            h += operativeStart + amountSentence(false) + QStringLiteral(" <u>wygasa z mocy prawa z ostatnim dniem miesiąca w którym wystąpiły ww. "
                                                                         "przesłanki, tj. z dniem ")
                + day(last) + QStringLiteral(" .</u>") + operativeEnd + close;
            return h;
        }
        if (k == Uchylenie || k == Zmiana) {
            // Uchylenie quashes and Zmiana changes the earlier refusal. The new outcome is then a
            // refusal or a grant, according to in_.refused.
            h += open + (k == Uchylenie ? QStringLiteral("- uchyla własną decyzję nr  ") : QStringLiteral("- zmienia własną decyzję nr ")) + earlier()
                + QStringLiteral(" z dnia  ") + day(in_.earlierDate) + QStringLiteral(" o odmowie przyznania  ") + e(in_.refusalDescription)
                + QLatin1Char(' ') + operativeStart + (in_.refused ? QStringLiteral("i odmawia przyznania") : QStringLiteral("i przyznaje")) + panuPani() + name()
                + field;
            // The amount sentence appears only when an appeal date is set.
            if (in_.appealDate)
                h += amountSentence(true);
            return h + operativeEnd + close;
        }
        // Three paragraphs: the quashing, the decision quashed with the new grant, and the grant's
        // period and amount.
        if (k == OksUchylajace) {
            h += open + QStringLiteral("uchyla w całości ") + close;
            h += centredLarge(QStringLiteral("decyzję ") + e(c_.committee) + QStringLiteral(" nr ") + earlier() + QStringLiteral(" z dnia ")
                              + day(in_.earlierDate) + QStringLiteral(" i postanawia przyznać"));
            // A one-off aid gets fixed wording here; a periodic aid is named by its aid name.
            h += QStringLiteral("<p align=\"center\"><b>") + operativeStart
                + (oneOff() ? QStringLiteral("jednorazową zapomogę na okres ") : aidName() + QStringLiteral(" na okres ")) + period()
                + QStringLiteral(" w wysokości ") + amount() + QStringLiteral(" zł ") + operativeEnd + QStringLiteral("</b></p>\n");
            return h;
        }
        if (k == OksUtrzymujaca) {
            h += centredLarge(QStringLiteral("utrzymuje w mocy"));
            // The first instance's outcome names the aid, so the report can
            // tell a maintained refusal from a maintained grant.
            h += centredLarge(QStringLiteral("decyzję ") + e(c_.committee) + QStringLiteral(" nr ") + earlier() + QStringLiteral(" z dnia ")
                              + day(in_.earlierDate) + QLatin1Char(' ') + operativeStart
                              + (in_.refused ? QStringLiteral("o odmowie przyznania ") + e(aidGenitives()[in_.aid])
                                             : QStringLiteral("o przyznaniu ") + e(aidGenitives()[in_.aid])
                                                 + (d_.amount ? QStringLiteral(" w wysokości ") + amount() + QStringLiteral(" zł") : QString()))
                              + operativeEnd);
            return h;
        }
        // kinds 0 and 1
        h += open + operativeStart;
        if (oneOff()) {
            if (k == Przyznanie)
                h += QStringLiteral("<u>przyznaje</u><br>jednorazową zapomogę w wysokości") + close + QStringLiteral("<p align=\"center\"><b>")
                    + amount() + QStringLiteral(" zł.") + operativeEnd + close;
            else
                h += QStringLiteral("<u>nie przyznaje</u><br>jednorazowej zapomogi") + operativeEnd + close;
        } else {
            if (k == Przyznanie)
                h += QStringLiteral("<u>przyznaje</u><br>") + aidName() + close + QStringLiteral("<p align=\"center\"> na okres od <b>") + day(in_.from)
                    + QStringLiteral("</b> do <b>") + day(in_.to) + QStringLiteral("</b> w wysokości <b>") + amount() + QStringLiteral("</b> zł.")
                    + operativeEnd + QStringLiteral("</p>\n");
            else
                h += QStringLiteral("<u>nie przyznaje</u><br>") + e(aidGenitives()[in_.aid]) + operativeEnd + close;
        }
        // Trimmed so that the addressee line starts with "Panu" or "Pani" without a leading blank.
        h += QStringLiteral("<p align=\"center\">") + panuPani().trimmed() + QLatin1Char(' ') + name() + QStringLiteral(" na kierunku ")
            + e(s_.kierunek) + QStringLiteral("</p>\n");
        return h;
    }

    QString courtInstruction() const
    {
        // The instruction for appeals to the administrative court, used by both appeal committee
        // kinds.
        return paragraph(QStringLiteral("Od niniejszej decyzji przysługuje skarga do Wojewódzkiego Sądu Administracyjnego w terminie 30 dni od dnia "
                                        "jej doręczenia, wnoszona za pośrednictwem organu, który wydał decyzję. Wpis stały od skargi wynosi "
                                        "200 zł. Strona może ubiegać się o zwolnienie od kosztów sądowych albo przyznanie prawa pomocy."));
    }

    QString justification() const
    {
        const int k = in_.kind;
        // The verb form follows the student's sex and is reused in the OksUchylajace paragraph.
        const QString wniosl = s_.woman ? QStringLiteral("wniosła Pani") : QStringLiteral("wniósł Pan");
        const QString earlierRef = QStringLiteral(" nr ") + earlier() + QStringLiteral(" z dnia ") + day(in_.earlierDate);
        QString h;
        // Returns early: this kind has its own justification and always the court instruction.
        if (k == OksUchylajace) {
            h += heading(QStringLiteral("UZASADNIENIE"));
            h += paragraph(QStringLiteral("Decyzją ") + e(c_.committee) + earlierRef + QStringLiteral(" odmówiono przyznania ") + e(aidGenitives()[in_.aid])
                           + QStringLiteral(". Od powyższej decyzji ") + wniosl + QStringLiteral(" odwołanie do ") + e(c_.appealCommittee)
                           + QStringLiteral(". Po rozpatrzeniu sprawy odwołanie zasługuje na uwzględnienie w całości."));
            return h + heading(QStringLiteral("POUCZENIE")) + courtInstruction();
        }
        const bool withAppeal = in_.appealDate.has_value();
        // Uchylenie and Zmiana without an appeal date get no justification section, only the
        // instruction below.
        if (k <= Wygasniecie || k == OksUtrzymujaca || withAppeal)
            h += heading(QStringLiteral("UZASADNIENIE"));
        if (k == Odmowa)
            h += paragraph(QStringLiteral("Przyczyną powyższego rozstrzygnięcia jest: nie spełniono wymogów formalnych ") + e(c_.regulations)
                           + QStringLiteral("<br>Powodem odmowy jest: ") + e(d_.reasonsText));
        else if (k == Przyznanie)
            h += paragraph(QStringLiteral("Przyczyną powyższego rozstrzygnięcia jest: spełniono wymogi formalne ") + e(c_.regulations));
        else if (k == Wygasniecie)
            h += paragraph(QStringLiteral("W związku z wystąpieniem przesłanki z dnia ") + day(in_.premiseDate)
                           + QStringLiteral(" prawo do świadczenia wygasa na podstawie ") + e(c_.expiryArticle) + QLatin1Char('.'));
        else if (k == OksUtrzymujaca) {
            QString t = QStringLiteral("Decyzją ") + e(c_.committee) + earlierRef;
            // The first instance's outcome picks both this sentence and the lead-in to the reasons
            // below. An amount is added only for a grant that has one.
            t += in_.refused ? QStringLiteral(" odmówiła przyznania stypendium")
                             : QStringLiteral(" przyznała stypendium") + (d_.amount ? QStringLiteral(" w wysokości ") + amount() + QStringLiteral(" zł") : QString());
            t += QStringLiteral(". W odwołaniu z dnia ") + (withAppeal ? day(*in_.appealDate) : QString()) + QStringLiteral(" student podnosi: ")
                + e(in_.studentClaims) + QStringLiteral(". ");
            t += in_.refused ? QStringLiteral("Student nie spełnił warunków: ") + e(d_.reasonsText)
                             : QStringLiteral("Organ odwoławczy ustalił: ") + e(d_.reasonsText);
            h += paragraph(t + QStringLiteral(" , wobec czego decyzja wydana w I instancji jest prawidłowa"));
        } else if (withAppeal) {
            // Names the reviewing committee and says, citing art. 132 § 1, whether it quashes or
            // changes its own decision.
            h += paragraph(QStringLiteral("Decyzją") + earlierRef + QStringLiteral(" odmówiono przyznania stypendium. Dnia ") + day(*in_.appealDate)
                           + QLatin1Char(' ') + (s_.woman ? QStringLiteral("wniosła Pani") : QStringLiteral("wniósł Pan"))
                           + QStringLiteral(" odwołanie. Na podstawie art. 132 § 1 Kodeksu postępowania administracyjnego ")
                           + e(k == Uchylenie ? c_.committee : c_.appealCommittee)
                           + (k == Uchylenie ? QStringLiteral(" uchyla własną decyzję.") : QStringLiteral(" zmienia własną decyzję.")));
        }
        h += heading(QStringLiteral("POUCZENIE"));
        // Uchylenie and Zmiana may go to the appeal committee within 14 days, and a maintained
        // appeal decision goes to court. Every other kind that reaches here gets the regulations'
        // 14-day appeal.
        if (k == Uchylenie || k == Zmiana)
            h += paragraph(QStringLiteral("Od niniejszej decyzji przysługuje odwołanie do ") + e(c_.appealCommittee)
                           + QStringLiteral(" w terminie 14 dni od dnia jej otrzymania, za pośrednictwem organu, który wydał decyzję. "
                                            "W trakcie biegu terminu do wniesienia odwołania strona może zrzec się prawa do jego wniesienia; "
                                            "z dniem doręczenia oświadczenia o zrzeczeniu się decyzja staje się ostateczna."));
        else if (k == OksUtrzymujaca)
            h += courtInstruction();
        else
            h += paragraph(QStringLiteral("Na podstawie ") + e(c_.regulations) + QStringLiteral(" od decyzji przysługuje odwołanie do ")
                           + e(c_.appealCommittee) + QStringLiteral(" w terminie 14 dni od dnia otrzymania niniejszej decyzji."));
        return h;
    }

private:
    const CheckedDecision& d_;
    const DecisionInput& in_;
    const DecisionStudent& s_;
    const DecisionConfig& c_;
};
}

QString buildDecisionHtml(const CheckedDecision& d, const DecisionStudent& s, const DecisionConfig& cfg, int numer, int year)
{
    // A fresh Builder is made for each letter; the number and year come from the caller.
    return Builder(d, s, cfg).build(numer, year);
}

QString buildSummonsHtml(const CheckedDecision& d, const DecisionConfig& cfg)
{
    QString h = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body style=\"font-family:Calibri; font-size:11pt\">\n");
    h += QStringLiteral("<h3>Wezwanie do usunięcia braków formalnych</h3>\n<p>Szanowna Pani/ Szanowny Panie, </p>\n");
    h += QStringLiteral("<p>na podstawie ") + e(cfg.regulations)
        + QStringLiteral(" wzywamy do uzupełnienia braków formalnych wniosku o ") + e(aidNames()[d.input.aid])
        + QStringLiteral(" przez dostarczenie następujących dokumentów:</p>\n<p>");
    // Each missing document becomes its own escaped line; an empty list leaves the paragraph
    // empty.
    const QStringList items = DecisionRules::summonsItems(d.input.documents, d.input.other);
    for (const QString& item : items)
        h += QStringLiteral("- ") + e(item) + QStringLiteral("<br>\n");
    // The platform name and the committee come from configuration and are escaped like the items.
    h += QStringLiteral("</p>\n<p>Dokumenty należy przesłać za pośrednictwem platformy \"") + e(cfg.platform)
        + QStringLiteral("\" w terminie 7 dni od dnia otrzymania niniejszego wezwania. Nieusunięcie braków w tym terminie spowoduje "
                         "pozostawienie wniosku bez rozpatrzenia.</p>\n");
    h += QStringLiteral("<p>Z wyrazami szacunku,<br>") + e(cfg.committee) + QStringLiteral("</p>\n</body></html>\n");
    return h;
}
