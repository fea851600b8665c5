#!/usr/bin/env bash
# The scholarship transfer batch and the cash book as a clerk's script uses
# them: a bank file in Windows-1250 with CR LF, read back whole; a bad payee
# list changing nothing; a cash-book entry in an earlier month moving every
# later opening balance.
source "$(dirname "$0")/fixture.bash"

run init > /dev/null 2>&1 || fail init
sql "insert into studenci (Imie, Nazwisko, NumerAlbumu, KontoBankowe) values ('Łucja', 'Gęślak', '100', '61 1090 1014 0000 0712 1981 2874')"
student=$(sql "select max(ID) from studenci")
printf '[przelewy]\nnadawca=Uczelnia Łódź\nkonto=60 1020 1026 0000 0422 7020 1111\n' > "$home/solvarenta.ini"
u=(--user "Anna Kwiatkowska")

run payout add --student "$student" --amount 0 --title x "${u[@]}" > /dev/null 2>&1; [ $? -eq 1 ] || fail "a zero transfer must be refused"
run payout add --student "$student" --amount 1250,5 --title "Stypendium za grudzień" "${u[@]}" --json > "$home/add" || fail add
grep -q '"odbiorca":"Łucja Gęślak"' "$home/add" || fail "recipient from the student: $(cat "$home/add")"
run payout add --student "$student" --amount 0.01 --title "Zapomoga" --account "PL94 1240 0001 3101 0000 0000 0001" "${u[@]}" > /dev/null || fail "second add"
[ "$(run payout list --user "Ewa Nowak" | wc -l)" -eq 0 ] || fail "another user's batch must be empty"

run payout export --out "$home/paczka.txt" "${u[@]}" > "$home/exp" || fail "export: $(cat "$home/exp")"
grep -q '^Przelewów: 2, suma: 1250.51$' "$home/exp" || fail "count and total: $(cat "$home/exp")"
[ "$(grep -c $'\r$' "$home/paczka.dat")" -eq 2 ] || fail "records must end with CR LF"
LC_ALL=C grep -q $'"Uczelnia \xa3\xf3d\x9f","\xa3ucja G\xea\x9clak"' "$home/paczka.dat" || fail "Windows-1250 names"
head -1 "$home/paczka.dat" | LC_ALL=C grep -q '^110,20261214,125050,,,"60102010260000042270201111","61109010140000071219812874",' ||
    fail "first record: $(head -1 "$home/paczka.dat")"
run payout export --out "$home/paczka.dat" "${u[@]}" | grep -q '^Przelewów: 2' || fail "the same batch exports again"

run payout import "$home/paczka.dat" --format open "${u[@]}" | grep -q 'Wczytano przelewów: 2' || fail "open"
printf 'Anna;Nowak;94124000013101000000000001;1 250,00 zł\r\nJan;Kowalski;94124000013101000000000001\r\n' > "$home/lista.csv"
run payout import "$home/lista.csv" --format import --title Stypendium "${u[@]}" 2> "$home/err"; [ $? -eq 1 ] || fail "a short line must refuse the list"
grep -q '^Wiersz 2: 3 pól' "$home/err" || fail "the bad line is named: $(cat "$home/err")"
[ "$(run payout list "${u[@]}" | wc -l)" -eq 2 ] || fail "a refused list must leave the batch"

run cashbook add --date 2026-01-10 --amount 1000 --text "wpłata z banku" > /dev/null || fail "cash add"
run cashbook add --date 2026-02-03 --amount -300 --text "wypłata" > /dev/null || fail "cash add"
run cashbook month 2026-01 > /dev/null && run cashbook month 2026-02 > /dev/null || fail month
run cashbook add --date 2026-01-20T09:30 --amount -12,34 --text "korekta" > /dev/null || fail "late entry"
run cashbook month 2026-02 --json | grep -q '"otwarcie":"987.66".*"zamkniecie":"687.66"' || fail "February's opening after the January entry"
run cashbook add --amount 0 --text x > /dev/null 2>&1; [ $? -eq 1 ] || fail "a zero entry must be refused"
run cashbook print 2026-02 --pdf "$home/kasa.pdf" > /dev/null || fail print
pdftotext -layout "$home/kasa.pdf" - | grep -q 'Stypendialny raport kasowy za okres 01.02.2026 - 28.02.2026' || fail "print heading"
echo OK
