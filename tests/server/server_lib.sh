# Shared by the server's process tests: the cluster's address from server.env,
# a database of the test's own, dropped at the end.
set -euo pipefail
cli=${1:?solvarenta-cli}
env_file=${2:?server.env}
set -a
# shellcheck disable=SC1090
. "$env_file"
set +a
psql=("$PGBINDIR/psql" -X -q -v ON_ERROR_STOP=1 -d postgres)
work=$(mktemp -d)
databases=()
cleanup() {
  for d in "${databases[@]}"; do "${psql[@]}" -c "drop database if exists $d with (force)" >/dev/null 2>&1 || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# new_database NAME: creates it and writes $work/NAME.udl naming it.
new_database() {
  local name="$1_$$"
  "${psql[@]}" -c "create database $name"
  databases+=("$name")
  printf 'Provider=PostgreSQL;Data Source=%s,%s;Initial Catalog=%s;User ID=%s;Password=%s\r\n' \
    "$PGHOST" "$PGPORT" "$name" "$PGUSER" "$PGPASSWORD" > "$work/$1.udl"
  echo "$name"
}

fail() { echo "FAIL: $*" >&2; exit 1; }
