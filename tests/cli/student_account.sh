#!/usr/bin/env bash
# student, history and account as a user runs them: exit codes, stored values, texts.
source "$(dirname "$0")/fixture.bash"

# Account numbers need no database.
run account check "PL61 1090 1014 0000 0712 1981 2874" 61109010140000071219812874 > /dev/null || fail "a valid number"
run account check 61109010140000071219812875 > /dev/null && fail "a changed digit must be invalid"
out=$(run account check 6110901014000007121981287 61109010140000071219812874) && fail "one invalid number must fail the run"
echo "$out" | grep -q "^61109010140000071219812874: Numer konta poprawny$" || fail "per-number line: $out"
[ "$(run account number --album 12345 --kadd 1 --prefix "1090 1014 0002")" = "PL12 1090 1014 0002 0000 1001 2345" ] || fail "account number"
run account number --album 12a45 --prefix 109010140002 2> /dev/null && fail "letters in an album number"
run account number --album 12345 2> /dev/null && fail "no prefix configured"
run account 2> /dev/null; [ $? = 2 ] || fail "usage error must exit 2"

cat > "$home/solvarenta.ini" <<INI
[konta]
prefiks1=109010140002
INI
run init > /dev/null || fail init
db="$home/solvarenta.db"
sql() { /usr/bin/python3 -c '
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.create_collation("PL", lambda a, b: (a.lower() > b.lower()) - (a.lower() < b.lower()))
rows = c.execute(sys.argv[2]).fetchall() if sys.argv[2].lstrip().startswith("select") else c.executescript(sys.argv[2])
if isinstance(rows, list):
    print("\n".join("|".join("" if v is None else str(v) for v in r) for r in rows))
c.commit()' "$db" "$1"; }
sql "insert into statusy (idstatusu, opis) values (0, 'student'), (3, 'absolwent');
  insert into studenci (ID, Imie, DrugieImie, Nazwisko, NumerAlbumu, status, kadd, Saldo) values
    (1, 'Jan', 'Maria', 'Rokita', '12345', 0, 1, -500000), (2, 'Ewa', null, 'Nowak', '12346', 0, null, -10000),
    (3, 'Olga', '', 'Nowicka', '', 0, null, 0), (4, 'Adam', null, 'Żak', '5', 3, null, 0);" || fail fixture

# The card as it computes its lines; --refresh does what showing it does.
run student show 1 | grep -qx "Jan Maria Rokita" || fail "name line"
run student show 1 | grep -qx "Konto bankowe (wpłaty): <Brak>" || fail "show alone must not write"
run --json student show 1 --refresh | grep -q '"kontoWplaty":"PL12 1090 1014 0002 0000 1001 2345"' || fail "show --refresh"
[ "$(sql "select rodzajKonta, ChceFakture, StudentNeedInv from studenci where ID=1")" = "1|False|0" ] || fail "row completed"
run student show 99 2> /dev/null && fail "unknown student"

run account student 2 3 > "$home/out" 2>&1 && fail "a student without an album number has no account"
grep -q "^2: PL" "$home/out" || fail "account student 2: $(cat "$home/out")"
run account student 2 --kind 5 > /dev/null 2>&1 && fail "an unconfigured kind must be refused"
[ "$(sql "select rodzajKonta from studenci where ID=2")" = 1 ] || fail "refused kind change must keep the kind"
run account student 2 --new-kadd > /dev/null || fail "new kadd"
[ "$(sql "select kadd from studenci where ID=2")" = 1 ] || fail "first free digit"

out=$(run student archive 1) || fail archive
[ "$out" = "Student przeniesiony do archiwum finansowego" ] || fail "archive said: $out"
run student show 1 | grep -qx "Archiwum finansowe do 14 styczeń 2027" || fail "archive line"
run history 1 | grep -q "Student przeniesiony do archiwum finansowego" || fail "history"
run student settled 1 on || fail settled
run student settled 1 maybe 2> /dev/null; [ $? = 2 ] || fail "settled usage"
run student payout 1 "6110 9010 1400 0007 1219 8128 74" | grep -q "Numer konta poprawny" || fail payout
[ "$(sql "select KontoBankowe from studenci where ID=1")" = "61 1090 1014 0000 0712 1981 2874" ] || fail "payout stored"
run student set 1 --wants-invoice on --services on --interest-kind 1 --tuition "1 234,50" --reason "Rabat" || fail "set"
[ "$(sql "select ChceFakture, isDodatkoweUwagi, jakieodsetki, jakiesaldo, ktozmienil from studenci where ID=1")" = "True|1|1|12345000|solvarenta-cli" ] \
  || fail "set stored: $(sql "select ChceFakture, isDodatkoweUwagi, jakieodsetki, jakiesaldo, ktozmienil from studenci where ID=1")"
run student set 1 --tuition "12,3x" 2> /dev/null && fail "a bad amount must be refused"

# The mass change: the list, then all of it at once.
[ "$(run student mass list --status 0 --name now | cut -f1 | tr '\n' ' ')" = "2 3 " ] || fail "mass list"
run student mass run --status 0 1 2 2> /dev/null; [ $? = 2 ] || fail "mass run without a change"
out=$(run student mass run --status 0 2 4 --to 3 --zero-balance) && fail "a student of another status is not in the list"
echo "$out" | grep -q "zmieniono 1 " || fail "mass said: $out"
[ "$(sql "select status, Saldo from studenci where ID in (2, 4) order by ID")" = "3|0
3|0" ] || fail "mass stored"
[ "$(sql "select Saldo from studenci where ID=1")" = -500000 ] || fail "mass touched an unticked student"
echo ok
