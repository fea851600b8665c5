#include "core/data/currency.h"

namespace {
struct LcidLocale {
    int lcid;
    QLocale::Language language;
    QLocale::Territory territory;
};

// The codes the shared `lcid` table offers, and their close neighbours.
const LcidLocale known[] = {
    {1045, QLocale::Polish, QLocale::Poland},
    {1031, QLocale::German, QLocale::Germany},
    {1033, QLocale::English, QLocale::UnitedStates},
    {2057, QLocale::English, QLocale::UnitedKingdom},
    {1036, QLocale::French, QLocale::France},
    {1040, QLocale::Italian, QLocale::Italy},
    {3082, QLocale::Spanish, QLocale::Spain},
    {1043, QLocale::Dutch, QLocale::Netherlands},
    {3079, QLocale::German, QLocale::Austria},
    {2055, QLocale::German, QLocale::Switzerland},
    {1029, QLocale::Czech, QLocale::CzechRepublic},
    {1051, QLocale::Slovak, QLocale::Slovakia},
    {1038, QLocale::Hungarian, QLocale::Hungary},
    {1058, QLocale::Ukrainian, QLocale::Ukraine},
    {1049, QLocale::Russian, QLocale::Russia},
    {1063, QLocale::Lithuanian, QLocale::Lithuania},
    {1062, QLocale::Latvian, QLocale::Latvia},
    {1061, QLocale::Estonian, QLocale::Estonia},
    {1053, QLocale::Swedish, QLocale::Sweden},
    {1030, QLocale::Danish, QLocale::Denmark},
    {1044, QLocale::NorwegianBokmal, QLocale::Norway},
    {1035, QLocale::Finnish, QLocale::Finland},
    {1048, QLocale::Romanian, QLocale::Romania},
    {1026, QLocale::Bulgarian, QLocale::Bulgaria},
    {1032, QLocale::Greek, QLocale::Greece},
    {1059, QLocale::Belarusian, QLocale::Belarus},
};
}

int normaliseLcid(const QVariant& code)
{
    if (code.isNull() || !code.isValid())
        return 1045;
    bool ok = false;
    const int value = code.toString().trimmed().toInt(&ok);
    return ok && value >= 100 ? value : 1045;
}

QLocale localeFromLcid(int lcid)
{
    if (lcid < 100)
        lcid = 1045;
    for (const LcidLocale& l : known)
        if (l.lcid == lcid)
            return QLocale(l.language, l.territory);
    return QLocale(QLocale::Polish, QLocale::Poland);
}

QString CurrFormatFromLCID(int lcid, const Money& amount)
{
    const QLocale locale = localeFromLcid(lcid);
    const int decimals = 2;
    // The rounded amount has at most two decimals, which a double holds to the
    // printed digit for any amount a ledger can carry.
    const Money shown = amount.round2();
    const double value = double(shown.abs().units()) / double(Money::Scale);
    const QString text = locale.toCurrencyString(value, locale.currencySymbol(), decimals);
    // A debt reads "-125,00 zł" as the office's workstations show it, not the
    // accountants' "(125,00 zł)" some locales prefer.
    return shown.isNegative() ? locale.negativeSign() + text : text;
}
