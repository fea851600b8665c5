#!/usr/bin/env bash
# A posting whose server connection is cut (as a server stop does) says why
# once, in Polish, and lists what it did not post; the stored balances stay
# those of a fresh recalculation; posting again ends as one uninterrupted
# run, also for one student's equal transfers of one day.
. "$(dirname "$0")/server_lib.sh"

today=2026-12-14
db=$(new_database przerwany)
mkdir -p "$work/home"
run() { "$cli" --home "$work/home" --udl "$work/$1.udl" --today $today "${@:2}"; }
run przerwany init > /dev/null
"${psql[@]}" -d "$db" -c "
  insert into studenci (ID, Imie, Nazwisko, NumerAlbumu, status, lcid)
    select i, 'Ewa', 'R' || i, (30000 + i)::text, 0, 1045 from generate_series(1, 150) i;
  insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, lcid)
    select i, 300 + i, 'Czesne', make_timestamp(2026, m, 10, 0, 0, 0), 0, 0, 1045 from generate_series(1, 150) i, generate_series(9, 11) m;"
/usr/bin/python3 - "$work/w.csv" <<'PY'
import sys
rows = ["Data operacji,Data waluty,Opis,Waluta,Kwota"]
for i in range(1, 151):
    for k in range(3):
        rows.append('2026-11-05,2026-11-05,"Przelew na rachunek|11112222333344445555666677 EWA R%d|ID=%d czesne|",PLN,%d.00' % (i, 30000 + i, 300 + i))
open(sys.argv[1], "w").write("\n".join(rows) + "\n")
PY
run przerwany recalc --all > /dev/null
clean=$(new_database czysty)
"${psql[@]}" -c "drop database $clean" -c "create database $clean template $db"
run czysty statement post "$work/w.csv" --old-layout > /dev/null 2> "$work/err" || fail "clean run: $(cat "$work/err")"

balances="select ID, Saldo, odsetki from studenci order by ID"
cut=0
for k in 1 2 3 4; do
  run przerwany statement post "$work/w.csv" --old-layout > "$work/out" 2> "$work/err" &
  pid=$!
  sleep "$(/usr/bin/python3 -c 'import random; print(random.uniform(0.3, 2.0))')"
  "${psql[@]}" -Atc "select count(pg_terminate_backend(pid)) from pg_stat_activity where datname='$db' and pid<>pg_backend_pid()" > /dev/null
  wait $pid && continue # it finished before the cut
  cut=$((cut + 1))
  [ "$(grep -c "Utracono połączenie z serwerem bazy danych." "$work/err")" = 1 ] || fail "cut $k: the cause not said once: $(head -5 "$work/err")"
  grep -q "QSqlQuery\|QPSQL\|server closed\|FATAL\|terminating" "$work/err" "$work/out" && fail "cut $k: driver text shown: $(head -5 "$work/err")"
  if grep -q "Wprowadzanie przerwano" "$work/err"; then
    grep -q "^Nie wprowadzono wierszy ([0-9]*): [0-9]" "$work/err" || fail "cut $k: the lines not posted are not listed: $(cat "$work/err")"
  fi
  "${psql[@]}" -d "$db" -Atc "$balances" > "$work/stored"
  run przerwany recalc --all > /dev/null
  "${psql[@]}" -d "$db" -Atc "$balances" > "$work/fresh"
  diff -q "$work/stored" "$work/fresh" > /dev/null || fail "cut $k: stored balances differ from a fresh recalculation"
done
[ $cut -gt 0 ] || fail "no run was cut: the test proved nothing"
run przerwany statement post "$work/w.csv" --old-layout > /dev/null 2> "$work/err" || fail "rerun: $(cat "$work/err")"

payments="select s.NumerAlbumu, w.Data, w.Kwota, w.ZaCo, (select string_agg(o.DataWymagalnosci::text, ',' order by o.DataWymagalnosci)
  from obciazenia o where o.IDW=w.IDW) from wplaty w join studenci s on s.ID=w.IDStudenta order by 1, 2, 3, 4, 5"
for q in "$payments" "$balances"; do
  diff <("${psql[@]}" -d "$clean" -Atc "$q") <("${psql[@]}" -d "$db" -Atc "$q") > "$work/diff" \
    || fail "the cut and rerun posting differs from a clean one: $(head -5 "$work/diff")"
done
[ "$("${psql[@]}" -d "$db" -Atc "select count(*) from wplaty")" = 450 ] || fail "not every transfer posted"
echo "1 passed, 0 failed"
