#!/usr/bin/env bash
# The issued-document lists, the accounting export and the structured
# invoices as a user runs them from the tool.
source "$(dirname "$0")/fixture.bash"

run init > /dev/null || fail init
cat > "$home/solvarenta.ini" <<'INI'
[sprzedawca]
nazwa=Wyższa Szkoła Przykładowa
adres=ul. Źródlana 5, 31-100 Kraków
nip=676-00-00-003
miasto=Kraków
INI
printf '<?xml version="1.0" encoding="Windows-1250"?>\r\n<RAKS_R3>\r\n<EXPORT ID="1" WERSJA="2">\r\n<METADANE>\r\n</METADANE>\r\n' > "$home/xml1.dat"
sql "insert into studenci (ID, Imie, Nazwisko, NumerAlbumu, AdresZameldowania, KodZameldowania, MiastoZameldowania, status, lcid)
    values (1, 'Łucja', 'Żółkiewska', '4471', 'ul. Długa 1', '30-001', 'Kraków', 0, 1045);
  insert into platnicy (idplatnika, nazwa, adres, kod, miasto, nip) values (5, 'Kowalski & Syn \"Nauka\"', 'Rynek 2', '00-950', 'Warszawa', '526-000-12-46');
  insert into wplaty (IDW, IDStudenta, ZaCo, Data, Kwota, Sposob, DataZaplaty, DataWystawieniaFaktury, lcid, idplatnika) values
    (10, 1, 'Czesne', '2026-11-30 00:00:00', 15000000, 'Przelew', '2026-11-30 00:00:00', '2026-11-30 15:20:00', 1045, 5),
    (11, 1, 'Kurs', '2026-11-10 00:00:00', 2000000, 'Przelew', '2026-11-10 00:00:00', null, 1031, 0);
  insert into faktury (IDWplaty, Tytulem, Numer, status, data, KtoWys) values
    (10, 'Czesne', 12, '', '2026-11-30 15:20:00', 'Jan Kasjer'), (11, 'Kurs', 13, '', '2026-11-10 00:00:00', 'Jan Kasjer');
  insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, lcid, TytulFaktura) values
    (1, 10000000, 'Czesne listopad', '2026-11-15 00:00:00', 1, 10, 1045, 'Czesne za listopad 2026'),
    (1, 5000000, 'Opłata', '2026-11-15 00:00:00', 1, 10, 1045, null),
    (1, 2000000, 'Kurs', '2026-11-15 00:00:00', 1, 11, 1031, null);
  insert into FakturaPro (idfp, idstudenta, numer, numerFull, Wartosc, Data, Zaplacona, lcid) values
    (1, 1, 1, '1/PRO/2026', 1000000, '2026-11-02 00:00:00', 1, 1045), (2, 1, 2, '2/PRO/2026', 2000000, '2026-11-03 00:00:00', 0, 1045);" || fail fixture

# The list: the last day of the month is in, sums per currency on the last line.
list=$(run invoice list --from 2026-11-01 --to 2026-11-30) || fail "invoice list"
[ "$(echo "$list" | wc -l)" = 3 ] || fail "two documents and the sums: $list"
echo "$list" | head -1 | grep -q "^12/4471/P/2026" || fail "latest first: $list"
echo "$list" | tail -1 | grep -q "Suma: 1500.00 PLN; 200.00 EUR" || fail "sums per currency: $list"
[ "$(run --json invoice list --from 2026-11-01 --to 2026-11-30 --number 13 | head -1 | grep -c '"numer":"13/4471/P/2026"')" = 1 ] || fail "number prefix"
run invoice list --from 2026-11-30 --to 2026-11-01 > /dev/null 2> "$home/err"; [ $? = 1 ] || fail "reversed period refused"
grep -q "Data początkowa okresu" "$home/err" || fail "reversed period message"
run invoice xlsx --from 2026-11-01 --to 2026-11-30 --out "$home/Lista" > /dev/null || fail "xlsx"
[ -s "$home/lista.xlsx" ] || fail "workbook written under the lower-cased name"
run invoice report --from 2026-11-01 --to 2026-11-30 --pdf "$home/raport.pdf" > /dev/null || fail "report"
pdftotext "$home/raport.pdf" - | grep -q "Raport wystawionych faktur" || fail "report title"
pdftotext "$home/raport.pdf" - | grep -q "Kowalski & Syn" || fail "report party line"

# Pro-forma: unpaid by default, as the ticked "Ukryj opłacone".
[ "$(run proforma list --from 2026-11-01 --to 2026-11-30 | head -n -1)" = "$(run proforma list --from 2026-11-01 --to 2026-11-30 --unpaid | head -n -1)" ] || fail "unpaid default"
run proforma list --from 2026-11-01 --to 2026-11-30 | head -1 | grep -q "^2/PRO/2026" || fail "unpaid shown"
[ "$(run proforma list --from 2026-11-01 --to 2026-11-30 --all | wc -l)" = 3 ] || fail "all"

# The accounting export: the euro payment left out with its reason, no file on refusal.
out=$(run export accounting --from 2026-11-01 --to 2026-11-30 --out "$home/listopad") || fail "export: $out"
echo "$out" | grep -q "Wyeksportowano: 1 wpłat, suma 1500.00" || fail "exported count: $out"
echo "$out" | grep -q "Pominięto wpłatę 11 (album 4471): wpłata w walucie innej niż złoty (EUR)" || fail "left out: $out"
xmllint --noout "$home/listopad.xml" || fail "xmllint"
grep -aq 'NAZWA_PELNA_ODBIORCY="Kowalski &amp; Syn '"'"'Nauka'"'"'"' "$home/listopad.xml" || fail "escaped payer"
[ "$(run articles list | wc -l)" = 2 ] || fail "articles added"
run --json export accounting --from 2026-11-01 --to 2026-11-30 --dry-run | grep -q '"artykuly":\[\]' || fail "dry run adds nothing new"
run export accounting --from 2026-11-10 --to 2026-11-10 --out "$home/euro" > /dev/null 2>&1; [ $? = 1 ] || fail "nothing exportable"
[ ! -e "$home/euro.xml" ] || fail "no file when nothing exported"
run export accounting --from 2026-11-01 --to 2026-11-30 --out "$home/brak/katalogu/plik" > /dev/null 2>&1; [ $? = 1 ] || fail "unwritable target"
rm "$home/xml1.dat"
run export accounting --from 2026-11-01 --to 2026-11-30 --out "$home/bez" 2>&1 | grep -q "Brak pliku szablonu" || fail "missing template"

# FA(3): the złoty invoice validates; the euro one is refused by name.
run invoice fa3 10 --out "$home/fa3.xml" --validate > /dev/null || fail "fa3"
grep -q "<NIP>5260001246</NIP>" "$home/fa3.xml" || fail "payer NIP digits"
run invoice fa3 10 11 --out "$home/fa3/" --validate > /dev/null 2> "$home/err"; [ $? = 1 ] || fail "fa3 refusal exit code"
grep -q "Wpłata 11: wpłata nie jest w złotych" "$home/err" || fail "fa3 names the refused payment: $(cat "$home/err")"
ls "$home/fa3/"*.xml > /dev/null || fail "the valid one written"
echo ok
