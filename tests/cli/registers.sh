#!/usr/bin/env bash
# registers check, list, value, show and delete as a clerk's script runs
# them: an analysed statement not yet posted makes its day inconsistent until
# its value agrees with the day's transfers.
source "$(dirname "$0")/fixture.bash"

run demo --students 20 > /dev/null 2>&1 || fail demo
printf 'Data,Data,Opis,Waluta,Kwota\n2026-11-05,2026-11-05,"Przelew na rachunek|11112222333344445555666677 X Y Z|ID=10001 czesne|",PLN,100.00\n' > "$home/w.csv"
run statement analyse "$home/w.csv" --old-layout > /dev/null 2>&1 || fail analysis

run registers list Wyciagi 2026 --json > "$home/list" || fail "list"
grep -q '"data":"2026-11-05"' "$home/list" || fail "the analysed statement is not in the register"
id=$(sed -n 's/.*"id":\([0-9]*\).*/\1/p' "$home/list" | head -1)

run registers check 2026 > "$home/out" 2> /dev/null; [ $? -eq 1 ] || fail "an inconsistent day must exit 1"
line=$(grep '^2026-11-05' "$home/out") || fail "the statement's day is not listed"
[ "$(echo "$line" | cut -f2)" = "100.00" ] || fail "the day's value: $line"
transfers=$(echo "$line" | cut -f3)
run registers check 2026 --json | grep -q '"data":"2026-11-05","przelewy":"' || fail "json output"

run registers value "$id" "$transfers" --uwagi "zgodnie z wpłatami" > /dev/null || fail "value"
run registers check 2026 > "$home/out" 2> /dev/null
grep -q '^2026-11-05' "$home/out" && fail "the day is still listed after its value was changed"
run registers show Wyciagi "$id" --dir "$home" > /dev/null 2>&1; [ $? -eq 1 ] || fail "a statement without a page must exit 1"
run registers delete Wyciagi "$id" > /dev/null || fail "delete"
run registers delete Wyciagi "$id" > /dev/null 2>&1; [ $? -eq 1 ] || fail "deleting twice must exit 1"

run registers check 2004 > /dev/null 2>&1; [ $? -eq 2 ] || fail "a year before the registers must exit 2"
run registers list studenci 2026 > /dev/null 2>&1; [ $? -eq 2 ] || fail "a table that is not a register must exit 2"
echo OK
