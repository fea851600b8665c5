#!/usr/bin/env bash
# The administrator's first steps on a fresh database: accounts and rights
# from the tool, passwords never on the command line; help after any command;
# files made for the owner only.
source "$(dirname "$0")/fixture.bash"

# --help and -h: the usage on stdout, exit 0, before any database is looked for.
for args in "--help" "-h" "user --help" "payment change 5 -h" "student set 1 --help" "number audit --help"; do
  out=$(run $args 2> "$home/err"); code=$?
  [ $code -eq 0 ] || fail "$args: exit $code"
  [ -s "$home/err" ] && fail "$args: wrote to stderr: $(cat "$home/err")"
  echo "$out" | grep -q "^Użycie:" || fail "$args: no usage"
done
run payment --help | grep -q "^  payment add" || fail "a command's help does not describe it"
run payment --help | grep -q "^  student" && fail "a command's help describes other commands"
run student set 1 --help | grep -q -- "--payer IDPLATNIKA|0" || fail "a command's help leaves out its options"
[ -e "$home/solvarenta.db" ] && fail "help opened a database"

# init makes a database nobody can log in to; the first administrator is made here.
run init > /dev/null 2> "$home/err" || fail init
grep -q "user add LOGIN" "$home/err" || fail "init does not name the next step"
[ "$(run user list)" = "" ] || fail "a fresh database holds accounts"
printf 'Tajne123\n' | run user add admin --name "Maria Zielińska" --all-rights > /dev/null 2> "$home/err" || fail "user add: $(cat "$home/err")"
run --json user list > "$home/users"
grep -q '"login":"admin"' "$home/users" || fail "the account is not listed"
grep -q '"nazwa":"Maria Zielińska"' "$home/users" || fail "the name is not stored"
grep -q '"Logowanie","Studenci"' "$home/users" || fail "all rights were not granted"
grep -q 'Tylko stypendia' "$home/users" && fail "--all-rights narrowed the account to scholarships"
# Stored as the login checks it: Base64 of the password's MD5.
hash=$(printf 'Tajne123' | openssl dgst -md5 -binary | base64)
[ "$(sql_file "$home/solvarenta.db" "select pass from users where username='admin'")" = "$hash" ] || fail "the password is not stored in the login's form"
run check > /dev/null || fail "the database is not sound after user add"

# Refusals: each exits 1 with its reason and makes no account.
while IFS='|' read -r password args message; do
  printf '%s\n' "$password" | run user add $args > /dev/null 2> "$home/err" && fail "accepted: $args"
  grep -qF "$message" "$home/err" || fail "$args: expected \"$message\", got \"$(cat "$home/err")\""
done <<'EOF'
Tajne123|admin --name Ktoś --all-rights|już istnieje
Tajne123|ADMIN --name Ktoś --all-rights|już istnieje
ab1cd|jan --name Jan --all-rights|nie spełnia wymagań
tajnehaslo|jan --name Jan --all-rights|nie spełnia wymagań
Tajne123|jan --name Jan --rights Logowanie,Kasa|Nieznane uprawnienie "Kasa"
EOF
[ "$(run user list | wc -l)" -eq 1 ] || fail "a refused account was made"
: | run user add jan --name Jan > /dev/null 2> "$home/err" && fail "an account without a password"
run user add jan --name Jan --all-rights --rights Logowanie < /dev/null > /dev/null 2>&1; [ $? -eq 2 ] || fail "--rights with --all-rights is not a usage error"

# Rights, lock, password: what the login will find.
printf 'Haslo456\n' | run user add jan --name "Jan Nowak" --rights "Logowanie, Studenci" > /dev/null || fail "user add with rights"
run user rights jan --rights Logowanie,Faktury,"Tylko stypendia" || fail "user rights"
run --json user list | grep '"login":"jan"' | grep -q '"uprawnienia":\["Logowanie","Faktury","Tylko stypendia"\]' || fail "rights not replaced"
run user rights jan --rights Studenci 2> "$home/err" || fail "rights without Logowanie"
grep -q '"Logowanie"' "$home/err" || fail "no warning that the account cannot log in"
sql_file "$home/solvarenta.db" "update users set ile=3 where username='jan'"
run user lock jan && run user list | grep "^jan" | grep -q zablokowane || fail "lock"
run user unlock jan && [ "$(sql_file "$home/solvarenta.db" "select blokada, ile from users where username='jan'")" = "0|0" ] || fail "unlock"
printf 'Nowe7890\n' | run user password jan > /dev/null || fail "user password"
[ "$(sql_file "$home/solvarenta.db" "select substr(wygasa,1,10) from users where username='jan'")" = "1990-01-01" ] || fail "the next login does not ask for a new password"
run user list | grep "^jan" | grep -q "zmiana hasła przy logowaniu" || fail "the list does not say a change is due"
run user lock nikt 2> "$home/err" && fail "a missing account was locked"
grep -q 'Nie ma użytkownika o loginie "nikt"' "$home/err" || fail "no message for a missing account"
run user password jan Nowe7890 < /dev/null > /dev/null 2>&1; [ $? -eq 2 ] || fail "a password on the command line was taken"

# Owner-only files: the database with its -wal and -shm, the settings, the logs, the demo accounts,
# whatever the umask of the shell that starts the tool.
umask 022
run --db "$home/demo.db" demo --students 5 > "$home/demo.out" || fail demo
grep -q "kwestor / " "$home/demo-konta.txt" || fail "demo-konta.txt lacks the accounts"
grep -q "Dane logowania przykładowych kont zapisano w $home/demo-konta.txt" "$home/demo.out" || fail "demo does not say where the accounts are"
# A calendar the tool cannot read whole is written to the day's log.
mkdir -p "$home/swieta" && printf '2026-13-40\n' > "$home/swieta/2026.swieto" && chmod 600 "$home/swieta/2026.swieto"
run --db "$home/demo.db" recalc --all > /dev/null 2>&1
log=$(find "$home/Log" -name log.txt | head -1)
[ -n "$log" ] || fail "no log was written"
for f in solvarenta.db demo.db demo-konta.txt solvarenta.ini "${log#$home/}"; do
  [ "$(stat -c %a "$home/$f")" = 600 ] || fail "$f is $(stat -c %a "$home/$f")"
done
for d in Log "$(dirname "${log#$home/}")"; do
  [ "$(stat -c %a "$home/$d")" = 700 ] || fail "folder $d is $(stat -c %a "$home/$d")"
done
# SQLite's -wal and -shm exist while a writer works.
"$cli" --home "$home" --db "$home/fresh.db" demo --students 300 > /dev/null &
pid=$!
for _ in $(seq 1 300); do [ -e "$home/fresh.db-wal" ] && [ -e "$home/fresh.db-shm" ] && break; sleep 0.01; done
for f in fresh.db-wal fresh.db-shm; do
  [ -e "$home/$f" ] || fail "$f never appeared"
  [ "$(stat -c %a "$home/$f")" = 600 ] || fail "$f is $(stat -c %a "$home/$f")"
done
wait $pid || fail "demo into a fresh file"
[ "$(stat -c %a "$home/fresh.db")" = 600 ] || fail "fresh.db is $(stat -c %a "$home/fresh.db")"
exit 0
