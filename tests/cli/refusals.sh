#!/usr/bin/env bash
# What the tool refuses, and that a refusal changes no byte: impossible dates,
# missing databases, damaged holiday files, unbounded samples; and that two
# programs marking holidays at once both keep their marks.
source "$(dirname "$0")/fixture.bash"

# --today outside a sane window never reaches the data.
run init > /dev/null || fail init
for day in 0001-01-01 1989-12-31 2101-01-01 9999-12-31; do
  "$cli" --home "$home" --today $day recalc --all > /dev/null 2> "$home/err"; code=$?
  [ $code -ne 0 ] || fail "--today $day accepted"
  grep -q "poza dopuszczalnym zakresem" "$home/err" || fail "--today $day: no clear message"
done

# Only init and demo create a database; a mistyped or empty file is refused and left as it was.
for cmd in info "recalc --all" check; do
  run --db "$home/literowka.db" $cmd > /dev/null 2> "$home/err" && fail "$cmd created a database"
  grep -q "nie istnieje" "$home/err" || fail "$cmd: no clear message for a missing file"
done
[ -e "$home/literowka.db" ] && fail "a refused path was created"
: > "$home/pusty.db"
run --db "$home/pusty.db" info > /dev/null 2> "$home/err" && fail "an empty file was taken as a database"
grep -q "jest pusty" "$home/err" || fail "no clear message for an empty file"
[ -s "$home/pusty.db" ] && fail "the empty file was written"
run --db "$home/pusty.db" init > /dev/null || fail "init must turn an empty file into a database"
run --db "$home/pusty.db" check > /dev/null || fail "check on a sound database"
echo "nie baza" > "$home/tekst.db"
run --db "$home/tekst.db" init > /dev/null 2> "$home/err" && fail "a text file became a database"
grep -q "nie jest bazą danych" "$home/err" || fail "no clear message for a foreign file"
[ "$(cat "$home/tekst.db")" = "nie baza" ] || fail "a foreign file was changed"

# Holiday files: UTF-16 as an editor saves "Unicode" is read; damaged ones are reported and not overwritten.
printf '\xff\xfe' > "$home/h16"; printf '2026-05-04\n2026-11-02\n' | iconv -f UTF-8 -t UTF-16LE >> "$home/h16"
mkdir -p "$home/swieta"; cp "$home/h16" "$home/swieta/2026.swieto"
run holidays 2026 > "$home/days" 2> "$home/err" || fail "a UTF-16 calendar must be read"
[ "$(cat "$home/days")" = "$(printf '2026-05-04\n2026-11-02')" ] || fail "UTF-16 calendar read wrongly"
printf '2027-01-01\n2027-13-40\n2027-12-24\n' > "$home/swieta/2027.swieto"
cp "$home/swieta/2027.swieto" "$home/damaged"
run holidays 2027 > "$home/days" 2> "$home/err" && fail "a damaged calendar listed as if whole"
grep -q "wiersz 2 pominięty" "$home/err" || fail "the skipped line is not named"
run holidays 2027 --mark 2027-12-31 > /dev/null 2> "$home/err" && fail "a damaged calendar was overwritten"
grep -q -- "--force" "$home/err" || fail "the refusal does not say how to force it"
cmp -s "$home/damaged" "$home/swieta/2027.swieto" || fail "the refused calendar changed"
run holidays 2027 --mark 2027-12-31 --force > "$home/days" 2> /dev/null || fail "--force"
cmp -s "$home/damaged" "$home/swieta/2027.swieto.bak" || fail "the damaged calendar was not kept as .bak"
grep -qx 2027-12-24 "$home/days" && grep -qx 2027-12-31 "$home/days" || fail "forced write lost days"
mkdir -p "$home/swieta/2028.swieto"
run holidays 2028 --mark 2028-01-03 > /dev/null 2>&1 && fail "a folder in place of a calendar was accepted"

# Three programs marking at once: every mark stays.
for round in 1 2 3 4 5 6; do
  rm -f "$home/swieta/2029.swieto"
  run holidays 2029 --mark 2029-03-0$round > /dev/null &
  run holidays 2029 --mark 2029-04-0$round > /dev/null &
  run holidays 2029 --mark 2029-05-0$round > /dev/null &
  wait
  for m in 03 04 05; do
    grep -qx "2029-$m-0$round" "$home/swieta/2029.swieto" || fail "round $round: the mark of 2029-$m-0$round was lost"
  done
done

# demo: bounded, all or nothing.
run --db "$home/d.db" demo --students 2147483647 > /dev/null 2> "$home/err" && fail "an absurd sample accepted"
grep -q "zakresie" "$home/err" || fail "no clear message for demo bounds"
run --db "$home/d.db" demo --students 1 --years 2000000000 > /dev/null 2>&1 && fail "an absurd number of years accepted"
"$cli" --home "$home" --db "$home/d.db" demo --students 3000 > /dev/null 2>&1 &
pid=$!
for _ in $(seq 1 100); do [ -s "$home/d.db-wal" ] && break; sleep 0.05; done
sleep 0.3
kill -9 $pid 2>/dev/null; wait $pid 2>/dev/null
[ "$(run --json --db "$home/d.db" info | grep -o '"studenci":[0-9]*')" = '"studenci":0' ] || fail "a killed demo left students behind"
run --db "$home/d.db" demo --students 20 > /dev/null || fail "demo after a killed one"

# Values no command may store: each exits 1 with its Polish reason and changes nothing.
source "$(dirname "$0")/sqlite_query.bash"
db="$home/d.db"
read -r idw student <<< "$(sql_file "$db" "select w.IDW, w.IDStudenta from wplaty w join faktury f on f.IDWplaty=w.IDW
  join studenci s on s.ID=w.IDStudenta where coalesce(s.rozliczone,0)=0 and coalesce(w.Sposob,'')<>'Kompensata'
  and (select count(*) from obciazenia o where o.IDW=w.IDW)>0
  and (select count(*) from obciazenia o where o.IDStudenta=w.IDStudenta and coalesce(o.Zaplacone,0)=0)>0 order by w.IDW limit 1" | tr '|' ' ')"
charge=$(sql_file "$db" "select IDObciazenia from obciazenia where IDStudenta=$student and coalesce(Zaplacone,0)=0 order by 1 limit 1")
[ -n "$idw" ] && [ -n "$charge" ] || fail "the demo has no payment with charges and an unpaid charge beside it"
party=$(run --db "$db" payers add "Zakład Pracy") || fail "payers add"
run --db "$db" student set "$student" --payer "$party" || fail "student set --payer"
long=$(head -c 10000 /dev/zero | tr '\0' x)
state() {
  for q in "select IDW, Kwota, idtranszy from wplaty" "select Numer from faktury" "select IDObciazenia, lcid from obciazenia" \
           "select ID, status, idplatnika from studenci" "select * from platnicy"; do sql_file "$db" "$q order by 1"; done
}
before=$(state)
while IFS='|' read -r args message; do
  eval "run --db \"\$db\" $args" > /dev/null 2> "$home/err"; code=$?
  [ $code -eq 1 ] || fail "$args: exit $code ($(cat "$home/err"))"
  grep -qF "$message" "$home/err" || fail "$args: expected \"$message\", got \"$(cat "$home/err")\""
done <<'EOF'
payment change $idw --amount 0|Kwota wpłaty musi być większa od zera.
payment change $idw --amount 0.001|Kwota wpłaty może mieć najwyżej dwa miejsca po przecinku.
payment change $idw --amount 1|nie jest równa sumie obciążeń
payment change $idw --number 0|Numer dokumentu musi być większy od 0
payment change $idw --tranche 2147483648|Nie ma transzy o numerze 2147483648.
payment add --student $student --charge $charge --date 2026-12-14 --number 0|Numer dokumentu musi być większy od 0
number renumber --kind F --from 2026-01-01 --first 0|Numer dokumentu musi być większy od 0
number check --kind F --date 2026-12-14 --number 0|Numer dokumentu musi być większy od 0
charge add --student $student --title Opłata --amount 10 --due 2026-12-20 --lcid -1|Nieznany kod waluty -1
charge add --student $student --title Opłata --amount 10 --due 2026-12-20 --lcid 0|Nieznany kod waluty 0
charge add --student $student --title Opłata --amount 10 --due 2026-12-20 --lcid 3|Nieznany kod waluty 3
student mass run --status 0 --all --to -1|Nieznany status studenta: -1
payers add ""|Podaj nazwę płatnika.
payers add "$long"|Nazwa płatnika może mieć najwyżej 250 znaków
payers change $party --adres "$long"|Adres może mieć najwyżej 150 znaków
student set $student --payer 999999|Nie ma płatnika o numerze 999999.
payers remove $party|poleceniem solvarenta-cli student set ID --payer 0
EOF
[ "$(state)" = "$before" ] || fail "a refused command changed the ledger"
# The audit names a number 0 as a fault; a payer no one names any more can go.
sql_file "$db" "update faktury set Numer=0 where IDWplaty=$idw"
year=$(sql_file "$db" "select substr(DataZaplaty,1,4) from wplaty where IDW=$idw")
run --db "$db" number audit --kind F --year "$year" > "$home/out" 2>/dev/null && fail "an audit with number 0 passed"
grep -q "Numery mniejsze od 1: 0" "$home/out" || fail "the audit does not name number 0"
run --db "$db" student set "$student" --payer 0 && run --db "$db" payers remove "$party" || fail "a payer no one names was kept"
exit 0
