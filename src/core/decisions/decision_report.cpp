/*
 * Builds the "Decyzje" report from the stored decision texts. Each row's operative part is cut out
 * and tested for a refusal and for its aid kind, and granted rows also get their amount as
 * written. The memos and the CSV writer only format the lists that buildDecisionReport filled.
 * sectionTitles and fileParts are indexed by Section, so they must keep the enum's order.
 */
#include "core/decisions/decision_report.h"

#include "core/data/database.h"
#include "core/decisions/decision_document.h"
#include "core/util/private_files.h"

#include <QDir>
#include <QRegularExpression>

// Returns the text between the two marks, without the marks. When the start mark is missing, or no
// end mark follows it, the whole text comes back, so unmarked rows are still classified.
QString operativePart(const QString& tresc)
{
    const qsizetype start = tresc.indexOf(operativeStart);
    const qsizetype end = start < 0 ? -1 : tresc.indexOf(operativeEnd, start);
    if (start < 0 || end < 0)
        return tresc;
    return tresc.mid(start + operativeStart.size(), end - start - operativeStart.size());
}

bool refusesAid(const QString& operative)
{
    // "odmawia przyz": a repeal or change that ends in a refusal.
    return operative.contains(QStringLiteral("ie przyz")) || operative.contains(QStringLiteral("odmawia przyz"));
}

DecisionReport::Section decisionSection(const QString& t)
{
    // The first match wins, so the order of these tests picks the section: a text with both the
    // disabled words and "ocjal" counts as Disabled.
    if (t.contains(QStringLiteral("iepeł")) || t.contains(QStringLiteral("niepe")))
        return DecisionReport::Disabled;
    if (t.contains(QStringLiteral("dla najle")))
        return DecisionReport::Rector;
    if (t.contains(QStringLiteral("ocjal")))
        return DecisionReport::Social;
    // One-off aid is what names none of the scholarships (a social one no
    // longer counts twice, as social and as one-off aid).
    return DecisionReport::OneOff;
}

QString grantedAmount(const QString& tresc, const QString& operative)
{
    // A text without "<html" is read as a plain row whose eleventh line holds the amount; fewer
    // lines give an empty amount.
    if (!tresc.contains(QStringLiteral("<html"))) {
        const QStringList lines = tresc.split(QLatin1Char('\n'));
        return lines.size() > 10 ? lines[10].trimmed() : QString();
    }
    const qsizetype at = operative.indexOf(QStringLiteral(" zł"));
    if (at < 0)
        return {};
    // Tags are removed before "&nbsp;" is replaced, then the scan walks left from the first " zł"
    // over digits, blanks, commas and dots. Example: "kwotę <b>1&nbsp;234,50</b> zł" becomes
    // "kwotę 1 234,50", the scan stops at "ę", and the trimmed result is "1 234,50".
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString before = operative.left(at);
    before.remove(tags).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    qsizetype i = before.size();
    while (i > 0 && (before[i - 1].isDigit() || before[i - 1] == QLatin1Char(' ') || before[i - 1] == QLatin1Char(',') || before[i - 1] == QLatin1Char('.')))
        --i;
    return before.mid(i).trimmed();
}

DecisionReport buildDecisionReport(Database& db)
{
    DecisionReport r;
    // Kind 7 rows are the summonses and are skipped. Ordering by idd keeps each section's lines in
    // the order the decisions were stored.
    Query q(db, QStringLiteral("select s.Imie, s.Nazwisko, d.tresc from decyzja d inner join studenci s on s.id=d.ids and deleted=0 "
                               "where coalesce(d.rodzaj,0)<>7 order by d.idd"));
    q.exec();
    while (q.next()) {
        const QString tresc = q.text(QStringLiteral("tresc"));
        const QString op = operativePart(tresc);
        const bool refused = refusesAid(op);
        const int section = decisionSection(op);
        DecisionReport::Line line{q.text(QStringLiteral("Imie")), q.text(QStringLiteral("Nazwisko")), {}};
        if (refused) {
            r.refused[section] << line;
        } else {
            line.amount = grantedAmount(tresc, op);
            r.granted[section] << line;
        }
    }
    return r;
}

namespace {
const char* const sectionTitles[] = {"Stypendium socjalne", "Stypendium specjalne dla niepełnosprawnych", "Stypendium Rektora", "Zapomoga"};
const char* const fileParts[] = {"socjalne", "niepelnosprawni", "rektora", "zapomoga"};

QStringList memo(const char* title, const QList<DecisionReport::Line>* sections, bool withAmount)
{
    // Every section prints its title even with no lines, with a blank line between sections.
    // Numbering restarts at 1 in each section, giving lines such as "2. <imie> <nazwisko> -
    // <amount>".
    QStringList lines = {QString::fromUtf8(title), QStringLiteral("-------------"), QString()};
    for (int s = 0; s < DecisionReport::SectionCount; ++s) {
        if (s > 0)
            lines << QString();
        lines << QString::fromUtf8(sectionTitles[s]);
        int n = 0;
        for (const DecisionReport::Line& l : sections[s])
            lines << QStringLiteral("%1. %2 %3").arg(++n).arg(l.imie, l.nazwisko) + (withAmount ? QStringLiteral(" - ") + l.amount : QString());
    }
    return lines;
}
}

QStringList DecisionReport::refusedMemo() const
{
    return memo("Nie przyznane", refused, false);
}

QStringList DecisionReport::grantedMemo() const
{
    return memo("Przyznane", granted, true);
}

QString DecisionReport::writeCsv(const QString& folder) const
{
    const QString dir = QDir(folder).absolutePath() + QLatin1Char('/');
    for (int s = 0; s < SectionCount; ++s) {
        QByteArray no, yes;
        for (const Line& l : refused[s])
            no += (l.imie + QLatin1Char(';') + l.nazwisko + QStringLiteral("\r\n")).toUtf8();
        for (const Line& l : granted[s])
            yes += (l.imie + QLatin1Char(';') + l.nazwisko + QLatin1Char(';') + l.amount + QStringLiteral("\r\n")).toUtf8();
        // Each section writes its refusal file, then its granted file, named from fileParts, such
        // as "przyznane rektora.csv". Fields are joined by ";", lines end in CRLF, and the bytes
        // are UTF-8. The first problem writePrivateFile reports is returned at once: files already
        // written stay, and later ones are not attempted.
        for (const auto& [name, bytes] : {std::pair{QStringLiteral("nie przyznane %1.csv"), no}, std::pair{QStringLiteral("przyznane %1.csv"), yes}})
            if (const QString p = writePrivateFile(dir + name.arg(QLatin1String(fileParts[s])), bytes); !p.isEmpty())
                return p;
    }
    return {};
}
