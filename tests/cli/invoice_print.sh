#!/usr/bin/env bash
# invoice print and words as a user runs them: the PDF's text read back
# through pdftotext, and pictures of the pages for whoever wants to look
# (INVOICE_PNG=DIR keeps them).
source "$(dirname "$0")/fixture.bash"

[ "$(run words 1250.50)" = "jeden tysiąc dwieście pięćdziesiąt złotych 50/100" ] || fail "words pl"
[ "$(run words 1250,50 --lang en)" = "one thousand, two hundred fifty 50/100" ] || fail "words en"
[ "$(run words 12 --lcid 1031)" = "dwanaście EUR 00/100" ] || fail "words EUR"
run words abc > /dev/null 2>&1; [ $? = 2 ] || fail "words of no amount is a usage error"

run init > /dev/null || fail init
db="$home/solvarenta.db"
cat > "$home/solvarenta.ini" <<'INI'
[sprzedawca]
nazwa=Wyższa Szkoła Przykładowa
adres=ul. Źródlana 5, 31-100 Kraków
nip=676-00-00-000
telefon=12 000 00 00
www=www.przyklad.edu.pl
miasto=Kraków
regon=350000000
rejestr=Wpis do rejestru uczelni niepublicznych pod numerem 999
kontakt=tel. 12 000 00 01, kwestura@przyklad.edu.pl
bank=Bank Przykładowy S.A.
swift=SWIFT: BPKOPLPW
[faktury]
wystawca=Biuro Kwestury
INI
sql_file "$db" "insert into studenci (ID, Imie, Nazwisko, NumerAlbumu, AdresZameldowania, KodZameldowania, MiastoZameldowania, konto, status, lcid)
    values (1, 'Łucja', 'Żółkiewska', '4471', 'ul. Długa 1', '30-001', 'Kraków', '61 1090 1014 0000 0712 1981 2874', 0, 1045);
  insert into platnicy (idplatnika, nazwa, adres, kod, miasto, nip) values (5, 'Przedsiębiorstwo Ęą sp. z o.o.', 'Rynek 2', '00-950', 'Warszawa', '521-000-00-00');
  insert into obciazenia (IDObciazenia, IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, lcid) values
    (1, 1, 12000000, 'Czesne (rata 1)', '2024-05-01 00:00:00', 0, 0, 1045), (2, 1, 5000, 'Odsetki', '2024-05-01 00:00:00', 0, 0, 1045),
    (3, 1, 15000000, 'Tuition', '2024-05-01 00:00:00', 0, 0, 1033);" || fail fixture

invoice=$(run payment add --student 1 --charge 1 --date 2024-05-04 --term 14) || fail "payment add"
note=$(run payment add --student 1 --charge 2 --date 2024-05-04 --kind nota --method Kompensata) || fail "note add"
dollars=$(run payment add --student 1 --charge 3 --date 2024-05-04) || fail "dollar payment add"
sql_file "$db" "update wplaty set idplatnika=5, tytulPlatnik=2 where IDW=${note%% *}" || fail "payer"

out="$home/pdf"
run invoice print "${invoice%% *}" "${note%% *}" "${dollars%% *}" --pdf "$out/" > "$home/list" || fail "invoice print"
[ "$(wc -l < "$home/list")" = 3 ] || fail "three invoices listed: $(cat "$home/list")"
# The currency's non-breaking spaces read as plain ones.
text() { pdftotext -layout "$out/$1.pdf" - | sed 's/\xc2\xa0/ /g' | tr -s ' '; }
has() { echo "$1" | grep -qF -- "$2" || fail "$3 lacks: $2"; }

t=$(text 1_4471_P_2024)
for s in "Faktura numer: 1/4471/P/2024" "Invoice" "Data i miejsce wystawienia:" "Kraków, 14 grudnia 2026 r." \
         "Przelew - 14 dni (28 grudnia 2026 r.)" "Sprzedawca (Vendor)" "Wyższa Szkoła Przykładowa" "NIP: 676-00-00-000" \
         "Nabywca (Purchaser)" "Łucja Żółkiewska" "30-001 Kraków" "Nazwa towaru / usługi" "Name of product / service" \
         "Czesne (rata 1)" "zw." "1200,00 zł" "ul. Źródlana 5, 31-100 Kraków" "tel. 12 000 00 01, kwestura@przyklad.edu.pl" "W tym (In it)" "Razem (Total)" "Do zapłaty:" \
         "jeden tysiąc dwieście złotych 00/100" "one thousand, two hundred 00/100" "IBAN: PL 61 1090 1014 0000 0712 1981 2874" \
         "0,00 zł/1200,00 zł" "Przepis art. 43 ust. 1 pkt 26" "Biuro Kwestury" "REGON: 350000000" "Wpis do rejestru"; do
  has "$t" "$s" invoice
done
echo "$t" | grep -q "SWIFT" && fail "a złoty invoice names no SWIFT"

t=$(text 1_N_4471_P_2024)
for s in "Faktura numer: 1/N/4471/P/2024" "Nabywca (Buyer)" "Przedsiębiorstwo Ęą sp. z o.o." "NIP 521-000-00-00" \
         "Zapłacono gotówką 4 maja 2024 r." "0,50 zł/0,00 zł" "złotych 50/100" "zero 50/100"; do
  has "$t" "$s" note
done

t=$(text 2_4471_P_2024)
for s in "Faktura numer: 2/4471/P/2024" "Bank Przykładowy S.A." "SWIFT: BPKOPLPW" "jeden tysiąc pięćset USD 00/100" "one thousand, five hundred 00/100" \
         "Zapłacono przelewem 4 maja 2024 r."; do
  has "$t" "$s" "dollar invoice"
done

# A reprint keeps the first issue date; a duplicate says when it was made.
run --today 2027-01-20 invoice print "${invoice%% *}" --pdf "$home/again.pdf" --duplicate > /dev/null || fail "duplicate"
t=$(pdftotext -layout "$home/again.pdf" - | sed 's/\xc2\xa0/ /g' | tr -s ' ')
has "$t" "Duplikat faktury numer: 1/4471/P/2024 z dnia 20 stycznia 2027 r." duplicate
has "$t" "Kraków, 14 grudnia 2026 r." duplicate

# Every page's font is embedded.
pdffonts "$out/1_4471_P_2024.pdf" | awk 'NR > 2 && $(NF-4) != "yes" { bad = 1 } END { exit bad }' || fail "a font is not embedded"

# One file for several payments; a refusal names the payment and exits 1.
run invoice print "${invoice%% *}" "${note%% *}" --pdf "$home/both.pdf" > /dev/null || fail "one file"
[ "$(pdfinfo "$home/both.pdf" | awk '/^Pages:/ { print $2 }')" = 2 ] || fail "two pages in one file"
err=$(run invoice print 999 --pdf "$home/none.pdf" 2>&1 >/dev/null); rc=$?
[ $rc = 1 ] && echo "$err" | grep -qF "Nie ma wpłaty o numerze 999" || fail "unknown payment: $rc $err"
run invoice print x --pdf "$home/x.pdf" > /dev/null 2>&1; [ $? = 2 ] || fail "a malformed payment key is a usage error"

if [ -n "${INVOICE_PNG:-}" ]; then
  mkdir -p "$INVOICE_PNG"
  for f in "$out"/*.pdf; do pdftoppm -r 60 -png "$f" "$INVOICE_PNG/$(basename "$f" .pdf)"; done
fi
exit 0
