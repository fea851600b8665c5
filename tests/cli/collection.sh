#!/usr/bin/env bash
# Debt collection as a user runs it: statements as JSON and PDF, letters
# with their log, the demand register, holds and the debtor lists.
source "$(dirname "$0")/fixture.bash"
run init > /dev/null || fail init
sql "insert into procenty (od, do, procent) values ('2025-01-01 00:00:00', '2025-12-31 00:00:00', 10.75);
     insert into studenci (ID, Nazwisko, Imie, NumerAlbumu, status, Saldo, Plec, jakieodsetki, konto) values
       (1, 'Łęcka', 'Zofia', '4471', 0, -12505000, 'Kobieta', 1, '61 1090 1014 0000 0712 1981 2874'),
       (2, 'Nowak', 'Jan', '4472', 0, 1200000, 'Mężczyzna', 0, ''),
       (3, 'Adamski', 'Piotr', '4473', 0, -6000000, 'Mężczyzna', 0, '');
     insert into wplaty (IDW, IDStudenta, ZaCo, Data, Kwota, DataZaplaty, idtranszy) values
       (1, 1, 'Czesne marzec', '2025-03-20 00:00:00', 10000000, '2025-03-20 00:00:00', 0);
     insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, idtranszy) values
       (1, 10000000, 'Czesne marzec', '2025-03-10 00:00:00', 1, 1, 0),
       (1, 5000000, 'Czesne grudzień', '2026-12-14 00:00:00', 0, 0, 0),
       (1, 5000000, 'Czesne styczeń', '2027-01-10 00:00:00', 0, 0, 0);" || fail fixture

# Statements: the debt due today, the coming charges of the default period,
# the payment with its days late and exact interest.
run dunning debts --student 1 --json | grep -q '"ZaCo":"Czesne grudzień"' || fail "debts json"
[ "$(run dunning debts --student 1 --json | wc -l)" = 1 ] || fail "debts: charge due later listed"
[ "$(run dunning upcoming --student 1 --json | wc -l)" = 2 ] || fail "upcoming"
run dunning payments --student 1 --json | grep -q '"dniZwloki":10,"faktura":"","odsetki":"2.9450","odsetkiWydruk":"2,945 zł"' ||
  fail "payments: $(run dunning payments --student 1 --json)"
run dunning upcoming --student 1 --from 2027-02-01 --to 2027-01-01 --json 2>"$home/err" && fail "reversed period accepted"
grep -q "późniejsza" "$home/err" || fail "reversed period message"
run dunning debts --student 1 2>/dev/null && fail "neither --pdf nor --json accepted"
for kind in debts upcoming payments slips; do
  run dunning "$kind" --student 1 --pdf "$home/$kind.pdf" > /dev/null || fail "$kind pdf"
  head -c 4 "$home/$kind.pdf" | grep -q '%PDF' || fail "$kind is no PDF"
done
pdftotext "$home/debts.pdf" - | grep -q "Prosimy o jak najszybsze uregulowanie należności." || fail "debts pdf text"
run dunning mail --student 1 2>"$home/err" && fail "mail sent without an address"
grep -q "Nie udało się wysłać maila" "$home/err" || fail "mail failure message: $(cat "$home/err")"

# Letters: the values alone write nothing; a letter is written and logged;
# a student who owes nothing is refused unless forced.
mkdir -p "$home/wezwania"
python3 - "$home/wezwania/wezwanie_do_zaplaty.docx" <<'PY'
import sys, zipfile
body = ('<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
        '<w:body><w:p><w:r><w:t>&lt;&lt;MrsGender&gt;&gt;, saldo &lt;&lt;Sal</w:t></w:r><w:r><w:t>do&gt;&gt; zł</w:t></w:r></w:p></w:body></w:document>')
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('[Content_Types].xml', '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="xml" ContentType="application/xml"/>'
               '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
    z.writestr('_rels/.rels', '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>')
    z.writestr('word/document.xml', body)
PY
run letter make --student 1 --kind 2 --values | grep -q '"<<rokAkademicki>>":""' || fail "values"
[ -z "$(ls "$home"/*.docx 2>/dev/null)" ] || fail "values wrote a file"
run letter make --student 1 --kind 1 --out "$home/list" --no-pdf > /dev/null || fail "letter make"
python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).read("word/document.xml").decode())' "$home/list.docx" |
  grep -q "Szanowna Pani, saldo 1250,5<" || fail "letter text"
run letter make --student 1 --kind 1 --out "$home/list" --no-pdf 2>"$home/err" && fail "existing letter replaced"
grep -q "już istnieje" "$home/err" || fail "existing letter message"
run letter make --student 2 --kind 1 --out "$home/nowak" --no-pdf 2>"$home/err" && fail "letter for a student who owes nothing"
grep -q "nie ma zadłużenia" "$home/err" || fail "owes nothing message"
run letter make --student 2 --kind 1 --out "$home/nowak" --no-pdf --force > /dev/null || fail "forced letter"
run letter make --student 1 --kind 3 --out "$home/brak" --no-pdf 2>"$home/err" && fail "letter without template"
grep -q "Nie znaleziono dokumentu MS Word do wydruku." "$home/err" || fail "missing template message"
[ "$(run letter log | wc -l)" = 2 ] || fail "log: $(run letter log)"
run letter log --student 1 --json | grep -q '"kwota":"1250.5000","rodzajWezwania":1' || fail "log json: $(run letter log --student 1 --json)"

# The demand register and the hold.
idwez=$(run demands add --student 1 --amount 1250,50 --date 2026-12-01) || fail "demand add"
[ "$(run demands list --student 1)" = "$idwez	2026-12-01	1250.50" ] || fail "demand list: $(run demands list --student 1)"
for bad in abc -5 500,505 0; do
  run demands add --student 1 --amount "$bad" 2>/dev/null && fail "amount $bad accepted"
done
run demands change "$idwez" --student 1 --amount 900 || fail "demand change"
run demands delete "$idwez" --student 2 2>/dev/null && fail "other student's demand deleted"
run demands delete "$idwez" --student 1 || fail "demand delete"

# Debtor lists: by limit, with a hold until a later day, non-negative, archive.
[ "$(run debtors --max-balance 600 --json | wc -l)" = 2 ] || fail "max-balance"
run student hold 3 on --until 2026-12-20 || fail "hold"
[ "$(run debtors --max-balance 600 --json | grep -c Adamski)" = 0 ] || fail "held student listed"
run --today 2026-12-21 debtors --max-balance 600 --json | grep -q Adamski || fail "hold not over"
run debtors --max-balance abc 2>/dev/null && fail "amount abc accepted"
run debtors --non-negative | grep -q Nowak || fail "non-negative"
run debtors --max-balance 0 --pdf "$home/lista.pdf" > /dev/null || fail "debtor list pdf"
pdftotext "$home/lista.pdf" - | grep -q "Raport windykacji" || fail "debtor list pdf text"
run debtors --tranche 9 2>"$home/err" && fail "unknown tranche"
run debtors archive --pdf "$home/archiwum.pdf" > /dev/null || fail "archive pdf"
echo "collection: ok"
