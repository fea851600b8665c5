#!/usr/bin/env bash
# What the tool refuses, and that a refusal changes no byte: impossible dates,
# missing databases, damaged holiday files, unbounded samples; and that two
# programs marking holidays at once both keep their marks.
set -u
cli=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run() { "$cli" --home "$home" --today 2026-12-14 "$@"; }

# --today outside a sane window never reaches the data.
run init > /dev/null || fail init
for day in 0001-01-01 1989-12-31 2101-01-01 9999-12-31; do
  "$cli" --home "$home" --today $day recalc --all > /dev/null 2> "$home/err"; code=$?
  [ $code -ne 0 ] || fail "--today $day accepted"
  grep -q "poza dopuszczalnym zakresem" "$home/err" || fail "--today $day: no clear message"
done

# Only init and demo create a database; a mistyped or empty file is refused and left as it was.
for cmd in info "recalc --all" check; do
  run --db "$home/literowka.db" $cmd > /dev/null 2> "$home/err" && fail "$cmd created a database"
  grep -q "nie istnieje" "$home/err" || fail "$cmd: no clear message for a missing file"
done
[ -e "$home/literowka.db" ] && fail "a refused path was created"
: > "$home/pusty.db"
run --db "$home/pusty.db" info > /dev/null 2> "$home/err" && fail "an empty file was taken as a database"
grep -q "jest pusty" "$home/err" || fail "no clear message for an empty file"
[ -s "$home/pusty.db" ] && fail "the empty file was written"
run --db "$home/pusty.db" init > /dev/null || fail "init must turn an empty file into a database"
run --db "$home/pusty.db" check > /dev/null || fail "check on a sound database"
echo "nie baza" > "$home/tekst.db"
run --db "$home/tekst.db" init > /dev/null 2> "$home/err" && fail "a text file became a database"
grep -q "nie jest bazą danych" "$home/err" || fail "no clear message for a foreign file"
[ "$(cat "$home/tekst.db")" = "nie baza" ] || fail "a foreign file was changed"

# Holiday files: UTF-16 as an editor saves "Unicode" is read; damaged ones are reported and not overwritten.
printf '\xff\xfe' > "$home/h16"; printf '2026-05-04\n2026-11-02\n' | iconv -f UTF-8 -t UTF-16LE >> "$home/h16"
mkdir -p "$home/swieta"; cp "$home/h16" "$home/swieta/2026.swieto"
run holidays 2026 > "$home/days" 2> "$home/err" || fail "a UTF-16 calendar must be read"
[ "$(cat "$home/days")" = "$(printf '2026-05-04\n2026-11-02')" ] || fail "UTF-16 calendar read wrongly"
printf '2027-01-01\n2027-13-40\n2027-12-24\n' > "$home/swieta/2027.swieto"
cp "$home/swieta/2027.swieto" "$home/damaged"
run holidays 2027 > "$home/days" 2> "$home/err" && fail "a damaged calendar listed as if whole"
grep -q "wiersz 2 pominięty" "$home/err" || fail "the skipped line is not named"
run holidays 2027 --mark 2027-12-31 > /dev/null 2> "$home/err" && fail "a damaged calendar was overwritten"
grep -q -- "--force" "$home/err" || fail "the refusal does not say how to force it"
cmp -s "$home/damaged" "$home/swieta/2027.swieto" || fail "the refused calendar changed"
run holidays 2027 --mark 2027-12-31 --force > "$home/days" 2> /dev/null || fail "--force"
cmp -s "$home/damaged" "$home/swieta/2027.swieto.bak" || fail "the damaged calendar was not kept as .bak"
grep -qx 2027-12-24 "$home/days" && grep -qx 2027-12-31 "$home/days" || fail "forced write lost days"
mkdir -p "$home/swieta/2028.swieto"
run holidays 2028 --mark 2028-01-03 > /dev/null 2>&1 && fail "a folder in place of a calendar was accepted"

# Three programs marking at once: every mark stays.
for round in 1 2 3 4 5 6; do
  rm -f "$home/swieta/2029.swieto"
  run holidays 2029 --mark 2029-03-0$round > /dev/null &
  run holidays 2029 --mark 2029-04-0$round > /dev/null &
  run holidays 2029 --mark 2029-05-0$round > /dev/null &
  wait
  for m in 03 04 05; do
    grep -qx "2029-$m-0$round" "$home/swieta/2029.swieto" || fail "round $round: the mark of 2029-$m-0$round was lost"
  done
done

# demo: bounded, all or nothing.
run --db "$home/d.db" demo --students 2147483647 > /dev/null 2> "$home/err" && fail "an absurd sample accepted"
grep -q "zakresie" "$home/err" || fail "no clear message for demo bounds"
run --db "$home/d.db" demo --students 1 --years 2000000000 > /dev/null 2>&1 && fail "an absurd number of years accepted"
"$cli" --home "$home" --db "$home/d.db" demo --students 3000 > /dev/null 2>&1 &
pid=$!
for _ in $(seq 1 100); do [ -s "$home/d.db-wal" ] && break; sleep 0.05; done
sleep 0.3
kill -9 $pid 2>/dev/null; wait $pid 2>/dev/null
[ "$(run --json --db "$home/d.db" info | grep -o '"studenci":[0-9]*')" = '"studenci":0' ] || fail "a killed demo left students behind"
run --db "$home/d.db" demo --students 20 > /dev/null || fail "demo after a killed one"
exit 0
