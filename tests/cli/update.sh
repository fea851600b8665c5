#!/usr/bin/env bash
# The update commands against a real FTP server on 127.0.0.1: what is offered,
# the maker's signing tool, and that a program without the maker's key takes
# no version at all.
set -u
cli=$1
home=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server"; rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run() { "$cli" --home "$home/program" "$@"; }

mkdir -p "$home/program" "$home/ftp/Solvarenta/OrvanisDyplom/101"
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
/usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$port" -d "$home/ftp" > "$home/ftp.log" 2>&1 &
server=$!
for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.1; done
printf '[aktualizacja]\nserwer=127.0.0.1\nport=%s\n' "$port" > "$home/program/solvarenta.ini"

run update status --json > "$home/out" || fail "status"
grep -q '"version":100' "$home/out" || fail "status: a new install is version 100: $(cat "$home/out")"
[ "$(tr -d '\r\n' < "$home/program/OrvanisDyplom_wersja.dat")" = 100 ] || fail "the version file was not created"

run update check > "$home/out" || fail "check without a version on the server must succeed"
grep -q "Brak nowej wersji" "$home/out" || fail "check: $(cat "$home/out")"

printf 'Wersja 1.01: nowy wydruk\n' > "$home/ftp/Solvarenta/OrvanisDyplom/101/info.txt"
head -c 50000 /dev/urandom > "$home/ftp/Solvarenta/OrvanisDyplom/101/orvanisdyplom.zip"
run update check --json > "$home/out" || fail "check"
grep -q '"new_version":101' "$home/out" && grep -q 'nowy wydruk' "$home/out" || fail "check offers 1.01: $(cat "$home/out")"

# The maker signs the version on the server; without a key of its own the
# tool refuses it and keeps nothing.
openssl genpkey -algorithm ed25519 -out "$home/maker.pem" 2> /dev/null || fail "openssl"
run update sign "$home/ftp/Solvarenta/OrvanisDyplom/101" --key "$home/maker.pem" > /dev/null || fail "sign"
grep -q "^product=OrvanisDyplom$" "$home/ftp/Solvarenta/OrvanisDyplom/101/manifest.txt" || fail "manifest"
run update sign "$home/ftp/Solvarenta/OrvanisDyplom/101" > /dev/null 2>&1; [ $? -eq 2 ] || fail "sign without a key is a usage error"
if ! run update status | grep -q "Klucz producenta: jest"; then
  run update download > /dev/null 2> "$home/err" && fail "a version was taken without the maker's key"
  grep -q "Brak klucza publicznego" "$home/err" || fail "download: $(cat "$home/err")"
  run update download --only-save --all > /dev/null 2>&1 && fail "--only-save --all took a version without the maker's key"
  [ -e "$home/program/versions/101/OrvanisDyplom.zip" ] && fail "a refused archive was kept"
  run update verify "$home/ftp/Solvarenta/OrvanisDyplom/101" > /dev/null 2>&1 && fail "verify without the maker's key"
  # Even a version put into versions/ by hand is not installed unproved.
  mkdir -p "$home/program/versions/101"
  cp "$home/ftp/Solvarenta/OrvanisDyplom/101/"* "$home/program/versions/101/"
  mv "$home/program/versions/101/orvanisdyplom.zip" "$home/program/versions/101/OrvanisDyplom.zip"
  run update apply 101 > /dev/null 2> "$home/err" && fail "apply without the maker's key"
  changer="$(dirname "$cli")/solvarenta-update"
  if [ -x "$changer" ]; then
    "$changer" --home "$home/program" OrvanisDyplom 101 /OnlySave > /dev/null 2>&1 && fail "the changer installed an unproved version"
  fi
  [ "$(tr -d '\r\n' < "$home/program/OrvanisDyplom_wersja.dat")" = 100 ] || fail "the version file changed"
fi

# A version file with text in it is named with its content, and kept.
echo "wersja?" > "$home/program/OrvanisDyplom_wersja.dat"
run update check > /dev/null 2> "$home/err" && fail "a damaged version file passed"
grep -q "OrvanisDyplom_wersja.dat" "$home/err" && grep -q "wersja?" "$home/err" || fail "version file: $(cat "$home/err")"

# The change list of a downloaded version, printed as "Drukuj" prints it.
mkdir -p "$home/program/versions/105"
printf 'Wersja 1.05\nPoprawki \xb3\xb9cznie\n' > "$home/program/versions/105/info.txt"   # Windows-1250
run update notes 105 --pdf "$home/zmiany.pdf" > /dev/null || fail "notes"
pdftotext "$home/zmiany.pdf" - | grep -q "w wersji 1.05" || fail "notes: no heading"
pdftotext "$home/zmiany.pdf" - | grep -q "Poprawki łącznie" || fail "notes: the change list was not read as Windows-1250"
run update notes 106 --pdf "$home/brak.pdf" > /dev/null 2>&1 && fail "notes of a version not downloaded"
[ -e "$home/brak.pdf" ] && fail "a PDF was left for a missing version"

# Nobody at the address: a reason and exit 1, quickly.
kill "$server"; wait "$server" 2> /dev/null; server=""
echo 100 > "$home/program/OrvanisDyplom_wersja.dat"
start=$(date +%s)
run update check > /dev/null 2> "$home/err" && fail "check with the server down must report it"
[ $(( $(date +%s) - start )) -le 6 ] || fail "check with the server down took too long"
echo ok
