#pragma once

#include <QString>
#include <QStringList>

// The university as the seller on its documents, from the [sprzedawca]
// section of solvarenta.ini; and who signs documents that a built-in
// account prints ([faktury]).
struct InvoiceSeller {
    QString nazwa;
    QString adres;
    QString nip;
    QString telefon;
    QString www;
    QString miasto;   // the place of issue
    QString regon;
    QString rejestr;  // the entry in the register of non-public universities
    QString kontakt;  // telephone and e-mail line of the page footer
    QString bank;     // the bank's name, printed on US-dollar documents
    QString swift;
    QString logo;     // picture file, relative to the program folder or absolute

    QString domyslnyWystawca;    // printed instead of a built-in account's name
    QStringList kontaWbudowane;  // logins of the built-in accounts

    static InvoiceSeller fromSettings();
    // The logo's full path, empty when none is configured.
    QString logoPath() const;
};
