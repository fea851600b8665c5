/*
 * Builds and runs the student lists for the search page and the pick-a-student dialog, and finds
 * text prefixes in a list that is already open. Each class works on one named dataset of TdaneDB,
 * created by listOf on first use and reused afterwards. Each search swaps that dataset's SQL,
 * binds the typed text as parameters and reopens it. A whole number searches album numbers, a
 * number followed by S jumps to that student, and any other text searches surnames.
 */
#include "core/register/student_search.h"

#include "core/data/data_module.h"
#include "core/data/display_rules.h"
#include "core/register/current_student.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace {
// A dataset already registered under the name is reused, and the sql passed in is then ignored.
// Two objects on the same data therefore share one list.
SharedDataset& listOf(TdaneDB& data, const QString& name, const QString& sql)
{
    if (SharedDataset* existing = data.dataset(name))
        return *existing;
    return data.addDataset(name, sql);
}
}

QString statusFragment(bool onlyStudents)
{
    return onlyStudents ? QStringLiteral(" and [status]=0 ") : QStringLiteral(" and [status]<>999 ");
}

bool isSearchInteger(const QString& text)
{
    // The pattern rejects spaces, decimals and letters before conversion. toInt then fails past 32
    // bits, so "99999999999" matches the pattern but gives false.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return false;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value != -666;
}

void bindBeginsWith(SharedDataset& dataset, const QString& param, const QString& text)
{
    // One text fills three parameters: param, param_from and param_to, so "t" gives "t", "t_from"
    // and "t_to".
    const Dialect::BeginsWithValues v = Dialect::beginsWithValues(text);
    dataset.setParam(param, v.pattern);
    dataset.setParam(param + QStringLiteral("_from"), v.from);
    dataset.setParam(param + QStringLiteral("_to"), v.to);
}

bool locateIncremental(SharedDataset& list, const QString& text)
{
    // A number matches album numbers by prefix, so "123" also finds "1234". "-666" counts as text
    // and searches surnames.
    return locateBeginsWith(list, isSearchInteger(text) ? QStringLiteral("numeralbumu") : QStringLiteral("nazwisko"), text);
}

bool locateBeginsWith(SharedDataset& list, const QString& columnName, const QString& text)
{
    // A column that the list's record lacks gives false at once, with no scan.
    const int column = list.record().indexOf(columnName);
    if (column < 0)
        return false;
    // The loop ends only on a match or when the rows run out. Rows past those already fetched are
    // pulled in until the index is covered or nothing more can be fetched.
    for (int row = 0;; ++row) {
        while (row >= list.rowCount() && list.canFetchMore())
            list.fetchMore();
        if (row >= list.rowCount())
            return false;
        // Values are compared as text, so a numeric album column matches by its leading digits.
        if (list.record(row).value(column).toString().startsWith(text, Qt::CaseInsensitive)) {
            list.setCurrentRow(row);
            return true;
        }
    }
}

// ---- StudentSearch ----------------------------------------------------------

QString StudentSearch::selectSql(const QString& tableHint)
{
    return QStringLiteral(
        "select imie, nazwisko, saldo, odsetki, numeralbumu, NazwaPlanu, NazwaTrybu, NazwaKierunku, NazwaSpecjalnosci, "
        "semestr, GrupaJezykowa, GrupaKonwersatoryjna, AdresZameldowania, studenci.[plan], studenci.id, studenci.lcid "
        "from studenci") + tableHint + QStringLiteral(" "
        "left outer join kierunki on idkierunku=studenci.kierunek "
        "left outer join specjalnosci on idspecjalnosci=studenci.specjalnosc "
        "left outer join tryby on idtrybu=studenci.tryb "
        "left outer join plany on plany.idplanu=studenci.[plan] ");
}

QString StudentSearch::searchSql(const Dialect& d, bool byNumber, bool onlyStudents)
{
    // The column searched is the one ordered by, so its index gives both.
    const QString column = byNumber ? QStringLiteral("numeralbumu") : QStringLiteral("nazwisko");
    // tableHint goes right after "from studenci" and before the joins, and the hint names the
    // index of the searched column.
    return selectSql(d.useIndex(byNumber ? QStringLiteral("studenci_album") : QStringLiteral("studenci_nazwisko")))
        + QStringLiteral("where ") + d.beginsWith(column, QStringLiteral("t")) + statusFragment(onlyStudents)
        + QStringLiteral("order by ") + column;
}

StudentSearch::StudentSearch(TdaneDB& data)
    : data_(data), results_(&listOf(data, QStringLiteral("szukaj_s"), selectSql()))
{
    // Balance and interest in the currency of the student's account.
    const Dialect& d = data.adoc().dialect();
    // Each money column is formatted by the row's own lcid, which the select includes as
    // studenci.lcid.
    for (const QString column : {QStringLiteral("saldo"), QStringLiteral("odsetki")})
        results_->setDisplayRule(column, currencyRule(d, QStringLiteral("lcid")));
}

StudentSearch::Outcome StudentSearch::search(const QString& text, bool onlyStudents)
{
    if (text.size() < 2)
        return Outcome::TooShort;
    // A whole number followed by a capital S jumps instead of searching, so "12345S" asks
    // CurrentStudent for album 12345. A lowercase s or "12S3" is searched as text. The length
    // check counts the S, so "5S" still jumps.
    if (text.endsWith(QLatin1Char('S')) && isSearchInteger(text.chopped(1))) {
        CurrentStudent* current = CurrentStudent::of(data_);
        // With no current student the result is NoJump, the same as for a number that is not
        // found.
        return current && current->locateAlbum(text.chopped(1)) ? Outcome::Jumped : Outcome::NoJump;
    }
    results_->setSql(searchSql(data_.adoc().dialect(), isSearchInteger(text), onlyStudents));
    bindBeginsWith(*results_, QStringLiteral("t"), text);
    results_->open();
    return Outcome::Searched;
}

void StudentSearch::premiumList()
{
    // coalesce turns null flags into 0, so a row with premium and premiumset at 1 and
    // premiumakcept null or 0 is listed.
    results_->setSql(selectSql()
                     + QStringLiteral("where coalesce(premium,0)=1 and coalesce(premiumset,0)=1 and coalesce(premiumakcept,0)=0 "
                                      "order by nazwisko "));
    results_->open();
}

bool StudentSearch::openChosen(int row)
{
    // isEmpty is checked before the bounds, so an empty list returns false without reading a
    // record.
    if (results_->isEmpty() || row < 0 || row >= results_->rowCount())
        return false;
    CurrentStudent* current = CurrentStudent::of(data_);
    // The student is located by the id taken from the chosen row, not by the row's position.
    return current && current->locate(results_->record(row).value(QStringLiteral("id")).toLongLong());
}

// ---- StudentFinder ----------------------------------------------------------

QString StudentFinder::selectSql(const QString& tableHint)
{
    return QStringLiteral(
        "select studenci.id, nazwisko, imie, numeralbumu, NazwaPlanu, NazwaTrybu, NazwaKierunku, NazwaSpecjalnosci, opis, "
        "AdresKor, MiastoKor, KodKor, AdresZameldowania, MiastoZameldowania, KodZameldowania, "
        "GrupaJezykowa, GrupaKonwersatoryjna, studenci.[plan], datae "
        "from studenci") + tableHint + QStringLiteral(" "
        "left outer join kierunki on idkierunku=studenci.kierunek "
        "left outer join specjalnosci on idspecjalnosci=studenci.specjalnosc "
        "left outer join tryby on idtrybu=studenci.tryb "
        "left outer join plany on tryby.[plan]=plany.idplanu "
        "inner join statusy on studenci.status=statusy.idstatusu ");
}

StudentFinder::StudentFinder(TdaneDB& data) : data_(data), results_(&listOf(data, QStringLiteral("finds"), selectSql()))
{
}

void StudentFinder::search(const QString& text, bool byNumber, bool onlyStudents)
{
    const Dialect& d = data_.adoc().dialect();
    if (byNumber) {
        // By number the match is exact and the list is unordered. By surname it is a prefix match
        // ordered by nazwisko.
        results_->setSql(selectSql(d.useIndex(QStringLiteral("studenci_album"))) + QStringLiteral("where NumerAlbumu= :t")
                         + statusFragment(onlyStudents));
        results_->setParam(QStringLiteral("t"), text);
    } else {
        results_->setSql(selectSql(d.useIndex(QStringLiteral("studenci_nazwisko"))) + QStringLiteral("where ") + d.beginsWith(QStringLiteral("nazwisko"), QStringLiteral("t"))
                         + statusFragment(onlyStudents) + QStringLiteral("order by nazwisko"));
        bindBeginsWith(*results_, QStringLiteral("t"), text);
    }
    results_->open();
}

qint64 StudentFinder::chosenId() const
{
    const QVariant id = results_->value(QStringLiteral("id"));
    // A null id, as when the list has no current row, reads as -1.
    return id.isValid() && !id.isNull() ? id.toLongLong() : -1;
}
