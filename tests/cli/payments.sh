#!/usr/bin/env bash
# payment, number and month as a user runs them: numbers, refusals, exit codes.
source "$(dirname "$0")/fixture.bash"
refused() { # expected exit code, expected message, command...
  local code=$1 message=$2; shift 2
  local err; err=$(run "$@" 2>&1 >/dev/null); local rc=$?
  [ "$rc" = "$code" ] || fail "$* exited $rc, expected $code ($err)"
  echo "$err" | grep -qF -- "$message" || fail "$* said: $err"
}
run init > /dev/null || fail init
sql() { /usr/bin/python3 -c '
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.create_collation("PL", lambda a, b: (a.lower() > b.lower()) - (a.lower() < b.lower()))
rows = c.execute(sys.argv[2]).fetchall() if sys.argv[2].lstrip().startswith("select") else c.executescript(sys.argv[2])
if isinstance(rows, list):
    print("\n".join("|".join("" if v is None else str(v) for v in r) for r in rows))
c.commit()' "$db" "$1"; }
sql "insert into studenci (ID, Nazwisko, NumerAlbumu, status, lcid) values (1, 'Nowak', '4471', 0, 1045), (2, 'Zając', '17', 0, 1045);
  update studenci set rozliczone=1 where ID=2;
  insert into obciazenia (IDObciazenia, IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, lcid) values
    (1, 1, 1000000, 'Czesne 1', '2026-10-15 00:00:00', 0, 0, 1045), (2, 1, 2500000, 'Czesne 2', '2026-11-15 00:00:00', 0, 0, 1045),
    (3, 1, 500000, 'Opłata', '2026-12-01 00:00:00', 0, 0, 1045), (4, 2, 100000, 'Czesne', '2026-12-01 00:00:00', 0, 0, 1045),
    (5, 1, 100000, 'Czesne EUR', '2026-12-01 00:00:00', 0, 0, 1031),
    (6, 1, 100000, 'Czesne 3', '2026-12-01 00:00:00', 0, 0, 1045);" || fail fixture

[ "$(run number next --kind F --date 2026-12-14)" = 1 ] || fail "an empty series proposes 1"
out=$(run payment add --student 1 --charge 1 2 --date 2026-12-14) || fail "payment add"
idw=${out%% *}
[ "${out#* }" = "1/4471/P/2026" ] || fail "payment add said: $out"
json=$(run --json payment add --student 1 --charge 3 --date 2026-12-31 --kind nota --number 1)
echo "$json" | grep -q '"number":"1/N/4471/P/2026"' || fail "payment add --json: $json"
[ "$(run number next --kind F --date 2026-12-14)" = 2 ] || fail "next invoice number"
refused 1 "Dokument o tym numerze już istnieje" number check --kind F --date 2026-12-14 --number 1
refused 1 "Dokument ma za duży numer" number check --kind F --date 2026-12-14 --number 3
run number check --kind F --date 2026-12-14 --number 2 > /dev/null || fail "2 is the next invoice number"
for bad in abc -1 " 12" 12a 2147483648; do
  refused 2 "Nieprawidłowy numer dokumentu" number check --kind F --date 2026-12-14 --number "$bad"
done

# Refusals: each a Polish message, exit 1 (2 for malformed input), nothing written.
before=$(sql "select count(*) from wplaty")
refused 1 "Konto rozliczone" payment add --student 2 --charge 4 --date 2026-12-14
refused 1 "jest już opłacone" payment add --student 1 --charge 1 --date 2026-12-14
refused 1 "nie istnieje" payment add --student 1 --charge 99 --date 2026-12-14
refused 1 "różnych walutach" payment add --student 1 --charge 6 5 --date 2026-12-14
refused 1 "Nie wybrano żadnego obciążenia" payment add --student 1 --date 2026-12-14
refused 1 "nie mniejszą niż 0" payment add --student 1 --charge 5 --date 2026-12-14 --term -5
refused 2 "Nieprawidłowy numer dokumentu" payment add --student 1 --charge 5 --date 2026-12-14 --number 12a
refused 2 "Nieprawidłowa data" payment add --student 1 --charge 5 --date 2026-13-01
run month close 2026-12 > /dev/null || fail "month close"
refused 1 "Nie możesz dodać wpłaty do zamkniętego miesiąca!" payment add --student 1 --charge 5 --date 2026-12-01
[ "$(sql "select count(*) from wplaty")" = "$before" ] || fail "a refused payment wrote a row"
run month open 2026-12 > /dev/null || fail "month open"

run number audit --kind F --year 2026 > /dev/null || fail "audit of a clean series"
run payment delete "$idw" > /dev/null || fail "payment delete"
[ "$(sql "select count(*) from obciazenia where IDW=0 and Zaplacone=0 and IDObciazenia in (1,2)")" = 2 ] || fail "delete releases the charges"
refused 1 "Nie ma wpłaty" payment delete "$idw"
run number audit --kind F --year 2026 > /dev/null || fail "an empty series is consistent"
sql "insert into wplaty (IDW, IDStudenta, DataZaplaty, Data, Kwota) values (100, 1, '2026-12-02 00:00:00', '2026-12-02 00:00:00', 0), (101, 1, '2026-12-03 00:00:00', '2026-12-03 00:00:00', 0);
  insert into faktury (IDWplaty, Numer, status) values (100, 4, null), (101, 4, '');"
out=$(run number audit --kind F --year 2026 2>&1) && fail "a repeated number must fail the audit"
echo "$out" | grep -q "4 (2)" || fail "audit output: $out"
run number renumber --kind F --from 2026-01-01 > /dev/null || fail renumber
run number audit --kind F --year 2026 > /dev/null || fail "renumbered series must be consistent"
run month list 2026 | grep -q "Grudzień" || fail "month list"

# Changing a payment and the set of charges it settles.
out=$(run payment add --student 1 --charge 6 --date 2026-12-14) || fail "payment add for a change"
idw=${out%% *}
refused 1 "Dokument o tym numerze już istnieje" payment change "$idw" --number 1
run payment change "$idw" --title "Czesne grudzień" --term 14 > /dev/null || fail "payment change"
[ "$(sql "select ZaCo || '|' || termin from wplaty where IDW=$idw")" = "Czesne grudzień|14" ] || fail "the change was not stored"
run payment charges "$idw" | grep -q "Czesne 3" || fail "payment charges"
run payment release "$idw" --charge 6 > /dev/null || fail "payment release"
refused 1 "nie zgadza się" payment charges "$idw"
run payment assign "$idw" --charge 6 > /dev/null || fail "payment assign"
run payment charges "$idw" > /dev/null || fail "the charges add up again"
refused 1 "Nie ma płatnika" payment payer "$idw" --payer 77

# A compensation belongs to the scholarship settlement: neither changed nor deleted here.
sql "update wplaty set Sposob='Kompensata' where IDW=$idw"
title=$(sql "select ZaCo from wplaty where IDW=$idw")
refused 1 "Kompensata" payment change "$idw" --title "Inny tytuł"
refused 1 "Kompensata" payment delete "$idw"
[ "$(sql "select ZaCo from wplaty where IDW=$idw")" = "$title" ] || fail "a compensation was changed"
echo ok
