#!/usr/bin/env bash
# The tool as a script would use it: create, fill, count; refuse to fill twice;
# refuse a database from a newer program without touching it.
set -euo pipefail
cli=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cli" --home "$home" --json init | grep -q '"schema":[0-9]' || fail "init"
# The answer is JSON whatever the path holds (a Windows path is full of backslashes).
odd="$home/we\"ird\\name.db"
"$cli" --db "$odd" --json init > "$home/init.json" || fail "init of $odd"
/usr/bin/python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); sys.exit(d["database"] != sys.argv[2])' \
    "$home/init.json" "$odd" || fail "init json: $(cat "$home/init.json")"
"$cli" --home "$home" --today 2026-12-14 --json demo --students 40 --years 2 --seed 7 > "$home/demo.json"
grep -q '"students":40' "$home/demo.json" || fail "demo count: $(cat "$home/demo.json")"
"$cli" --home "$home" --json info | grep -q '"studenci":40' || fail "info"

# A second fill would mix the sample into existing data.
if "$cli" --home "$home" demo --students 5 2> "$home/err.txt"; then fail "second demo accepted"; fi
grep -q "zawiera już dane" "$home/err.txt" || fail "second demo message: $(cat "$home/err.txt")"

# Same seed, same sample.
other=$(mktemp -d)
"$cli" --home "$other" --today 2026-12-14 --json demo --students 40 --years 2 --seed 7 > "$other/demo.json"
cmp -s <(sed 's/"accounts":\[[^]]*\]//' "$home/demo.json") <(sed 's/"accounts":\[[^]]*\]//' "$other/demo.json") || fail "seeded demo differs"
rm -rf "$other"

# Bad input ends in a Polish message and exit code, never a crash.
"$cli" --today 2026-13-01 info 2> "$home/err.txt" && fail "bad date accepted"
grep -q "Nieprawidłowa data" "$home/err.txt" || fail "bad date message"
echo "not a database" > "$home/bad.db"
"$cli" --db "$home/bad.db" info 2> "$home/err.txt" && fail "foreign file accepted"
grep -q "nie jest bazą danych" "$home/err.txt" || fail "foreign file message"
[ "$(cat "$home/bad.db")" = "not a database" ] || fail "foreign file changed"
echo ok
