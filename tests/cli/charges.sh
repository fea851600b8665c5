#!/usr/bin/env bash
# charge commands as a user runs them: ids, refusals with exit code 1, nothing written when refused.
source "$(dirname "$0")/fixture.bash"
run init > /dev/null || fail init
sql "insert into studenci (ID, Nazwisko, status) values (1, 'Nowak', 0), (2, 'Zając', 0);
     update studenci set rozliczone=1 where ID=2;" || fail fixture

id=$(run charge add --student 1 --title "Czesne ( grudzień )" --amount "1 000,00" --due 2026-12-10) || fail "add"
[ "$(sql "select ZaCo, Kwota, Dodano from obciazenia where IDObciazenia=$id")" = "Czesne (grudzień)|10000000|1" ] || fail "stored row"
[ "$(sql "select Saldo from studenci where ID=1")" = "-10000000" ] || fail "student not recalculated"
later=$(run charge add --student 1 --title "Czesne za styczeń" --amount 500 --due 2027-01-10 --template) || fail "add later"
[ "$(run charge templates)" = "$(printf 'Czesne za styczeń\t500.00\t1045')" ] || fail "template saved"
run charge templates --delete "Czesne za styczeń" || fail "template delete"
[ -z "$(run charge templates)" ] || fail "template deleted"

# Refusals: exit 1, a Polish message, no row.
for args in "--amount 0" "--amount -5" "--amount 12,34567" "--amount abc"; do
  run charge add --student 1 --title X $args --due 2026-12-10 2>"$home/err" >/dev/null && fail "add $args accepted"
  [ -s "$home/err" ] || fail "add $args: no message"
done
run charge add --student 2 --title X --amount 5 --due 2026-12-10 2>/dev/null && fail "settled account accepted a charge"
run charge add --student 9 --title X --amount 5 --due 2026-12-10 2>/dev/null && fail "unknown student accepted"
run charge add --student 1 --title "$(printf 'x%.0s' $(seq 251))" --amount 5 --due 2026-12-10 2>/dev/null && fail "long title accepted"
[ "$(sql "select count(*) from obciazenia")" = 2 ] || fail "a refused add wrote a row"

[ "$(run charge list --student 1 | tail -n +2 | cut -f1)" = "$id" ] || fail "due list"
[ "$(run --json charge list --student 1 --unpaid | wc -l)" = 2 ] || fail "unpaid list"
run charge list --student 1 --unpaid --json | grep -q '"kwota":"500.0000"' || fail "json amount"

run charge split "$id" --amount 1000 2>/dev/null && fail "split into nothing accepted"
run charge split "$id" --amount 400 > /dev/null || fail split
[ "$(sql "select group_concat(Kwota) from (select Kwota from obciazenia where ZaCo='Czesne (grudzień)' order by Kwota)")" = "4000000,6000000" ] || fail "split parts"
run charge amount "$later" 0 2>/dev/null && fail "amount 0 accepted"
run charge amount "$later" 550 > /dev/null || fail amount
run charge due "$later" 2027-01-31 > /dev/null || fail due
[ "$(sql "select Kwota, DataWymagalnosci from obciazenia where IDObciazenia=$later")" = "5500000|2027-01-31 00:00:00" ] || fail "amount and due"
run charge payday --student 1 --day 32 2>/dev/null && fail "day 32 accepted"
run charge payday --student 1 --day 31 > /dev/null || fail payday
sql "update obciazenia set Zaplacone=1, IDW=5 where IDObciazenia=$later"
run charge delete "$later" 2>/dev/null && fail "a settled charge was deleted"
run charge delete 999 2>/dev/null && fail "unknown charge"
[ "$(sql "select count(*) from obciazenia")" = 3 ] || fail "count before delete"
run charge delete "$(sql "select min(IDObciazenia) from obciazenia where Zaplacone=0")" > /dev/null || fail delete
[ "$(sql "select count(*) from obciazenia")" = 2 ] || fail "delete"
[ "$(sql "select count(*) from historia where idstudenta=1")" -ge 6 ] || fail "history lines"
sql "insert into transze (idtranszy, nazwa, aktywna) values (4, 'Stypendium', 1)"
left=$(sql "select IDObciazenia from obciazenia where Zaplacone=0")
run charge tranche "$left" 9 2>/dev/null && fail "unknown tranche accepted"
run charge tranche "$left" 4 > /dev/null || fail tranche
[ "$(sql "select idtranszy from obciazenia where IDObciazenia=$left")" = 4 ] || fail "tranche stored"
run charge delete "$left" "$later" 2>/dev/null && fail "a list with a settled charge must delete nothing"
[ "$(sql "select count(*) from obciazenia")" = 2 ] || fail "refused delete removed a row"
run charge 2>/dev/null; [ $? = 2 ] || fail "usage error must exit 2"
echo ok
