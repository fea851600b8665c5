#pragma once

// The usage of `report`, which the tool prints for --help and the printing
// sibling, which runs the command, prints on a usage error.
inline const char* const reportUsage =
    "Użycie: report financial --from D --to D [--kind F|K|N|NK|U] [--method Przelew|Gotówka|Kompensata]\n"
    "                [--tranche any|menis|trvm|IDTRANSZY] [--branch ID] [--currency KOD] [--short] [--dates]\n"
    "                [--split none|day|month] [--json | --pdf PLIK | --rtf PLIK]\n"
    "       report analytic [--kind 0..5] [--plan ID] [--json | --pdf PLIK | --rtf PLIK]\n"
    "       report unpaid-by-due [--year R] [--json | --pdf PLIK | --rtf PLIK | --xlsx PLIK]\n"
    "       report due-by --date D [--plan ID [--whole-year-group]] [--json]\n"
    "       report students --without charges|contract-number|signed-contract [--plan ID] [--json | --pdf PLIK | --rtf PLIK]\n"
    "       report library --year R [--json | --pdf PLIK | --rtf PLIK]\n"
    "       report balance --year R [--json | --pdf PLIK | --rtf PLIK | --xlsx PLIK]\n"
    "       report summary [--settled any|yes|no] [--status KLUCZ] [--branch ID] [--due-limit D] [--json | --xlsx PLIK]\n"
    "       report branches --from D --to D [--json | --pdf PLIK | --xlsx PLIK]\n"
    "       report payments --from D --to D [--currency KOD] [--branch ID] [--json | --xlsx PLIK]\n"
    "       report gaps [--json | --pdf PLIK]       braki rat czesnego (status 1, gdy są)\n"
    "       report payment-mismatch [--json]      wpłaty różne od sumy ich obciążeń (status 1, gdy są)\n"
    "Kwoty w --json są dokładnymi liczbami dziesiętnymi, sumy osobno dla każdej waluty (kod lcid).\n"
    "Plik wynikowy nie może istnieć; nazwa pliku .xlsx jest zapisywana małymi literami.\n";
