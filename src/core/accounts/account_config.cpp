/*
 * Loads the [konta] account settings through Settings and checks each value against a fixed
 * pattern only when it is asked for. fromSettings stores the text as read, the accessors return an
 * empty string for anything malformed, and problems lists the malformed values that are not empty.
 * Prefixes lose their whitespace on reading, while the other values are only trimmed, so their
 * spacing must match the patterns exactly.
 */
#include "core/accounts/account_config.h"

#include "core/accounts/account_numbers.h"
#include "core/data/settings.h"

#include <QRegularExpression>

namespace {
// Removes whitespace only: "1020 1097 0000" becomes "102010970000". Any other characters stay, so
// isTwelveDigits rejects them later.
QString digitsOnly(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

bool isTwelveDigits(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{12}$"));
    return re.match(text).hasMatch();
}

// 'CCkk' and five groups of four digits: a 24-character foreign IBAN.
bool isForeignAccount(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z]{2}[0-9]{2}( [0-9]{4}){5}$"));
    return re.match(text).hasMatch();
}

bool isDomesticGrouped(const QString& text)
{
    // Two check digits and six groups of four, 26 digits in all, which must also pass
    // SprawdzRachunek.
    static const QRegularExpression re(QStringLiteral("^[0-9]{2}( [0-9]{4}){6}$"));
    return re.match(text).hasMatch() && SprawdzRachunek(text);
}

bool isBankGroup(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{4} [0-9]{4}$"));
    return re.match(text).hasMatch();
}

// Passed as the default to Settings::text for each konta/nazwaK caption. The array size ties the
// table to kindCount.
const char* const defaultCaptions[AccountConfig::kindCount] = {
    "Studia dyplomowe",           "Studia podyplomowe",        "Wpłaty w Euro",
    "Filia zagraniczna A (EUR)",  "Filia zagraniczna B (EUR)", "Wspólne konto EUR",
    "Filia zagraniczna (USD)",
};
}

AccountConfig AccountConfig::fromSettings()
{
    AccountConfig c;
    for (int k = 0; k < 3; ++k)
        c.prefix[k] = digitsOnly(Settings::text(QStringLiteral("konta/prefiks%1").arg(k)));
    c.accountA = Settings::text(QStringLiteral("konta/kontoA")).trimmed();
    c.accountB = Settings::text(QStringLiteral("konta/kontoB")).trimmed();
    c.accountC = Settings::text(QStringLiteral("konta/kontoC")).trimmed();
    c.accountD = Settings::text(QStringLiteral("konta/kontoD")).trimmed();
    c.retiredGroup = Settings::text(QStringLiteral("konta/grupa_wycofana")).trimmed();
    c.branchA = Settings::text(QStringLiteral("konta/filiaA")).trimmed();
    c.branchB = Settings::text(QStringLiteral("konta/filiaB")).trimmed();
    c.branchD = Settings::text(QStringLiteral("konta/filiaD")).trimmed();
    for (int k = 0; k < kindCount; ++k)
        c.caption[k] = Settings::text(QStringLiteral("konta/nazwa%1").arg(k), QString::fromUtf8(defaultCaptions[k]));
    return c;
}

QString AccountConfig::prefixOf(int kind) const
{
    // The range test comes first, so prefix is never indexed outside 0 to 2.
    if (kind < 0 || kind > 2 || !isTwelveDigits(prefix[kind]))
        return {};
    return prefix[kind];
}

QString AccountConfig::fixedAccount(int kind) const
{
    switch (kind) {
    case 3:
        return isForeignAccount(accountA) ? accountA : QString();
    case 4:
        return isForeignAccount(accountB) ? accountB : QString();
    case 5:
        return isForeignAccount(accountC) ? accountC : QString();
    case 6:
        return isDomesticGrouped(accountD) ? accountD : QString();
    default:
        return {};
    }
}

QString AccountConfig::withoutCountry(const QString& account)
{
    // Drops the first two characters only when both are letters. "CC12 3456 ..." becomes "12 3456
    // ...", while a domestic number starting with digits is returned unchanged.
    if (account.size() > 2 && account.at(0).isLetter() && account.at(1).isLetter())
        return account.mid(2);
    return account;
}

QString AccountConfig::retiredGroupIfValid() const
{
    return isBankGroup(retiredGroup) ? retiredGroup : QString();
}

QStringList AccountConfig::captions() const
{
    QStringList list;
    for (int k = 0; k < kindCount; ++k)
        list << caption[k];
    return list;
}

QStringList AccountConfig::problems() const
{
    QStringList out;
    for (int k = 0; k < 3; ++k)
        if (!prefix[k].isEmpty() && !isTwelveDigits(prefix[k]))
            out << QStringLiteral("konta/prefiks%1: oczekiwano 12 cyfr").arg(k);
    // The entries refer to members of this object and are used only within this call.
    const struct {
        const char* key;
        const QString& value;
        bool (*valid)(const QString&);
    } fixed[] = {{"kontoA", accountA, isForeignAccount}, {"kontoB", accountB, isForeignAccount},
                 {"kontoC", accountC, isForeignAccount}, {"kontoD", accountD, isDomesticGrouped},
                 {"grupa_wycofana", retiredGroup, isBankGroup}};
    for (const auto& f : fixed)
        if (!f.value.isEmpty() && !f.valid(f.value))
            out << QStringLiteral("konta/%1: nieprawidłowy zapis \"%2\"").arg(QString::fromUtf8(f.key), f.value);
    return out;
}
