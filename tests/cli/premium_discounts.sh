#!/usr/bin/env bash
# student set's discounts of the card's tab "Premium": each stored as given,
# an unknown student refused.
source "$(dirname "$0")/fixture.bash"
run init > /dev/null || fail init
sql "insert into studenci (ID, Nazwisko, Imie, status) values (1, 'Nowak', 'Jan', 0), (2, 'Zając', 'Ewa', 0);" || fail fixture
run student set 1 --discount-specialisation on --discount-mba on || fail "set"
run student set 1 --discount-mba off || fail "unset"
[ "$(sql "select coalesce(premiumkier,0), premiumspec, coalesce(premiumpod,0), premiummba from studenci where ID=1")" = "0|1|0|0" ] || fail "stored flags"
[ "$(sql "select count(*) from studenci where ID=2 and premiumspec is not null")" = 0 ] || fail "other student touched"
run student set 9 --discount-field on 2>"$home/err" && fail "unknown student accepted"
grep -q "Nie znaleziono studenta" "$home/err" || fail "unknown student message: $(cat "$home/err")"
run student set 1 --discount-field maybe > /dev/null 2>&1; [ $? = 2 ] || fail "usage error"
exit 0
