/*
 * Builds the fixed-shape text lines of the accounting export file, one list element per line.
 * articleGroup turns one Article into the five lines of its ARTYKULY entry, and closingBlock
 * returns the fifteen lines of the five trailing sections. Both build each row with XmlLine
 * attribute chains, so the attributes come out in call order. The article row refers to VAT rate
 * 6, which the closing block declares, and the payment method row names the method that
 * METODY_PLAT defines. Changing one side of either pair means changing the other.
 */
#include "core/documents/accounting_export_sections.h"

#include "core/data/settings.h"
#include "core/documents/xml_line.h"

// Returns five lines: the joined WIERSZ opening, <DODATKOWE>, the extra row, </DODATKOWE> and
// </WIERSZ>. The article's opening stays unclosed until the last of these, so the group must be
// emitted whole and in this order.
QStringList articleGroup(const Article& a)
{
    QStringList out;
    XmlLine art(QStringLiteral("WIERSZ"));
    // The row id is the article key plus 100: ida 7 gives ID "107".
    art.attr(QStringLiteral("ID"), QString::number(a.ida + 100));
    // X only carries attribute text; its tag is cut off below, so the name X never reaches the
    // file.
    XmlLine rest(QStringLiteral("X"));
    // NAZWA and INDEKS are the only values taken from the article. ID_STAWKI_VAT and
    // TYP_STAWKI_VAT are 6 to match the single STAWKI_VAT row that closingBlock writes.
    rest.attr(QStringLiteral("NAZWA"), a.opis)
        .attr(QStringLiteral("MECHANIZM_PODZIELONEJ_PLATNOSCI"), QStringLiteral("0"))
        .attr(QStringLiteral("ANALITYKA_FK"), QStringLiteral("00031"))
        .attr(QStringLiteral("ID_OPAKOWANIA"), {})
        .attr(QStringLiteral("NAZWA_JEDNOSTKI_MIARY"), QStringLiteral("Sztuka"))
        .attr(QStringLiteral("SKROT_JEDNOSTKI_MIARY"), QStringLiteral("szt."))
        .attr(QStringLiteral("ID_JEDNOSTKI_MIARY"), QStringLiteral("1"))
        .attr(QStringLiteral("TYP_STAWKI_VAT"), QStringLiteral("6"))
        .attr(QStringLiteral("STAWKA_VAT"), QStringLiteral("0"))
        .attr(QStringLiteral("ID_STAWKI_VAT"), QStringLiteral("6"))
        .attr(QStringLiteral("OZNACZENIE_GTU_VAT"), {})
        .attr(QStringLiteral("GTIN"), {})
        .attr(QStringLiteral("NEW_ID"), {})
        .attr(QStringLiteral("SZTUK_W_OPAKOWANIU"), QStringLiteral("0"))
        .attr(QStringLiteral("PODZIELNOSC"), QStringLiteral("True"))
        .attr(QStringLiteral("PKWIU"), {})
        .attr(QStringLiteral("INDEKS2"), {})
        .attr(QStringLiteral("INDEKS"), a.indeks)
        .attr(QStringLiteral("LICENCJA"), QStringLiteral("False"))
        .attr(QStringLiteral("RODZAJ"), QStringLiteral("Usługa"))
        .attr(QStringLiteral("ID_GRUPY"), QStringLiteral("0"));
    // The article's key stands apart from its other attributes by two blanks.
    QString opening = art.open();
    // chop(1) drops the last character of the article's opening and mid(3) drops the first three
    // of X's, so the two attribute runs join into one element. If XmlLine's opening format
    // changes, these counts must change with it.
    opening.chop(1);
    out << opening + QStringLiteral("  ") + rest.open().mid(3) << QStringLiteral("<DODATKOWE>");
    // Every value of the extra row is fixed; none depends on the article.
    XmlLine extra(QStringLiteral("WIERSZ"));
    extra.attr(QStringLiteral("UWAGI"), {})
        .attr(QStringLiteral("PROWIZJA_AKWIZYTORA"), QStringLiteral("0"))
        .attr(QStringLiteral("WAGA_BRUTTO"), QStringLiteral("0"))
        .attr(QStringLiteral("WAGA_NETTO"), QStringLiteral("0"))
        .attr(QStringLiteral("FUNDUSZ_PROMOCJI"), {})
        .attr(QStringLiteral("MIN_ILOSC_PR"), QStringLiteral("0"))
        .attr(QStringLiteral("MIN_ILOSC_ZO"), QStringLiteral("0"))
        .attr(QStringLiteral("MIN_ILOSC_ZD"), QStringLiteral("0"))
        .attr(QStringLiteral("MIN_ILOSC_PSP"), QStringLiteral("0"))
        .attr(QStringLiteral("MASKA_KODU_KRESKOWEGO"), {})
        .attr(QStringLiteral("KOD_KRESKOWY"), {})
        .attr(QStringLiteral("PCN"), {})
        .attr(QStringLiteral("INTRASTAT"), QStringLiteral("True"))
        .attr(QStringLiteral("BEZ_MASY"), QStringLiteral("False"))
        .attr(QStringLiteral("PRZELICZNIK_CN"), QStringLiteral("0"))
        .attr(QStringLiteral("NAZWA_JEDNOSTKI_MIARY_CN"), {})
        .attr(QStringLiteral("SKROT_JEDNOSTKI_MIARY_CN"), {})
        .attr(QStringLiteral("JM_CN"), {})
        .attr(QStringLiteral("KOD_CN"), {})
        .attr(QStringLiteral("NAZWA_SKROCONA_PRODUCENTA"), {})
        .attr(QStringLiteral("NIP_PRODUCENTA"), {})
        .attr(QStringLiteral("ID_PRODUCENTA"), {})
        .attr(QStringLiteral("NAZWA_SKROCONA_DOSTAWCY"), {})
        .attr(QStringLiteral("NIP_DOSTAWCY"), {})
        .attr(QStringLiteral("ID_DOSTAWCY"), QStringLiteral("0"))
        .attr(QStringLiteral("STAN_MAKSYMALNY"), QStringLiteral("0"))
        .attr(QStringLiteral("STAN_MINIMALNY"), QStringLiteral("0"))
        .attr(QStringLiteral("DNI_PRZYDATNOSCI"), QStringLiteral("0"))
        .attr(QStringLiteral("OSTRZEGAJ_O_SPRZ_PONIZEJ_CENY_ZAKUPU"), QStringLiteral("True"))
        .attr(QStringLiteral("NAZWA_DOMYSLNEGO_RABATU"), {})
        .attr(QStringLiteral("ID_DOMYSLNEGO_RABATU"), {});
    out << extra.empty() << QStringLiteral("</DODATKOWE>") << QStringLiteral("</WIERSZ>");
    return out;
}

// Returns fifteen lines, three per section (opening tag, one row, closing tag), in the order the
// calls below make them.
QStringList closingBlock()
{
    QStringList out;
    // The lambda appends to `out` by reference, so the order of sections in the result is the
    // order of the calls.
    const auto section = [&](const QString& name, const XmlLine& line) {
        out << QLatin1Char('<') + name + QLatin1Char('>') << line.empty() << QStringLiteral("</") + name + QLatin1Char('>');
    };
    section(QStringLiteral("GRUPY_KONTAKTOW"), XmlLine(QStringLiteral("WIERSZ"))
                                                   .attr(QStringLiteral("ID"), QStringLiteral("8"))
                                                   .attr(QStringLiteral("ID_NADRZEDNEJ"), QStringLiteral("0"))
                                                   .attr(QStringLiteral("NAZWA"), QStringLiteral("Pracownicy"))
                                                   .attr(QStringLiteral("ANALITYKA_FK_PRACOWNIKA"), QStringLiteral("234"))
                                                   .attr(QStringLiteral("ANALITYKA_FK_ODBIORCY"), {})
                                                   .attr(QStringLiteral("ANALITYKA_FK_DOSTAWCY"), {}));
    // KOD_WALUTY is fixed at PLN, so this row is written the same whatever currencies the payments
    // had.
    section(QStringLiteral("RODZAJE_CEN_SPRZEDAZY"), XmlLine(QStringLiteral("WIERSZ"))
                                                         .attr(QStringLiteral("ID"), QStringLiteral("2"))
                                                         .attr(QStringLiteral("NAZWA"), QStringLiteral("Cena A"))
                                                         .attr(QStringLiteral("OD_CENY"), QStringLiteral("2"))
                                                         .attr(QStringLiteral("KOD_WALUTY"), QStringLiteral("PLN"))
                                                         .attr(QStringLiteral("NAZWA_WALUTY"), QStringLiteral("pol"))
                                                         .attr(QStringLiteral("MNOZNIK"), QStringLiteral("1"))
                                                         .attr(QStringLiteral("DODAJ_DO_CENNIKA"), QStringLiteral("True"))
                                                         .attr(QStringLiteral("TYP"), QStringLiteral("0"))
                                                         .attr(QStringLiteral("ZAOKRAGLANIE_PRECYZJA"), QStringLiteral("6"))
                                                         .attr(QStringLiteral("NARZUT"), QStringLiteral("0"))
                                                         .attr(QStringLiteral("OPIS"), {}));
    // This is the only rate row in the file, and articleGroup's ID_STAWKI_VAT refers to its ID.
    section(QStringLiteral("STAWKI_VAT"), XmlLine(QStringLiteral("WIERSZ"))
                                              .attr(QStringLiteral("ID"), QStringLiteral("6"))
                                              .attr(QStringLiteral("WARTOSC_PROCENTOWA"), QStringLiteral("0"))
                                              .attr(QStringLiteral("CZY_POKAZYWAC_W_DEKLARACJI_VAT"), QStringLiteral("True"))
                                              .attr(QStringLiteral("POZYCJA_DEKLARACJI_VAT"), QStringLiteral("19"))
                                              .attr(QStringLiteral("NAZWA_WYSWIETLANA"), QStringLiteral("Zw."))
                                              .attr(QStringLiteral("OPIS_STAWKI"), QStringLiteral("Stawka zwolniona"))
                                              .attr(QStringLiteral("TYP_STAWKI_VAT"), QStringLiteral("6")));
    // The settings are read on every call, so a changed method name or account number shows in the
    // next file built. The name is read with "Przelew" passed as its default; the account is read
    // with no default.
    section(QStringLiteral("SPOSOBY_PLATNOSCI"),
            XmlLine(QStringLiteral("WIERSZ"))
                .attr(QStringLiteral("ID"), QStringLiteral("212"))
                .attr(QStringLiteral("NAZWA"), Settings::text(QStringLiteral("eksport/sposobPlatnosci"), QStringLiteral("Przelew")))
                .attr(QStringLiteral("TERMIN"), QStringLiteral("0"))
                .attr(QStringLiteral("RODZAJ_ROZLICZENIA"), QStringLiteral("G"))
                .attr(QStringLiteral("ID_METODY_PLATNOSCI"), QStringLiteral("1"))
                .attr(QStringLiteral("NAZWA_METODY_PLATNOSCI"), QStringLiteral("Karta płatnicza"))
                .attr(QStringLiteral("NUMER_RACHUNKU"), Settings::text(QStringLiteral("eksport/rachunek")))
                .attr(QStringLiteral("DOMYSLNY"), QStringLiteral("False"))
                .attr(QStringLiteral("WIDOCZNY_DLA_PLATNOSCI"), QStringLiteral("True"))
                .attr(QStringLiteral("WIDOCZNY_DLA_PLATNOSCI_SP"), QStringLiteral("True"))
                .attr(QStringLiteral("TWORZ_ROZRACHUNKI"), QStringLiteral("True")));
    // Its ID and NAZWA equal ID_METODY_PLATNOSCI and NAZWA_METODY_PLATNOSCI of the payment method
    // row above, so the two rows must be edited together.
    section(QStringLiteral("METODY_PLAT"),
            XmlLine(QStringLiteral("WIERSZ")).attr(QStringLiteral("ID"), QStringLiteral("1")).attr(QStringLiteral("NAZWA"), QStringLiteral("Karta płatnicza")));
    return out;
}
