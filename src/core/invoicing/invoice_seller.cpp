/*
 * Reads the seller's block and the issuer settings from the program settings, trimming each value,
 * and turns the configured logo into a full path.
 */
#include "core/invoicing/invoice_seller.h"

#include "core/data/settings.h"
#include "core/util/program_folder.h"

#include <QDir>

InvoiceSeller InvoiceSeller::fromSettings()
{
    auto v = [](const char* key) { return Settings::text(QStringLiteral("sprzedawca/") + QLatin1String(key)).trimmed(); };
    InvoiceSeller s;
    s.nazwa = v("nazwa");
    s.adres = v("adres");
    s.nip = v("nip");
    s.telefon = v("telefon");
    s.www = v("www");
    s.miasto = v("miasto");
    s.regon = v("regon");
    s.rejestr = v("rejestr");
    s.kontakt = v("kontakt");
    s.bank = v("bank");
    s.swift = v("swift");
    s.logo = v("logo");
    s.domyslnyWystawca = Settings::text(QStringLiteral("faktury/wystawca")).trimmed();
    // The list is split on commas with empty parts dropped, and each login is trimmed, so "admin,
    // kasa" gives "admin" and "kasa".
    for (const QString& login : Settings::text(QStringLiteral("faktury/konta_wbudowane")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        s.kontaWbudowane << login.trimmed();
    return s;
}

QString InvoiceSeller::logoPath() const
{
    if (logo.isEmpty())
        return {};
    // A relative logo name is prefixed with the program folder, while an absolute one is used as
    // it is.
    return QDir::isAbsolutePath(logo) ? logo : programFolder() + logo;
}
