#!/usr/bin/env bash
# statement analyse as a clerk's script runs it: a student found by the
# album number of the title, a trial run that writes nothing, and the exit
# codes of a missing, unreadable or empty statement.
source "$(dirname "$0")/fixture.bash"

run demo --students 20 > /dev/null 2>&1 || fail demo
printf 'Data,Data,Opis,Waluta,Kwota\n2026-11-05,2026-11-05,"Przelew na rachunek|11112222333344445555666677 X Y Z|ID=10001 czesne|",PLN,100.00\n' > "$home/w.csv"

run statement analyse "$home/w.csv" --old-layout --dry-run --json > "$home/out" 2> /dev/null || fail "trial run"
grep -q '"album":"10001"' "$home/out" || fail "the student of album 10001 was not found"
grep -q '"register":0' "$home/out" || fail "a trial run added a register row"
run statement analyse "$home/w.csv" --old-layout --json > "$home/out" 2> /dev/null || fail "analysis"
grep -q '"register":[1-9]' "$home/out" || fail "no register row"
run statement analyse "$home/w.csv" --old-layout > "$home/out" 2> /dev/null || fail "text output"
grep -q "Data wyciagu: 2026-11-05" "$home/out" || fail "no statement date"

run statement other "$home/w.csv" 1 --old-layout > /dev/null 2>&1 || fail "other transaction"
others=$(/usr/bin/python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("select count(*), max(kwota) from WyplatyZKonta").fetchone())' "$home/solvarenta.db")
[ "$others" = "(1, 1000000)" ] || fail "the line is not among other transactions: $others"
run statement other "$home/w.csv" 2 --old-layout > /dev/null 2>&1; [ $? -eq 1 ] || fail "a line past the end must exit 1"
run statement other "$home/w.csv" x > /dev/null 2>&1; [ $? -eq 2 ] || fail "a line that is no number must exit 2"

run statement analyse "$home/brak.csv" > /dev/null 2>&1; [ $? -eq 1 ] || fail "a missing file must exit 1"
run statement analyse "$home" > /dev/null 2>&1; [ $? -eq 1 ] || fail "a folder must exit 1"
printf 'Saldo,,,,0\n' > "$home/pusty.csv"
run statement analyse "$home/pusty.csv" > /dev/null 2> "$home/err"; [ $? -eq 1 ] || fail "a file without transfers must exit 1"
grep -q "Na wyciągu nie ma wpłat" "$home/err" || fail "no message for a file without transfers"
run statement analyse > /dev/null 2>&1; [ $? -eq 2 ] || fail "usage error must exit 2"
echo OK
