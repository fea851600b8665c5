#!/usr/bin/env bash
# recalc and holidays as a user runs them: exit codes, files and figures.
source "$(dirname "$0")/fixture.bash"

# Holidays: a new year starts with its Sundays; marking writes the file.
[ "$(run holidays 2026 | wc -l)" = 52 ] || fail "new year should list its 52 Sundays"
[ -e "$home/swieta/2026.swieto" ] && fail "listing alone must not write a file"
run holidays 2026 --statutory --mark 2026-12-31 --unmark 2026-01-04 > "$home/days" || fail "holidays --statutory"
grep -qx 2026-12-24 "$home/days" || fail "Christmas Eve 2026 is a statutory holiday"
grep -qx 2026-12-31 "$home/days" || fail "--mark"
grep -qx 2026-01-04 "$home/days" && fail "--unmark"
grep -qx 2026-06-04 "$home/swieta/2026.swieto" || fail "file not written"
run holidays 2026 --mark 2025-12-31 2>/dev/null && fail "a day of another year must be refused"
run holidays 20x6 2>/dev/null && fail "a bad year must be refused"
run --json holidays 2026 | grep -q '"year":2026' || fail "holidays --json"

# Recalculation: a charge due on the marked Thursday 2026-12-31 is not due before 2027.
run init > /dev/null || fail init
db="$home/solvarenta.db"
source "$(dirname "$0")/sqlite_query.bash"
sql() { sql_file "$db" "$1"; }
sql "insert into studenci (ID, Nazwisko, status) values (1, 'Nowak', 0), (2, 'Kowalski', 0), (3, 'Zając', 2);
  insert into procenty (od, do, procent) values ('2021-10-01 00:00:00', '2099-12-31 00:00:00', 10.0);
  insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, idtranszy) values
    (1, 10000000, 'Czesne', '2026-12-04 00:00:00', 0), (2, 10000000, 'Czesne', '2026-12-31 00:00:00', 0),
    (3, 10000000, 'Czesne', '2026-12-04 00:00:00', 0);" || fail "fixture"
run recalc 2>/dev/null && fail "recalc without --all or --student must be refused"
run recalc --all --student 1 2>/dev/null && fail "--all with --student must be refused"
out=$(run recalc --all) || fail "recalc --all"
[ "$out" = "Przeliczono studentów: 2" ] || fail "recalc --all said: $out"
# 11 days of interest on 1000.00 at 10 %: 11 x 0.2740
[ "$(sql "select Saldo, odsetki from studenci where ID=1")" = "-10000000|30100" ] || fail "student 1 figures"
[ -z "$(sql "select DataSalda from studenci where ID=3")" ] || fail "status 2 must be left alone"
# 2027 has no calendar file: New Year's Day 2027 counts as a working day here.
json=$(run --json --today 2027-01-01 recalc --student 2 1)
echo "$json" | grep -q '{"id":2,"saldo":"-1000.0000","odsetki":"0.27"}' || fail "json of student 2: $json"
echo "$json" | grep -q '{"id":1,"saldo":"-1000.0000","odsetki":"7.95"}' || fail "json of student 1: $json"
run recalc --student 99 > /dev/null && fail "an unknown student must fail"
# The same exit code with --json: a script must see that one of the students was not stored.
run --json recalc --student 2 99 > /dev/null && fail "an unknown student among known ones must fail with --json too"
echo ok
