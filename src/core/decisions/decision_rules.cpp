/*
 * Checks and completes what the decision dialog hands over, and supplies the text helpers the
 * documents print with. check works on a copy and fills a missing decision date and period. It
 * then refuses on the first failing rule, in this order: kind and aid range, period, then summons
 * documents or amount, earlier decision, and reasons. joinReasons and summonsItems read ticked
 * 1-based positions against the lists in DecisionTexts, and amountText formats a Money for
 * printing.
 */
#include "core/decisions/decision_rules.h"

#include "core/decisions/decision_texts.h"

#include <QRandomGenerator>

namespace DecisionRules {

QPair<QDate, QDate> academicYear(const QDate& day)
{
    // Example: 15 September 2024 gives 1 October 2024 to 31 July 2025, and so does 3 March 2025. A
    // day in August or September falls before the start it returns.
    const int start = day.month() >= 8 ? day.year() : day.year() - 1;
    return {QDate(start, 10, 1), QDate(start + 1, 7, 31)};
}

QString joinReasons(const QList<int>& ticked, const QString& other, const QString& leading)
{
    QStringList parts;
    // A typed part ending in its own "." would read "., " inside the list.
    auto add = [&parts](QString part) {
        part = part.trimmed();
        while (part.endsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char(',')))
            part = part.chopped(1).trimmed();
        if (!part.isEmpty())
            parts << part;
    };
    add(leading);
    const QStringList& reasons = DecisionTexts::refusalReasons();
    // Reasons come out in the list's order, not the order they were ticked. A number ticked twice,
    // or outside the list, adds nothing more, and the last position stands for `other`. Example:
    // leading "A." with position 2 ticked gives "A, " followed by the second reason and ".".
    for (int i = 1; i <= reasons.size(); ++i) {
        if (!ticked.contains(i))
            continue;
        add(i == reasons.size() ? other : reasons[i - 1]);
    }
    if (parts.isEmpty())
        return {};
    return parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

bool printsAmount(const DecisionInput& in)
{
    using namespace DecisionTexts;
    return in.kind == Przyznanie || in.kind == Wygasniecie || in.kind == OksUchylajace
        || ((in.kind == Uchylenie || in.kind == Zmiana) && in.appealDate.has_value());
}

std::optional<CheckedDecision> check(const DecisionInput& input, const QDate& today, QString& refusal)
{
    using namespace DecisionTexts;
    CheckedDecision c;
    c.input = input;
    DecisionInput& in = c.input;
    if (in.kind < 0 || in.kind >= KindCount) {
        refusal = QStringLiteral("Nieznany rodzaj decyzji.");
        return std::nullopt;
    }
    if (in.aid < 0 || in.aid >= AidCount) {
        refusal = QStringLiteral("Wybierz rodzaj pomocy.");
        return std::nullopt;
    }
    // Defaults go into the copy, so the returned input carries the date and period the document
    // prints. The period comes from the decision date only when both ends are blank; a single
    // blank end is refused below.
    if (!in.date.isValid())
        in.date = today;
    if (!in.from.isValid() && !in.to.isValid()) {
        const auto year = academicYear(in.date);
        in.from = year.first;
        in.to = year.second;
    }
    if (!in.from.isValid() || !in.to.isValid()) {
        refusal = QStringLiteral("Podaj obie daty okresu (od i do).");
        return std::nullopt;
    }
    if (in.from > in.to) {
        refusal = QStringLiteral("Data początkowa okresu jest późniejsza niż końcowa.");
        return std::nullopt;
    }
    if (in.kind == Wezwanie) {
        if (summonsItems(in.documents, in.other).isEmpty()) {
            refusal = QStringLiteral("Wybierz brakujące dokumenty.");
            return std::nullopt;
        }
        // A summons stops here: its amount, earlier decision and reasons are never looked at.
        return c;
    }
    const QString typed = in.amountText.trimmed();
    if (!typed.isEmpty()) {
        QString plain = typed;
        // A trailing "zł" is dropped before parsing. A typed amount is checked even for kinds that
        // do not print it, while a blank one is refused only where printsAmount holds.
        if (plain.endsWith(QStringLiteral("zł")))
            plain.chop(2);
        c.amount = Money::parse(plain);
        if (!c.amount || c.amount->isNegative()) {
            refusal = QStringLiteral("Nieprawidłowa kwota: %1").arg(typed);
            return std::nullopt;
        }
    } else if (printsAmount(in)) {
        refusal = QStringLiteral("Podaj kwotę.");
        return std::nullopt;
    }
    // This range relies on the kinds' numeric order from Wygasniecie to OksUtrzymujaca. A blank
    // number stores 0; a number that is not an integer, or is negative, is refused.
    if (in.kind >= Wygasniecie && in.kind <= OksUtrzymujaca) {
        const QString number = in.earlierNumber.trimmed();
        bool ok = true;
        c.earlierNumber = number.isEmpty() ? 0 : number.toInt(&ok);
        if (!ok || c.earlierNumber < 0) {
            refusal = QStringLiteral("Numer decyzji pierwotnej musi być liczbą całkowitą: %1").arg(number);
            return std::nullopt;
        }
        if (!in.earlierDate.isValid()) {
            refusal = QStringLiteral("Podaj datę decyzji pierwotnej.");
            return std::nullopt;
        }
        if (in.kind == Wygasniecie && !in.premiseDate.isValid()) {
            refusal = QStringLiteral("Podaj datę przesłanki.");
            return std::nullopt;
        }
    }
    if (in.kind == Odmowa) {
        c.reasonsText = joinReasons(in.reasons, in.other);
        if (c.reasonsText.isEmpty()) {
            refusal = QStringLiteral("Wybierz powód odmowy.");
            return std::nullopt;
        }
    } else if (in.kind == OksUtrzymujaca) {
        QList<int> listed = in.reasons;
        // The upholding appeal uses `other` as its leading reason, so the "inne" position is
        // dropped, and an empty result is accepted without a refusal.
        listed.removeAll(refusalReasons().size()); // the appeal's list has no "inne"
        c.reasonsText = joinReasons(listed, {}, in.other);
    }
    return c;
}

QString newFileName(const QString& album)
{
    QString digits;
    // Only ASCII letters, digits and "-" survive from the album, so "AB/12 3" becomes "AB123" and
    // the result looks like eight random digits followed by "_AB123".
    for (int i = 0; i < 8; ++i)
        digits += QChar(u'0' + int(QRandomGenerator::system()->bounded(10)));
    QString safe;
    for (const QChar ch : album)
        if ((ch.isLetterOrNumber() && ch.unicode() < 128) || ch == QLatin1Char('-'))
            safe += ch;
    return digits + QLatin1Char('_') + safe;
}

QStringList summonsItems(const QList<int>& documents, const QString& other)
{
    auto clean = [](QString text) {
        for (QChar& ch : text)
            if (ch.category() == QChar::Other_Control)
                ch = QLatin1Char(' ');
        return text.trimmed();
    };
    QStringList items;
    const QStringList& list = DecisionTexts::summonsDocuments();
    for (int i = 1; i <= list.size(); ++i)
        if (documents.contains(i))
            items << clean(list[i - 1]);
    // Control characters become blanks before trimming; only the free text is dropped when it ends
    // up empty.
    if (const QString o = clean(other); !o.isEmpty())
        items << o;
    return items;
}

QString amountText(const Money& amount)
{
    const QString plain = amount.toDecimalString(2);
    QString whole = plain.section(QLatin1Char('.'), 0, 0);
    const QString cents = plain.section(QLatin1Char('.'), 1, 1);
    // A space goes in every three digits, counting from the right. Example: "1234567.50" becomes
    // "1234 567", then "1 234 567", and prints as "1 234 567,50".
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(' '));
    return whole + QLatin1Char(',') + cents;
}

}
