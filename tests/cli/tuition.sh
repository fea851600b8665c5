#!/usr/bin/env bash
# tuition and promo commands as a user runs them: the walk's counts, one
# student's generation, the code a student's schemes are read for.
source "$(dirname "$0")/fixture.bash"
run init > /dev/null || fail init
sql "insert into miasta (id, miasto) values (1, 'Gdańsk');
     insert into plany (IDPlanu, NazwaPlanu, idMiasta) values (1, '2026 G', 1);
     insert into tryby (IDTrybu, NazwaTrybu, Plan) values (1, 'Niestacjonarne', 1);
     insert into kierunki (IDKierunku, NazwaKierunku, Tryb) values (1, 'Zarządzanie', 1);
     insert into specjalnosci (IDSpecjalnosci, NazwaSpecjalnosci, Kierunek) values (1, 'Finanse', 1);
     insert into raty (idspecjalnosci, czesne, data, tytul, lcid, rodzaj, NazwaSpec, NazwaKier, NazwaTryb, kod) values
       (0, 10000000, '2026-10-01 00:00:00', 'Rata 1', 1045, 0, 'Finanse', 'Zarządzanie', 'Niestacjonarne', ''),
       (0, 8000000, '2026-10-01 00:00:00', 'Rata 1', 1045, 0, 'Finanse', 'Zarządzanie', 'Niestacjonarne', 'LATO');
     insert into PromKody (kod, active, numerowany, nod, ndo) values ('LATO', 1, 0, 0, 0);
     insert into studenci (ID, Nazwisko, Imie, status, Plan, Specjalnosc, DataUmowy, RodzajPlatnosci, kodprom, lcid) values
       (1, 'Nowak', 'Jan', 0, 1, 1, '2026-09-20 00:00:00', 0, 'lato', 1045),
       (2, 'Zając', 'Ewa', 0, 1, 1, '2026-09-20 00:00:00', 2, '', 1045),
       (3, 'Bez', 'Umowy', 0, 1, 1, NULL, 0, '', 1045);" || fail fixture

[ "$(run promo resolve --student 1)" = "LATO" ] || fail "code of student 1"
[ "$(run promo resolve --student 2)" = "Bez promocji" ] || fail "code of student 2"
run tuition schemes --specialisation 1 --kind 0 | grep -q "schematu standardowego" || fail "which scheme"
[ "$(run --json tuition schemes --names Finanse Zarządzanie Niestacjonarne --code LATO --kind 0 | grep -o '"czesne":"[0-9.]*"')" = '"czesne":"800.0000"' ] || fail "scheme under a code"

out=$(run tuition generate --specialisation 1 --tab miesieczne 2>"$home/err") ; code=$?
[ $code = 0 ] || fail "walk exit $code"
[ "$out" = "Naliczono: 2, pominięto: 1, błędy: 0" ] || fail "walk counts: $out"
grep -q "Brak schematu czesnego do naliczenia dla studenta Ewa Zając" "$home/err" || fail "walk message"
[ "$(sql "select DataWymagalnosci from obciazenia where IDStudenta=1")" = "2026-10-04 00:00:00" ] || fail "moved due date"
[ "$(run tuition generate --specialisation 1 --tab miesieczne 2>/dev/null)" = "Naliczono: 0, pominięto: 3, błędy: 0" ] || fail "second walk"

# One student: without --replace-unpaid the unpaid charge stays beside the new one.
run tuition generate --student 1 > /dev/null 2>&1 || fail "serial"
[ "$(sql "select count(*) from obciazenia where IDStudenta=1")" = 2 ] || fail "kept unpaid"
run tuition generate --student 1 --replace-unpaid > /dev/null 2>&1 || fail "serial replace"
[ "$(sql "select count(*) from obciazenia where IDStudenta=1")" = 1 ] || fail "replaced unpaid"
run tuition generate --student 3 2>"$home/err" && fail "no contract date accepted"
grep -q "Student nie ma ustawionej daty umowy" "$home/err" || fail "contract message"
run tuition generate 2>/dev/null; [ $? = 2 ] || fail "usage error"
exit 0
