/*
 * Converts plan names between their stored and shown forms by swapping a branch code letter for
 * the branch name.
 */
#include "core/dictionaries/plan_names.h"

QString shownPlanName(const QString& stored, const QList<Branch>& branches)
{
    QString name = stored.trimmed();
    for (const Branch& b : branches) {
        // A branch without a letter would turn every "-" into its name.
        if (b.litera.trimmed().isEmpty())
            continue;
        QString rest = name;
        if (rest.contains(QLatin1Char('|')))
            rest = rest.mid(2);
        // Skips the nine characters of the years: "E|2025/2026W-Studia..." leaves "W-Studia...",
        // which starts with the code "W-".
        rest = rest.mid(9);
        const QString code = b.litera.trimmed().toUpper() + QLatin1Char('-');
        if (rest.startsWith(code)) {
            // This replaces every "W-" in the name, not only the one that was found.
            name.replace(code, b.miasto + QLatin1Char('-'));
            break;
        }
    }
    return name;
}

QString storedPlanName(const QString& shown, const QList<Branch>& branches)
{
    QString name = shown;
    for (const Branch& b : branches) {
        if (b.miasto.isEmpty() || b.litera.trimmed().isEmpty() || !name.contains(b.miasto))
            continue;
        name.replace(b.miasto, b.litera.trimmed().toUpper());
        break;
    }
    return name.trimmed();
}
