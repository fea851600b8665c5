/*
 * Reads the client's switches by testing each known name with hasSwitch, which accepts an argument
 * that is the name after one '-' or '/', in any letter case.
 */
#include "core/shell/startup_switches.h"

bool hasSwitch(const QStringList& arguments, const QString& name)
{
    for (const QString& a : arguments) {
        // A lone "-" is skipped here; "--saldo" passes this test, but its remainder "-saldo" then
        // fails the comparison.
        if (a.size() < 2 || (a[0] != QLatin1Char('-') && a[0] != QLatin1Char('/')))
            continue;
        if (a.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

StartupSwitches parseStartupSwitches(const QStringList& arguments)
{
    StartupSwitches s;
    s.noUpdate = hasSwitch(arguments, QStringLiteral("NoUpdate"));
    s.onlySave = hasSwitch(arguments, QStringLiteral("OnlySave"));
    s.all = hasSwitch(arguments, QStringLiteral("All"));
    s.saldo = hasSwitch(arguments, QStringLiteral("Saldo"));
    s.debug = hasSwitch(arguments, QStringLiteral("Debug"));
    return s;
}
