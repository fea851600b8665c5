#include "core/data/settings.h"
#include "core/demo/demo_data.h"

void fillDemoAccounts()
{
    // A demo installation's collecting accounts: invented prefixes, and the
    // published sample foreign account for the branch in Gdańsk; and an
    // invented seller, so that the demo's invoices print whole. Values an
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
        {"sprzedawca/nazwa", "Uczelnia Przykładowa"},
        {"sprzedawca/adres", "ul. Przykładowa 1, 30-001 Kraków"},
        {"sprzedawca/miasto", "Kraków"},
        {"sprzedawca/nip", "000-000-00-00"},
        {"sprzedawca/telefon", "12 000 00 00"},
    };
    for (const auto& v : values) {
        const QString key = QString::fromLatin1(v.key);
        if (Settings::text(key).isEmpty())
            Settings::setText(key, QString::fromUtf8(v.value));
    }
}
