#!/usr/bin/env bash
# Four processes at once on one server database: two recalculate disjoint
# halves of the students, two add and change payers. Every write must be
# there, and the figures must be those of one process doing it all.
. "$(dirname "$0")/server_lib.sh"

db=$(new_database wspolbieznie)
mkdir -p "$work/home"
today=2026-12-14
run() { "$cli" --home "$work/home" --udl "$work/wspolbieznie.udl" --today $today "$@"; }
run demo --students 1500 --seed 7 >/dev/null

# One process alone, on a copy made before anyone writes.
single=$(new_database jeden)
"${psql[@]}" -c "drop database $single" -c "create database $single template $db"
"$cli" --home "$work/home" --udl "$work/jeden.udl" --today $today recalc --all >/dev/null
figures="select ID, Saldo, odsetki from studenci where status=0 order by ID"
"${psql[@]}" -d "$single" -Atc "$figures" > "$work/single.txt"

mapfile -t ids < <("${psql[@]}" -d "$db" -Atc "select ID from studenci where status=0 order by ID")
even=() odd=()
for i in "${!ids[@]}"; do
  if (( i % 2 )); then odd+=("${ids[$i]}"); else even+=("${ids[$i]}"); fi
done
payers_before=$("${psql[@]}" -d "$db" -Atc "select count(*) from platnicy")

edit_payers() {
  local who=$1
  for n in $(seq 1 20); do
    id=$(run payers add "Płatnik $who-$n" --miasto "Łódź")
    run payers change "$id" --nip "$who-$n"
  done
}
# Each recalculation runs again and again while the payers are edited.
recalc_repeatedly() { for _ in 1 2 3 4 5; do run recalc --student "$@" >/dev/null || return 1; done; }
recalc_repeatedly "${even[@]}" & p1=$!
recalc_repeatedly "${odd[@]}" & p2=$!
edit_payers A & p3=$!
edit_payers B & p4=$!
for p in $p1 $p2 $p3 $p4; do wait "$p" || fail "process $p failed"; done

"${psql[@]}" -d "$db" -Atc "$figures" > "$work/four.txt"
diff "$work/single.txt" "$work/four.txt" >/dev/null || fail "the figures differ from one process's"
[ "$(wc -l < "$work/four.txt")" -eq "${#ids[@]}" ] || fail "students missing"
[ "$("${psql[@]}" -d "$db" -Atc "select count(*) from studenci where status=0 and DataSalda is null")" -eq 0 ] ||
  fail "a student was not recalculated"
added=$("${psql[@]}" -d "$db" -Atc "select count(*) from platnicy where nazwa like 'Płatnik %' and nip = substring(nazwa from 9)")
[ "$added" -eq 40 ] || fail "expected 40 payers added and changed, found $added"
[ "$("${psql[@]}" -d "$db" -Atc "select count(*) from platnicy")" -eq $((payers_before + 40)) ] || fail "payer count"
[ "$("${psql[@]}" -d "$db" -Atc "select count(*) from errorLog")" -eq 0 ] || fail "errors were logged"
echo "1 passed, 0 failed"
