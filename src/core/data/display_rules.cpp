/*
 * Builds the grid rules that turn a stored value, with its row at hand, into shown text; amounts
 * and dates are read through the Dialect so each engine's stored form shows alike.
 */
#include "core/data/display_rules.h"

#include "core/data/currency.h"
#include "core/data/dialect.h"
#include "core/util/polish_dates.h"

SharedDataset::DisplayRule currencyRule(const Dialect& dialect, const QString& lcidColumn)
{
    // The rule keeps a reference to dialect, which must outlive it; lcidColumn is copied.
    return [&dialect, lcidColumn](const QSqlRecord& row, const QVariant& stored) -> QVariant {
        const std::optional<Money> amount = dialect.moneyFromDb(stored);
        if (!amount)
            return QString();
        return CurrFormatFromLCID(normaliseLcid(row.value(lcidColumn)), *amount);
    };
}

SharedDataset::DisplayRule yesNoRule(const QString& yes, const QString& no)
{
    return [yes, no](const QSqlRecord&, const QVariant& stored) -> QVariant {
        return Dialect::flagFromDb(stored) ? yes : no;
    };
}

SharedDataset::DisplayRule monthNameRule()
{
    return [](const QSqlRecord&, const QVariant& stored) -> QVariant {
        bool ok = false;
        const int month = stored.toInt(&ok);
        // Anything but a whole number from 1 to 12, such as 13 or text, is shown as stored.
        return ok && month >= 1 && month <= 12 ? QVariant(monthNameNominative(month)) : stored;
    };
}

SharedDataset::DisplayRule longDateRule(const Dialect& dialect)
{
    return [&dialect](const QSqlRecord&, const QVariant& stored) -> QVariant {
        const QDate day = dialect.dateFromDb(stored);
        return day.isValid() ? QVariant(DateInWords(day)) : QVariant(QString());
    };
}
