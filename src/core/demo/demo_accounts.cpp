#include "core/data/settings.h"
#include "core/demo/demo_data.h"

void fillDemoAccounts()
{
    // A demo installation's collecting accounts: invented prefixes, and the
    // published sample foreign account for the branch in Gdańsk. Values an
    // administrator already set are kept.
    const struct {
        const char* key;
        const char* value;
    } values[] = {
        {"konta/prefiks0", "1234 0006 0000"},
        {"konta/prefiks1", "1234 0006 0001"},
        {"konta/prefiks2", "1234 0006 0002"},
        {"konta/kontoA", "CZ65 0800 0000 1920 0014 5399"},
        {"konta/filiaA", "Gdańsk"},
        {"konta/nazwa3", "Gdańsk – konto EUR"},
    };
    for (const auto& v : values) {
        const QString key = QString::fromLatin1(v.key);
        if (Settings::text(key).isEmpty())
            Settings::setText(key, QString::fromUtf8(v.value));
    }
}
