#!/usr/bin/env bash
# application and average as a user runs them: the list by kind and days, a
# student's files, averages of one student and of the applicants, the batch
# download from an FTP server and the refusals of bad input.
source "$(dirname "$0")/fixture.bash"
run init > /dev/null || fail init
sql "insert into rodzaj (idrodzaju, nazwa) values (1, 'Wykład');
     insert into zaliczenia (idzaliczenia, nazwa) values (1, 'Egzamin');
     insert into przedmioty (idprzedmiotu, nazwa) values (1, 'Analiza'), (2, 'Fizyka');
     insert into przedmiotywykladowcy (idwpisu, idprzedmiotu, semestr, rodzaj, weryfikacja) values
       (1, 1, 'I', 1, 1), (2, 2, 'I', 1, 1), (3, 1, 'II', 1, 1);
     insert into studenci (ID, Nazwisko, Imie, NumerAlbumu, Semestr, status) values
       (1, 'Nowak', 'Jan', 'S-1', 'II', 0), (2, 'Zając', 'Ewa', 'S-2', 'III', 0), (3, 'Król', 'Ola', 'S-3', 'XI', 0);
     insert into oceny (idstudenta, semestr, idprzedmiotu, Ocena1, Ocena2) values
       (1, 'I', 1, '4', '5'), (1, 'I', 2, '4.5', 'ZAL'), (2, 'II', 3, '3,5', null);
     insert into doc (ids, date, fileName, opis, isstyp, rodzaj) values
       (1, '2026-12-10 09:00:00', 'wniosek.pdf', 'Wniosek', 1, 3),
       (1, '2026-12-10 09:01:00', 'dochody.pdf', 'Załącznik', 1, 3),
       (2, '2026-12-11 10:00:00', 'orzeczenie.pdf', 'Wniosek', 1, 2),
       (3, '2026-12-12 10:00:00', 'wniosek.pdf', 'Wniosek', 1, 1);
     insert into StypendiaDane (ids, konto) values (1, '61 1090 1014 0000 0712 1981 2874');" || fail fixture

# Kind 3 is the rector's scholarship in the filter and in the grid alike.
[ "$(run application list --kind 3 --from 2026-12-01 --to 2026-12-14 | cut -f3,5)" = "Nowak	STYPENDIUM REKTOR DLA NAJLEPSZYCH STUDENTÓW" ] \
  || fail "kind 3: $(run application list --kind 3 --from 2026-12-01 --to 2026-12-14)"
[ "$(run application list | wc -l)" = 3 ] || fail "whole list"
[ "$(run application list --from 2026-12-11 --to 2026-12-11 | cut -f3)" = "Zając" ] || fail "one day"
run --json application list --kind 3 | grep -q '"konto":"61 1090 1014 0000 0712 1981 2874"' || fail "json list"
[ "$(run application files --student 1 | cut -f3 | tr '\n' ' ')" = "wniosek.pdf dochody.pdf " ] || fail "files"
run application list --from 2026-12-14 --to 2026-12-01 2>"$home/err" && fail "reversed days accepted"
grep -q "jest późniejsza niż data" "$home/err" || fail "reversed days message"
run application list --kind 7 2>/dev/null; [ $? = 2 ] || fail "unknown kind is a usage error"

# One student: semester I's grades 4 and 5 count, "4.5" and "ZAL" do not.
[ "$(run --json average --student 1 --semesters I)" = '{"policzone":2,"semestry":[{"oceny":2,"roznice":0,"semestr":"I","srednia":"4.50"}],"srednia":"4.50","student":1}' ] \
  || fail "average: $(run --json average --student 1 --semesters I)"
run average --student 1 | grep -q "^Średnia	4,50	policzone oceny: 2" || fail "previous semester by default"
run average --student 1 --semesters I,XI 2>/dev/null; [ $? = 2 ] || fail "semester XI accepted"

# The applicants: kind 2 lists Zając with semester II; a semester outside I..X is said.
[ "$(run average applicants --kind 2 --from 2026-12-01 --to 2026-12-14)" = "Ewa Zając, S-2    średnia ocen: 3,50 - semestr 2" ] \
  || fail "applicants: $(run average applicants --kind 2 --from 2026-12-01 --to 2026-12-14)"
run average applicants --kind 1 --from 2026-12-01 --to 2026-12-14 2>"$home/err" && fail "bad semester listed"
grep -q "XI" "$home/err" || fail "bad semester message: $(cat "$home/err")"
run average applicants --kind 4 2>"$home/err" && fail "nobody listed"
grep -q "Nie znaleziono studentów którzy wysłali wniosek o stypendium" "$home/err" || fail "nobody message"
run average applicants --kind 2 --from 2026-12-01 --to 2026-12-14 --xlsx "$home/Srednie" || fail "workbook"
[ -s "$home/srednie.xlsx" ] || fail "workbook file"

# The batch download from the portal's FTP server into OUT/WnioskiStypendia.
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
mkdir -p "$home/ftp/application/assets/doc/L/1" "$home/ftp/application/assets/doc/L/2"
echo "wniosek Nowaka" > "$home/ftp/application/assets/doc/L/1/wniosek.pdf"
echo "orzeczenie" > "$home/ftp/application/assets/doc/L/2/orzeczenie.pdf"
echo "zły" > "$home/ftp/application/assets/doc/L/2/..\\zly.pdf"
/usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$port" -d "$home/ftp" -u portal -P "Haslo-Portalu-1" >/dev/null 2>&1 &
ftp=$!
trap 'kill $ftp 2>/dev/null; rm -rf "$home"' EXIT
for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.1; done
printf '[portal]\nftp_serwer=127.0.0.1\nftp_port=%s\nftp_login=portal\nftp_haslo=Haslo-Portalu-1\n' "$port" > "$home/solvarenta.ini"
run application download --out "$home/out" >"$home/out.txt" 2>"$home/err" || fail "download: $(cat "$home/err")"
grep -q "Pomyślnie pobrano wnioski studentów" "$home/out.txt" || fail "download message"
grep -q "niedozwolonych nazwach: 1" "$home/out.txt" || fail "hostile name not counted"
[ "$(cat "$home/out/WnioskiStypendia/S-1/wniosek.pdf")" = "wniosek Nowaka" ] || fail "student folder"
[ "$(ls "$home/out/WnioskiStypendia/S-2")" = "orzeczenie.pdf" ] || fail "second folder: $(ls "$home/out/WnioskiStypendia/S-2")"
grep -rq "Haslo-Portalu-1" "$home/Log" 2>/dev/null && fail "password logged"
kill $ftp; wait $ftp 2>/dev/null
run application download --out "$home/out" 2>"$home/err" && fail "download with the server down"
grep -q "Wystąpił problem podczas pobierania wniosków studentów" "$home/err" || fail "server down message"
[ -f "$home/out/WnioskiStypendia/S-1/wniosek.pdf" ] || fail "previous download lost"
exit 0
