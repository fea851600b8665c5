/*
 * Holds the Polish wording of scholarship decisions as six fixed string lists, each built once
 * inside its accessor and handed out by const reference. Callers pick an entry by position, so the
 * lists act as lookup tables keyed by the Kind enum and by the aid index that AidCount counts in
 * the header. The three aid lists run in parallel: one index gives the nominative name, the
 * genitive form and the paragraphs cited for the same aid. No list is changed after it is built.
 */
#include "core/decisions/decision_texts.h"

namespace DecisionTexts {

// The function-local static is built on the first call, only once even when several threads call
// together, and lives until the program exits, so the returned reference never dangles and no call
// copies the list.
const QStringList& kindNames()
{
    // Each entry's position is its Kind value: "Nie przyznano" sits at Odmowa = 0 and "Wezwanie"
    // at Wezwanie = 7, the eight names KindCount counts; inserting a name anywhere but the end
    // shifts the meaning of every later value.
    static const QStringList list = {QStringLiteral("Nie przyznano"), QStringLiteral("Przyznano"),      QStringLiteral("Wygaśnięcie"),
                                     QStringLiteral("Uchylenie"),     QStringLiteral("Zmiana"),         QStringLiteral("OKS uchylające"),
                                     QStringLiteral("OKS utrzymująca"), QStringLiteral("Wezwanie")};
    return list;
}

const QStringList& aidNames()
{
    // Index 3, "zapomoge", is OneOffAid; the four names match AidCount, and the same index in
    // aidGenitives and aidParagraphs has to describe the same aid.
    static const QStringList list = {QStringLiteral("stypendium socjalne"), QStringLiteral("stypendium specjalne dla osób niepełnosprawnych"),
                                     QStringLiteral("stypendium Rektora dla najlepszych studentów"), QStringLiteral("zapomoge")};
    return list;
}

const QStringList& aidGenitives()
{
    // Same order as aidNames, in the declined form: index 0 "stypendium socjalne" becomes
    // "stypendium socjalnego" here, while index 2 is the same string in both lists.
    static const QStringList list = {QStringLiteral("stypendium socjalnego"), QStringLiteral("stypendium specjalnego dla osób niepełnosprawnych"),
                                     QStringLiteral("stypendium Rektora dla najlepszych studentów"), QStringLiteral("zapomogi")};
    return list;
}

const QStringList& aidParagraphs()
{
    // Paragraph ranges cited for each aid index, e.g. index 0, the social scholarship, cites "§ 10
    // - § 12" and index 3, OneOffAid, cites "§ 17 - § 19"; the list needs one entry per aid, four
    // in all.
    static const QStringList list = {QStringLiteral("§ 10 - § 12"), QStringLiteral("§ 13 - § 14"), QStringLiteral("§ 15- §16"),
                                     QStringLiteral("§ 17 - § 19")};
    return list;
}

const QStringList& refusalReasons()
{
    // New reasons belong before "inne": it has to stay last, at index 13, so that the free-text
    // choice keeps its position while the fixed reasons keep theirs.
    static const QStringList list = {
        QStringLiteral("przekroczenie dochodu"),
        QStringLiteral("nie dostarczenie w terminie brakujących dokumentów"),
        QStringLiteral("złożenie wniosku po terminie"),
        QStringLiteral("nieuzyskanie średniej ocen kwalifikującej do stypendium"),
        QStringLiteral("nie dostarczenie zaświadczenia o średniej ocen z poprzedniego roku akademickiego"),
        QStringLiteral("nie dorstarczenie dokumentacji potwierdzającej osiągniecia naukowe,artystyczne lub sportowe"),
        QStringLiteral("brak przesłanek formalnych do udzielenia świadczenia"),
        QStringLiteral("brak złożenia oświadczenia o niepobieraniu świadczenia pomocy materialnej na innym kierunku lub innej uczelni"),
        QStringLiteral("nie dorstarczenie aktualnego orzeczenia właściwego organu o posiadanym stopniu niepełnosprawności"),
        QStringLiteral("posiadanie tytułu zawodowego magistra, magistra inżyniera lub równoznacznego"),
        QStringLiteral("przekroczenie okresu 6 lat pobierania świadczeń pomocy materialnej"),
        QStringLiteral("posiadanie tytułu licencjata, inżyniera lub równoznacznego, przy ponownie rozpoczętych studiach pierwszego stopnia"),
        QStringLiteral("brak podpisu na wniosku"),
        QStringLiteral("inne"),
    };
    return list;
}

const QStringList& summonsDocuments()
{
    // Thirty-one entries; anything that keeps positions into this list stays valid when a document
    // is added at the end, while inserting or removing one in the middle renumbers every entry
    // after it.
    static const QStringList list = {
        QStringLiteral("Aktualne zaświadczenie z Urzędu Gminy o liczbie hektarów przeliczeniowych, prowadzonego w ostatnim roku podatkowym gospodarstwie rolnym dla członka rodziny, który jest właścicielem gospodarstwa"),
        QStringLiteral("Zaświadczenie z KRUS o wysokości wypłaconego zasiłku chorobowego lub jego braku w roku kalendarzowym poprzedzającym dany rok akademicki dla właścicieli i współwłaścicieli gospodarstwa rolnego"),
        QStringLiteral("Umowę dzierżawy, w przypadku oddania części lub całości znajdującego się w posiadaniu rodziny gospodarstwa rolnego w dzierżawę"),
        QStringLiteral("Umowę zawartą w formie aktu notarialnego, w przypadku wniesienia gospodarstwa rolnego do użytkowania przez rolniczą spółdzielnię produkcyjną"),
        QStringLiteral("Wyrok sądu o rozwodzie między rodzicami studenta lub studentem i jego współmałżonkiem"),
        QStringLiteral("Wyrok sądu o wysokości przyznanych alimentów dla danej osoby z rodziny studenta"),
        QStringLiteral("Zaświadczenia właściwego organu gminy lub nakaz płatniczy o wielkości gospodarstwa rolnego wyrażonej w hektarach przeliczeniowych ogólnej powierzchni w roku kalendarzowym, z którego ustala się dochód"),
        QStringLiteral("Dokument określający datę utraty dochodu oraz miesięczna wysokość utraconego dochodu przez studenta lub członka rodziny studenta (zaświadczenie z Urzędu Pracy; kserokopie (oryginały do wglądu) "),
        QStringLiteral("Świadectw pracy lub umów zleceń, umów o dzieło "),
        QStringLiteral("Kserokopie (oryginały do wglądu) świadectw pracy lub umów zleceń, umów o dzieło "),
        QStringLiteral("Decyzję o wyrejestrowaniu z pozarolniczej działalności gospodarczej"),
        QStringLiteral("Odpowiednie dokumenty dot. utraty zasiłku przedemerytalnego lub świadczenia przedemerytalnego, nauczycielskiego świadczenia kompensacyjnego, zasiłku chorobowego, świadczenia rehabilitacyjnego lub zasiłku macierzyńskiego"),
        QStringLiteral("Ksero (oryginał do wglądu) aktu zgonu rodzica zobowiązanego do świadczeń alimentacyjnych)"),
        QStringLiteral("Dokument lub oświadczenie określające wysokość uzyskanego dochodu z pierwszego pełnego miesiąca zatrudnienia przez studenta lub członka rodziny studenta (Zaświadczenie dot. wysokości dochodu za drugi przepracowany miesiąc oraz umowa)"),
        QStringLiteral("Kopia aktu zgonu małżonka lub rodzica studenta, w przypadku osoby samotnie wychowującej dziecko"),
        QStringLiteral("Odpis zupełny aktu urodzenia dziecka, w przypadku gdy ojciec jest nieznany"),
        QStringLiteral("Zaświadczenie o wysokości dochodów członka rodziny studenta w przypadku, jeśli osiągał on dochody poza granicami Rzeczypospolitej Polskiej w roku kalendarzowym, z którego ustala się dochód"),
        QStringLiteral("Oświadczenie o odległości zamieszkania od uczelni w przypadku ubiegania się stypendium socjalne w zwiększonej wysokości (Oświadczenie 3 do załącznika nr 1)"),
        QStringLiteral("Aktualne orzeczenie o stopniu niepełnosprawności"),
        QStringLiteral("Zaświadczenie o wysokości średniej ocen z poprzedniej uczelni za rok akademicki 2022/2023"),
        QStringLiteral("Zaświadczenie od komornika o bezskuteczności wyegzekwowania alimentów lub o częściowej egzekucji"),
        QStringLiteral("Brak informacji nt. wcześniejszego przebiegu kształcenia na poziomie wyższym"),
        QStringLiteral("Brak informacji nt. liczby rozpoczętych semestrów w trakcie edukacji na poziomie wyższym "),
        QStringLiteral("Brak zaznaczenia informacji nt. skierowania na studia przez organ państwowy i/lub służb państwowych"),
        QStringLiteral("Brak zaznaczenia informacji nt. przebywania na urlopie od zajęć"),
        QStringLiteral("Brak dokumentów poświadczających wykazane osiągniecia naukowe/sportowe/artystyczne"),
        QStringLiteral("Zaświadczenie ze szkoły dziecka o pobieraniu nauki w bieżącym roku szkolnym"),
        QStringLiteral("Zaświadczenie z Urzędu Skarbowego dot. dochodu osiąganego w 2022 roku i wysokości odprowadzonych składek na ubezpieczenie społeczne (dla każdego pełnoletniego członka rodziny)"),
        QStringLiteral("Zaświadczenie z ZUS lub KRUS dot. wysokości składek zdrowotnych odprowadzonych w 2022 roku (dla każdego pełnoletniego członka rodziny)"),
        QStringLiteral("Wyrok sądu o wysokości przyznanych alimentów dla danej osoby z rodziny studenta"),
        QStringLiteral("Odpis skrócony aktu urodzenia dziecka"),
    };
    return list;
}

}
