#!/usr/bin/env bash
# The same sample on SQLite and on PostgreSQL: every student's balance and
# interest equal to the grosz.
. "$(dirname "$0")/server_lib.sh"

new_database roznice >/dev/null
mkdir -p "$work/sqlite" "$work/server"
today=2026-12-14
"$cli" --home "$work/sqlite" --today $today demo --students 2000 --seed 5 >/dev/null
"$cli" --home "$work/server" --udl "$work/roznice.udl" --today $today demo --students 2000 --seed 5 >/dev/null
"$cli" --home "$work/sqlite" --today $today --json recalc --all > "$work/sqlite.json"
"$cli" --home "$work/server" --udl "$work/roznice.udl" --today $today --json recalc --all > "$work/server.json"

students=$(grep -c '"saldo"' "$work/sqlite.json")
[ "$students" -gt 1000 ] || fail "only $students students recalculated"
grep -q '"odsetki":"[1-9]' "$work/sqlite.json" || fail "no student owes interest: the check would prove little"
diff <(sort "$work/sqlite.json") <(sort "$work/server.json") || fail "the databases differ"
"$cli" --home "$work/server" --udl "$work/roznice.udl" check >/dev/null || fail "check found the server schema wanting"
echo "1 passed, 0 failed"
