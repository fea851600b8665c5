#pragma once

#include <QStringList>

// The client's command-line switches. A switch is its name after one "-" or
// "/", in any letter case: "/saldo" and "-SALDO" are, "--saldo" and "saldo"
// are not.
struct StartupSwitches {
    bool noUpdate = false;
    bool onlySave = false;
    bool all = false;
    bool saldo = false;
    bool debug = false;
};

// `arguments` without the program name.
StartupSwitches parseStartupSwitches(const QStringList& arguments);
bool hasSwitch(const QStringList& arguments, const QString& name);
