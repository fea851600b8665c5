#!/usr/bin/env bash
# statement post as a clerk's script runs it, and killed with SIGKILL at
# random moments: after every kill each payment has its document, each
# settled charge points to an existing payment and no number repeats; the
# next run posts only what is left. Then the report and the waiting room.
set -u
cli=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run() { "$cli" --home "$home" --today 2026-12-14 "$@"; }
run init > /dev/null || fail init
db="$home/solvarenta.db"
sql() { /usr/bin/python3 -c '
import sqlite3, sys
c = sqlite3.connect(sys.argv[1], timeout=30)
c.create_collation("PL", lambda a, b: (a.lower() > b.lower()) - (a.lower() < b.lower()))
rows = c.execute(sys.argv[2]).fetchall() if sys.argv[2].lstrip().startswith("select") else c.executescript(sys.argv[2])
if isinstance(rows, list):
    print("\n".join("|".join("" if v is None else str(v) for v in r) for r in rows))
c.commit()' "$db" "$1"; }

lines=1500
/usr/bin/python3 - "$db" "$home/w.csv" "$lines" <<'PY' || fail fixture
import sqlite3, sys
db, csv, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
c = sqlite3.connect(db)
c.create_collation("PL", lambda a, b: (a.lower() > b.lower()) - (a.lower() < b.lower()))
rows = ["Data,Data,Opis,Waluta,Kwota"]
for i in range(n):
    album = str(20000 + i)
    c.execute("insert into studenci (ID, Imie, Nazwisko, NumerAlbumu, status, lcid) values (?, 'Jan', ?, ?, 0, 1045)", (i + 1, "N%d" % i, album))
    # Tuition and interest on every third line: a payment and a note in one transaction.
    c.execute("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, lcid) values (?, ?, 'Czesne', '2026-10-10 00:00:00', 0, 0, 1045)",
              (i + 1, (100 + i) * 10000))
    amount = 100 + i
    if i % 3 == 0:
        c.execute("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, lcid) values (?, 50000, 'Odsetki', '2026-10-11 00:00:00', 0, 0, 1045)", (i + 1,))
        amount += 5
    rows.append('2026-11-05,2026-11-05,"Przelew na rachunek|11112222333344445555666677 JAN N%d|ID=%s czesne|",PLN,%d.00' % (i, album, amount))
c.commit()
open(csv, "w").write("\n".join(rows) + "\n")
PY
expected_payments=$((lines + (lines + 2) / 3))

check() {
  [ "$(sql "select count(*) from wplaty w where not exists (select 1 from faktury f where f.IDWplaty=w.IDW)")" = 0 ] || fail "$1: a payment without its document"
  [ "$(sql "select count(*) from faktury f where not exists (select 1 from wplaty w where w.IDW=f.IDWplaty)")" = 0 ] || fail "$1: a document without its payment"
  [ "$(sql "select count(*) from obciazenia o where Zaplacone<>0 and not exists (select 1 from wplaty w where w.IDW=o.IDW)")" = 0 ] || fail "$1: a settled charge without its payment"
  [ "$(sql "select count(*) from wplaty w where exists (select 1 from obciazenia o where o.IDW=w.IDW and o.Zaplacone=0)")" = 0 ] || fail "$1: a payment whose charge is unpaid"
  [ "$(sql "select count(*) from (select coalesce(status,''), Numer from faktury group by coalesce(status,''), Numer having count(*)>1)")" = 0 ] || fail "$1: a number repeats"
  [ "$(sql "select count(*) from (select IDStudenta from wplaty where coalesce(ZaCo,'')<>'Odsetki' group by IDStudenta having count(*)>1)")" = 0 ] || fail "$1: a line posted twice"
}

for k in $(seq 1 20); do
  "$cli" --home "$home" --today 2026-12-14 statement post "$home/w.csv" --old-layout > /dev/null 2>&1 &
  pid=$!
  sleep "0.$(printf %02d $((RANDOM % 50)))"
  kill -9 $pid 2>/dev/null
  wait $pid 2>/dev/null
  check "kill $k"
done
run statement post "$home/w.csv" --old-layout --json > "$home/out" 2> "$home/err" || fail "the final post: $(cat "$home/err")"
check "final post"
[ "$(sql "select count(*) from wplaty")" = "$expected_payments" ] || fail "$(sql "select count(*) from wplaty") payments, expected $expected_payments"
[ "$(sql "select count(*) from obciazenia where Zaplacone=0")" = 0 ] || fail "unpaid charges after the final post"
[ "$(sql "select max(Numer) from faktury where coalesce(status,'')=''")" = "$lines" ] || fail "the invoice series has a gap"
run statement post "$home/w.csv" --old-layout --json > "$home/out" 2> /dev/null || fail "posting a posted file again"
grep -q '"posted":\[\]' "$home/out" || fail "a posted file posted again: $(cat "$home/out")"
[ "$(sql "select count(*) from wplaty")" = "$expected_payments" ] || fail "a second post wrote payments"

# A line of nobody is listed, not posted; the run still succeeds.
printf 'Data,Data,Opis,Waluta,Kwota\n2026-11-06,2026-11-06,"Przelew na rachunek|11112222333344445555666677 X Y|bez numeru|",PLN,12.34\n' > "$home/n.csv"
run statement post "$home/n.csv" --old-layout > "$home/out" 2> /dev/null || fail "a statement of unmatched lines"
grep -q "nie wprowadzono" "$home/out" || fail "the unmatched line was not listed"

# The report of a statement, from its file and from its register row.
run statement report "$home/w.csv" --old-layout --pdf "$home/r.pdf" > /dev/null || fail "statement report"
pdftotext "$home/r.pdf" - | grep -q "Raport z dnia 2026-11-05" || fail "no report heading"
pdftotext "$home/r.pdf" - | grep -q "Suma:" || fail "no report sum"
run statement report --date 2026-11-05 --old-layout --pdf "$home/r2.pdf" > /dev/null || fail "statement report --date"
run statement report --date 2020-01-01 --pdf "$home/r3.pdf" > /dev/null 2>&1; [ $? -eq 1 ] || fail "a day without a statement must exit 1"
run statement report "$home/w.csv" > /dev/null 2>&1; [ $? -eq 2 ] || fail "report without --pdf must exit 2"

# The waiting room: an entry reserved by hand, listed and assigned.
sql "insert into studenci (ID, Imie, Nazwisko, NumerAlbumu, status, lcid) values (9000, 'Ewa', 'Zięba', '900', 0, 1045);
  insert into obciazenia (IDObciazenia, IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, lcid) values
    (9001, 9000, 3000000, 'Czesne ( luty )', '2026-02-10 00:00:00', 0, 0, 1045), (9002, 9000, 2000000, 'Czesne', '2026-03-10 00:00:00', 0, 0, 1045);
  insert into poczekalnia (id, kwota, data, txt1, txt2, numer) values (1, 5000000, '2026-11-05 00:00:00', 'Nadawca', 'Tytuł', $((lines + 1)));"
run waiting-room list | grep -q "^1	500.00	2026-11-05	$((lines + 1))" || fail "waiting-room list: $(run waiting-room list)"
run waiting-room assign 1 --student 9000 --charge 9001 > /dev/null 2> "$home/err"; [ $? -eq 1 ] || fail "a sum below the entry must be refused"
grep -q "nie jest równa" "$home/err" || fail "refusal said: $(cat "$home/err")"
out=$(run waiting-room assign 1 --student 9000 --charge 9001 9002) || fail "waiting-room assign"
[ "${out#* }" = "$((lines + 1))/900/P/2026" ] || fail "waiting-room assign said: $out"
[ "$(sql "select ZaCo from wplaty where IDStudenta=9000")" = "Czesne (luty); Czesne" ] || fail "title of the assigned payment"
[ -z "$(run waiting-room list)" ] || fail "the assigned entry is still waiting"
run waiting-room assign 1 --student 9000 --charge 9001 > /dev/null 2>&1; [ $? -eq 1 ] || fail "assigning a gone entry must exit 1"
run waiting-room assign x > /dev/null 2>&1; [ $? -eq 2 ] || fail "usage error must exit 2"
echo OK
