#!/usr/bin/env bash
# interest-free as a user runs it: a student's periods kept as his own and
# counted in his interest at once, a plan's period for all or none.
source "$(dirname "$0")/fixture.bash"
run init > /dev/null || fail init
sql "insert into plany (IDPlanu, NazwaPlanu) values (1, 'A'), (2, 'B');
     insert into procenty (od, do, procent) values ('2026-01-01 00:00:00', '2026-12-31 00:00:00', 10);
     insert into studenci (ID, Nazwisko, Imie, status, Plan, od) values
       (1, 'Nowak', 'Jan', 0, 1, 1), (2, 'Zając', 'Ewa', 0, 1, 1), (3, 'Król', 'Ola', 0, 2, 1);
     insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, idtranszy) values
       (1, 10000000, 'Czesne', '2026-11-02 00:00:00', 0), (2, 10000000, 'Czesne', '2026-11-02 00:00:00', 0),
       (3, 10000000, 'Czesne', '2026-11-02 00:00:00', 0);" || fail fixture
run recalc --all > /dev/null || fail recalc
interest() { sql "select odsetki from studenci where ID=$1"; }
owed=$(interest 3)
[ "$owed" != 0 ] || fail "no interest to free: $owed"

# One student: add, list, change, delete; each recalculates him.
ido=$(run interest-free add --student 1 --from 2026-11-01 --to 2026-12-31) || fail "add"
[ "$(interest 1)" = 0 ] || fail "not recalculated after add: $(interest 1)"
[ "$(run interest-free list --student 1)" = "$ido	2026-11-01	2026-12-31" ] || fail "list: $(run interest-free list --student 1)"
run --json interest-free list --student 1 | grep -q "\"od\":\"2026-11-01\"" || fail "json list"
run interest-free change --student 1 --period "$ido" --from 2026-12-01 --to 2026-12-31 || fail "change"
[ "$(interest 1)" != 0 ] || fail "not recalculated after change"
run interest-free change --student 2 --period "$ido" --from 2026-11-01 --to 2026-12-31 2>"$home/err" && fail "other student's period changed"
grep -q "Student 2 nie ma okresu bez odsetek o numerze $ido" "$home/err" || fail "other student's message"
run interest-free add --student 1 --from 2026-12-31 --to 2026-11-01 2>"$home/err" && fail "reversed days accepted"
grep -q "nie może być wcześniejsza" "$home/err" || fail "reversed days message"
run interest-free add --student 99 --from 2026-11-01 --to 2026-12-31 2>/dev/null && fail "unknown student accepted"
run interest-free delete --student 1 --period "$ido" || fail "delete"
[ -z "$(run interest-free list --student 1)" ] || fail "deleted period still listed"

# A plan: every student of it, recalculated; the other plan untouched.
[ "$(run interest-free plan --plan 1 --from 2026-11-01 --to 2026-12-31 2>/dev/null)" = "Dodano okres studentom: 2, przeliczono: 2" ] || fail "plan"
[ "$(sql "select count(*) from nieodsetki where od='2026-11-01 00:00:00'")" = 2 ] || fail "plan rows"
[ "$(interest 1)$(interest 2)" = 00 ] || fail "plan students not recalculated"
[ "$(interest 3)" = "$owed" ] || fail "other plan changed"
run interest-free plan --plan 9 --from 2026-11-01 --to 2026-12-31 2>"$home/err" && fail "unknown plan accepted"
grep -q "Nie ma planu o numerze 9" "$home/err" || fail "unknown plan message"

# Usage errors: exit 2.
for args in "list" "add --student 1 --from 2026-11-01" "change --student 1 --from 2026-11-01 --to 2026-11-02" \
            "delete --student 1" "plan --plan 1 --from x --to 2026-11-02" "list --student 1 --period 3" "move --student 1"; do
    run interest-free $args > /dev/null 2>&1; code=$?
    [ $code = 2 ] || fail "usage error for '$args' gave $code"
done
exit 0
