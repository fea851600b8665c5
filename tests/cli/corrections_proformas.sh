#!/usr/bin/env bash
# correction and proforma as a user runs them, the printed documents read
# back through pdftotext.
source "$(dirname "$0")/fixture.bash"

run init > /dev/null || fail init
db="$home/solvarenta.db"
cat > "$home/solvarenta.ini" <<'INI'
[sprzedawca]
nazwa=Wyższa Szkoła Przykładowa
miasto=Kraków
INI
sql_file "$db" "insert into studenci (ID, Imie, Nazwisko, NumerAlbumu, AdresZameldowania, KodZameldowania, MiastoZameldowania, konto, status, lcid)
    values (1, 'Łucja', 'Żółkiewska', '4471', 'ul. Długa 1', '30-001', 'Kraków', '61 1090 1014 0000 0712 1981 2874', 0, 1045);
  insert into obciazenia (IDObciazenia, IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, lcid) values
    (1, 1, 10000000, 'Czesne (rata 1)', '2026-10-01 00:00:00', 0, 0, 1031), (2, 1, 10000000, 'Czesne (rata 2)', '2026-11-01 00:00:00', 0, 0, 1031);" \
  || fail fixture
text() { pdftotext -layout "$1" - | sed 's/\xc2\xa0/ /g' | tr -s ' '; }
has() { echo "$1" | grep -qF -- "$2" || fail "$3 lacks: $2"; }

idw=$(run payment add --student 1 --charge 1 2 --date 2026-12-01) || fail "payment add"
idw=${idw%% *}

# Bad amounts and a reason over the column's width are refused, nothing written.
for bad in abc "" -1 12,345; do
  run correction add "$idw" --reason Zwrot --reprice "2=$bad" > /dev/null 2>&1 && fail "amount '$bad' taken"
done
run correction add "$idw" --reason "$(printf 'x%.0s' $(seq 251))" > /dev/null 2> "$home/err" && fail "long reason taken"
grep -q "najwyżej 250 znaków" "$home/err" || fail "long reason message: $(cat "$home/err")"
[ "$(sql_file "$db" "select count(*) from faktury where status='K'")" = 0 ] || fail "a refusal wrote a correction"

made=$(run correction add "$idw" --reason "Rezygnacja" --withdraw 1 --reprice "2=1 200,00" --json) || fail "correction add"
echo "$made" | grep -q '"numerPelny":"1/K/4471/P/2026"' || fail "full number: $made"
echo "$made" | grep -q '"kwotaKor":"-800.0000"' || fail "total: $made"
[ "$(run correction show "$idw" | tail -1 | sed 's/\xc2\xa0/ /g')" = "Do zwrotu: -800,00 €" ] || fail "show: $(run correction show "$idw")"

run invoice print "$idw" --correction --pdf "$home/k.pdf" > /dev/null || fail "correction print"
t=$(text "$home/k.pdf")
for s in "Faktura korygująca numer: 1/K/4471/P/2026" "do faktury numer 1/4471/P/2026 z dnia 14 grudnia 2026 r." \
         "Podstawa korekty: Rezygnacja" "Przed korektą" "Po korekcie" "Różnica" "-1.000,00 €" "200,00 €" "Do zwrotu:" \
         "osiemset EUR 00/100" "eight hundred 00/100" "0,00 €/-800,00 €" "61 1090 1014 0000 0712 1981 2874"; do
  has "$t" "$s" correction
done
echo "$t" | grep -E "Przed korektą|Po korekcie|Różnica|Do zwrotu|W tym" | grep -q "zł" && fail "a euro correction prints złoty"
run invoice print "$idw" --duplicate --correction --pdf "$home/d.pdf" > /dev/null 2>&1 && fail "a duplicate of a correction"

# Into the previous year: the number is checked there.
run correction date "$idw" 2025-12-30 > /dev/null || fail "correction date"
run correction show "$idw" | head -1 | grep -q "1/K/4471/P/2025" || fail "moved: $(run correction show "$idw" | head -1)"
run correction delete "$idw" || fail "correction delete"
run correction delete "$idw" 2> /dev/null && fail "deleted twice"

# Pro-formas: numbered in their year, printed, turned into a payment once.
pf=$(run proforma add --student 1 --line "Czesne|1|1 000,00" --line "Wpisowe|2|250" --lcid 1031 --json) || fail "proforma add"
echo "$pf" | grep -q '"numerFull":"1/4471/P/2026"' || fail "pro-forma number: $pf"
idfp=$(echo "$pf" | sed 's/.*"idfp":\([0-9]*\).*/\1/')
run proforma add --student 1 --line "Czesne|1|abc" > /dev/null 2>&1 && fail "a bad line taken"
run proforma print "$idfp" --pdf "$home/pf.pdf" > /dev/null || fail "proforma print"
t=$(text "$home/pf.pdf")
for s in "Faktura proforma numer: 1/4471/P/2026" "Nabywca (Buyer)" "Łucja Żółkiewska" "Przelew - 7 dni (21 grudnia 2026 r.)" \
         "Wpisowe" "250,00 €" "500,00 €" "1.500,00 €" "jeden tysiąc pięćset EUR 00/100" "0,00 €/1.500,00 €"; do
  has "$t" "$s" proforma
done
run proforma issue "$idfp" --dry-run > /dev/null || fail "dry run"
[ "$(sql_file "$db" "select count(*) from wplaty")" = 1 ] || fail "a dry run wrote a payment"
issued=$(run proforma issue "$idfp" --json) || fail "proforma issue"
echo "$issued" | grep -q '"lcid":1031' || fail "issued in euro: $issued"
run proforma issue "$idfp" > /dev/null 2> "$home/err" && fail "issued twice"
grep -q "jest już zapłacona" "$home/err" || fail "second issue message: $(cat "$home/err")"
[ "$(run proforma list --student 1 | cut -f6)" = "Tak" ] || fail "listed paid"
exit 0
