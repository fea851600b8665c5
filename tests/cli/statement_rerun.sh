#!/usr/bin/env bash
# A posting killed with SIGKILL at random moments and run again must end as
# one uninterrupted run: the same payments for the same lines (numbers
# aside), also where one student paid equal amounts several times on one
# day; and after every kill each student's stored balance is what a fresh
# recalculation gives. Once for a file with the bank's references and once
# for one without. Then two programs posting one file at once, UTF-16
# files and a file repeating a reference.
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
today=2026-12-14
sql() { /usr/bin/python3 -c '
import sqlite3, sys
c = sqlite3.connect(sys.argv[1], timeout=30)
c.create_collation("PL", lambda a, b: (a.lower() > b.lower()) - (a.lower() < b.lower()))
print("\n".join("|".join("" if v is None else str(v) for v in r) for r in c.execute(sys.argv[2]).fetchall()))' "$1" "$2"; }

# The ledger a posting leaves, without its numbers and keys: per payment the
# student, date, amount, title and the due dates of the charges it settled.
payments="select s.NumerAlbumu, w.Data, w.Kwota, w.ZaCo, (select group_concat(o.DataWymagalnosci || ':' || o.Kwota, ',') from
  (select * from obciazenia order by DataWymagalnosci) o where o.IDW=w.IDW) from wplaty w join studenci s on s.ID=w.IDStudenta order by 1, 2, 3, 4, 5"
charges="select s.NumerAlbumu, o.DataWymagalnosci, o.Kwota, o.Zaplacone from obciazenia o join studenci s on s.ID=o.IDStudenta order by 1, 2, 3, 4"
balances="select ID, Saldo, odsetki from studenci order by ID"

# make_home DIR REFERENCES: 200 students; each owes three equal instalments
# and pays them in three equal transfers on one day, and every fifth pays a
# fourth transfer more than he owes (it settles nothing and is listed).
make_home() {
  local home=$1 refs=$2
  mkdir -p "$home"
  "$cli" --home "$home" --today $today init > /dev/null || fail init
  /usr/bin/python3 - "$home/solvarenta.db" "$home/w.csv" "$refs" <<'PY' || fail fixture
import sqlite3, sys
db, csv, refs = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
c = sqlite3.connect(db)
c.create_collation("PL", lambda a, b: (a.lower() > b.lower()) - (a.lower() < b.lower()))
rows = ["Data operacji,Data waluty,Opis,Waluta,Kwota" + (",Numer referencyjny" if refs else "")]
n = 0
for i in range(200):
    album = str(30000 + i)
    c.execute("insert into studenci (ID, Imie, Nazwisko, NumerAlbumu, status, lcid) values (?, 'Ewa', ?, ?, 0, 1045)", (i + 1, "R%d" % i, album))
    amount = 300 + i
    for month in (9, 10, 11):
        c.execute("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Zaplacone, IDW, lcid) values (?, ?, 'Czesne', ?, 0, 0, 1045)",
                  (i + 1, amount * 10000, "2026-%02d-10 00:00:00" % month))
    for k in range(4 if i % 5 == 0 else 3):
        n += 1
        rows.append('2026-11-05,2026-11-05,"Przelew na rachunek|11112222333344445555666677 EWA R%d|ID=%s czesne|",PLN,%d.00' % (i, album, amount)
                    + (",%010d" % (7000000 + n) if refs else ""))
c.commit()
open(csv, "w").write("\n".join(rows) + "\n")
PY
  "$cli" --home "$home" --today $today recalc --all > /dev/null || fail "recalc of the fixture"
}

for refs in 1 0; do
  clean=$work/clean$refs killed=$work/killed$refs
  make_home "$clean" $refs
  make_home "$killed" $refs
  "$cli" --home "$clean" --today $today statement post "$clean/w.csv" --old-layout > /dev/null 2> "$work/err" || fail "clean run: $(cat "$work/err")"
  [ "$(sql "$clean/solvarenta.db" "select count(*) from wplaty")" = 600 ] || fail "the clean run posted $(sql "$clean/solvarenta.db" "select count(*) from wplaty")"

  for k in $(seq 1 12); do
    "$cli" --home "$killed" --today $today statement post "$killed/w.csv" --old-layout > /dev/null 2>&1 &
    pid=$!
    sleep "0.$(printf %02d $((RANDOM % 80)))"
    kill -9 $pid 2>/dev/null
    wait $pid 2>/dev/null
    # No posted line's student may keep the balance from before it.
    sql "$killed/solvarenta.db" "$balances" > "$work/stored"
    "$cli" --home "$killed" --today $today recalc --all > /dev/null || fail "recalc after kill $k"
    sql "$killed/solvarenta.db" "$balances" > "$work/fresh"
    diff -q "$work/stored" "$work/fresh" > /dev/null || fail "references=$refs kill $k: stored balances differ from a fresh recalculation"
  done
  "$cli" --home "$killed" --today $today statement post "$killed/w.csv" --old-layout > /dev/null 2> "$work/err" || fail "rerun: $(cat "$work/err")"
  for q in "$payments" "$charges" "$balances"; do
    diff <(sql "$clean/solvarenta.db" "$q") <(sql "$killed/solvarenta.db" "$q") > "$work/diff" \
      || fail "references=$refs: the killed and rerun posting differs from a clean one: $(head -5 "$work/diff")"
  done
  [ "$(sql "$killed/solvarenta.db" "select count(distinct Numer) || '/' || count(*) from faktury")" = "600/600" ] || fail "a number repeats"
  # Once more: everything is there already.
  "$cli" --home "$killed" --today $today --json statement post "$killed/w.csv" --old-layout > "$work/out" 2> /dev/null
  grep -q '"posted":\[\]' "$work/out" || fail "a third run posted again"
done

# Two programs posting the same file at once post each transfer once.
home=$work/twice
make_home "$home" 0
"$cli" --home "$home" --today $today statement post "$home/w.csv" --old-layout > /dev/null 2>&1 & p1=$!
"$cli" --home "$home" --today $today statement post "$home/w.csv" --old-layout > /dev/null 2>&1 & p2=$!
wait $p1; wait $p2
[ "$(sql "$home/solvarenta.db" "select count(*) || '/' || count(distinct IDW) from wplaty")" = "600/600" ] \
  || fail "two programs at once posted $(sql "$home/solvarenta.db" "select count(*) from wplaty") payments"
diff <(sql "$work/clean0/solvarenta.db" "$payments") <(sql "$home/solvarenta.db" "$payments") > /dev/null || fail "two programs at once differ from one"

# UTF-16, with and without a byte-order mark, reads as the UTF-8 file does.
home=$work/clean1
"$cli" --home "$home" --today $today --json statement analyse "$home/w.csv" --old-layout --dry-run > "$work/utf8" 2> /dev/null || fail "analyse UTF-8"
for enc in utf-16 utf-16-le utf-16-be; do
  /usr/bin/python3 -c 'import sys; open(sys.argv[2], "wb").write(open(sys.argv[1], encoding="utf-8").read().encode(sys.argv[3]))' \
    "$home/w.csv" "$work/w16.csv" $enc
  "$cli" --home "$home" --today $today --json statement analyse "$work/w16.csv" --old-layout --dry-run > "$work/utf16" 2> "$work/err" \
    || fail "$enc: $(cat "$work/err")"
  cmp -s "$work/utf8" "$work/utf16" || fail "$enc read differently from UTF-8"
done

# A reference the file repeats: the repeat is kept out, with a warning.
home=$work/dup
make_home "$home" 1
/usr/bin/python3 - "$home/w.csv" <<'PY'
import sys
lines = open(sys.argv[1]).read().splitlines()
lines[5] = lines[5].rsplit(",", 1)[0] + "," + lines[1].rsplit(",", 1)[1]
open(sys.argv[1], "w").write("\n".join(lines) + "\n")
PY
"$cli" --home "$home" --today $today statement post "$home/w.csv" --old-layout > "$work/out" 2> "$work/err"
grep -q "Numer referencyjny powtarza się w pliku: 0007000001 (wiersze 1 i 5)" "$work/err" || fail "no warning of the repeat: $(head -3 "$work/err")"
grep -q "^5\. .*nie wprowadzono: numer referencyjny 0007000001 powtarza się" "$work/out" || fail "the repeat is not listed: $(head -3 "$work/out")"
[ "$(sql "$home/solvarenta.db" "select count(*) from wplaty where IDStudenta=2")" = 2 ] || fail "the repeat was posted"
echo OK
