#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server tests.
#   postgres_cluster.sh start STATE_DIR   initdb into a temporary folder, start on a free port of
#                                         127.0.0.1, write STATE_DIR/server.udl (a data-link file
#                                         naming the cluster's maintenance database) and server.env
#   postgres_cluster.sh stop STATE_DIR    stop the cluster and delete its folder
# The server refuses to run as root: then the cluster belongs to the system's postgres user (or
# nobody), and only this script's files are written as root.
set -euo pipefail
action=${1:?start or stop}
state=${2:?state folder}
mkdir -p "$state"

bindir=""
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  [ -x "$d/initdb" ] && { bindir=$d; break; }
done
if [ -z "$bindir" ] && command -v pg_config >/dev/null; then bindir=$(pg_config --bindir); fi
[ -n "$bindir" ] && [ -x "$bindir/initdb" ] || { echo "initdb not found (install postgresql)" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$owner" -- "$@"; else "$@"; fi
}
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  owner=nobody
  id postgres >/dev/null 2>&1 && owner=postgres
fi

stop_cluster() {
  [ -f "$state/datadir" ] || return 0
  local dir
  dir=$(cat "$state/datadir")
  if [ -d "$dir/data" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  rm -f "$state/datadir" "$state/server.udl" "$state/server.env"
}

if [ "$action" = stop ]; then
  stop_cluster
  exit 0
fi

stop_cluster # a cluster left by a run that was killed
dir=$(mktemp -d /tmp/solvarenta-pg.XXXXXX)
echo "$dir" > "$state/datadir"
chmod 755 "$dir"
chown "$owner" "$dir"
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
printf '%s\n' "$password" > "$dir/pwfile"
chown "$owner" "$dir/pwfile"
chmod 600 "$dir/pwfile"
as_owner "$bindir/initdb" -D "$dir/data" -U solvarenta --pwfile="$dir/pwfile" --auth-host=scram-sha-256 \
  --auth-local=trust --encoding=UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 ||
  { cat "$dir/initdb.log" >&2; exit 1; }
rm -f "$dir/pwfile"

for attempt in 1 2 3 4 5; do
  port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  # Nothing here must survive the run: no fsync, no full pages.
  if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
       -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$dir -c fsync=off \
           -c synchronous_commit=off -c full_page_writes=off -c max_connections=200 \
           -c lc_messages=C" >/dev/null; then
    break
  fi
  port=""
done
[ -n "$port" ] || { cat "$dir/server.log" >&2; exit 1; }

umask 077
printf '[oledb]\r\n; Everything after this line is an OLE DB initstring\r\nProvider=PostgreSQL;Data Source=127.0.0.1,%s;Initial Catalog=postgres;User ID=solvarenta;Password=%s\r\n' \
  "$port" "$password" > "$state/server.udl"
printf 'PGHOST=127.0.0.1\nPGPORT=%s\nPGUSER=solvarenta\nPGPASSWORD=%s\nPGDATABASE=postgres\nPGBINDIR=%s\nPGSOCKETDIR=%s\n' \
  "$port" "$password" "$bindir" "$dir" > "$state/server.env"
echo "PostgreSQL $("$bindir/postgres" --version | awk '{print $3}') na 127.0.0.1:$port ($dir)"
