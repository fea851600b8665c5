#!/usr/bin/env bash
# The reports as a checker runs them on the demo: JSON sums per currency,
# the same rows as PDF, RTF and workbook files, and the refusals of bad input.
source "$(dirname "$0")/fixture.bash"

run demo --students 40 --years 2 > /dev/null 2>&1 || fail demo

run report financial --from 2026-01-01 --to 2026-11-30 --json > "$home/f.json" || fail "financial"
grep -q '"count":[1-9]' "$home/f.json" || fail "the year's invoices are missing: $(head -c 300 "$home/f.json")"
grep -q '"sums":{[^}]*"1045":"[0-9]*\.[0-9]\{4\}"' "$home/f.json" || fail "złoty sum as an exact decimal: $(tail -c 200 "$home/f.json")"
run report financial --from 2026-01-01 --to 2026-11-30 --split month --json | grep -o '"from":"[0-9-]*"' | wc -l | grep -qx 11 \
    || fail "eleven months"
run report financial --from 2026-01-01 --to 2026-11-30 --split month --pdf "$home/m.pdf" > /dev/null || fail "month pdf"
head -c 4 "$home/m.pdf" | grep -q '%PDF' || fail "not a PDF"
run report financial --from 2026-01-01 --to 2026-11-30 --rtf "$home/f.rtf" > /dev/null || fail "rtf"
grep -q 'Raport finansowy - studia podyplomowe' "$home/f.rtf" || fail "rtf heading"
run report financial --from 2026-01-01 --to 2026-11-30 --rtf "$home/f.rtf" > /dev/null 2> "$home/err"; [ $? -eq 1 ] || fail "an existing file must be refused"
grep -q 'już istnieje' "$home/err" || fail "the refusal says why: $(cat "$home/err")"

run report summary --xlsx "$home/Zestawienie.XLSX" > "$home/out" || fail "summary workbook"
[ -f "$home/zestawienie.xlsx" ] || fail "the workbook's name is lower-cased: $(cat "$home/out")"
run report balance --year 2026 --json | grep -q '"year":2026' || fail "balance"
run report library --year 2026 --json | grep -q '"month":1,' || fail "library months"
run report unpaid-by-due --year 2026 --json > /dev/null || fail "unpaid by due"
run report students --without charges --json > /dev/null || fail "students without charges"
run report branches --from 2026-11-01 --to 2026-11-30 --json | grep -q '"miasto"' || fail "branches"
run report payment-mismatch > /dev/null 2>&1; [ $? -le 1 ] || fail "payment-mismatch"

for bad in "financial --from 2026-02-01 --to 2026-01-01" "financial --from 2026-01-01" "library --year abc" "library --year 24" \
           "library --year 1899" "financial --from 2026-01-01 --to 2026-01-31 --kind X" "students --without everything"; do
    run report $bad > /dev/null 2>&1; [ $? -eq 2 ] || fail "bad input must exit 2: $bad"
done
echo OK
