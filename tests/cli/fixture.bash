# Sourced first by the command-line tests: the tool under test ($1), a program
# folder of the test's own removed at its end, `run` for the tool on it with
# a fixed day, `sql` for its embedded database, and `fail`.
set -u
cli=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run() { "$cli" --home "$home" --today 2026-12-14 "$@"; }
db="$home/solvarenta.db"
source "$(dirname "${BASH_SOURCE[0]}")/sqlite_query.bash"
sql() { sql_file "$db" "$1"; }
