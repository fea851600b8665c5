/*
 * Reads and changes the statement registers, which are tables holding one row per stored
 * statement, and checks the tuition register against transfer payments. statementRegisterRows and
 * deleteStatementRegisterRow put the given register's table name into the SQL text, while every
 * value is bound as a parameter. Every query of a year uses the half-open range from the first of
 * January of that year to the first of January of the next, bound as dates. A row's value may be
 * missing: fillMissingStatementValues derives it from the stored page, and
 * inconsistentStatementDays judges only the days that have one.
 */
#include "core/statements/statement_registers.h"

#include "core/data/database.h"
#include "core/util/clock.h"
#include "core/util/split_delimited.h"

#include <map>

namespace {
QDate yearStart(int year)
{
    return QDate(year, 1, 1);
}

// The upper bound is exclusive, so a row dated on the first day of the next year falls outside the
// range, and no last moment of the year has to be computed.
QDate nextYearStart(int year)
{
    return QDate(year + 1, 1, 1);
}
}

const QList<StatementRegister>& StatementRegisters::all()
{
    // Built once on the first call. The order is the tabs' order, and wyciagi() relies on the
    // tuition register being first.
    static const QList<StatementRegister> registers = {
        {QStringLiteral("Wyciagi"), QStringLiteral("Wyciągi"), QStringLiteral("rokw")},
        {QStringLiteral("WyciagUnia"), QStringLiteral("Unia (Stare)"), QStringLiteral("roku")},
        {QStringLiteral("WyciagStypendia"), QStringLiteral("STYPENDIA"), QStringLiteral("roks")},
        {QStringLiteral("WyciagiPO"), QStringLiteral("PODYPLOMOWE"), QStringLiteral("rokp")},
        {QStringLiteral("WyciagWolontariat"), QStringLiteral("WOLONTARIAT"), QStringLiteral("rokk")},
        {QStringLiteral("WyciagGimnazjum"), QStringLiteral("GIMNAZJUM"), QStringLiteral("rokg")},
        {QStringLiteral("WyciagUnia2"), QStringLiteral("PK - SP"), QStringLiteral("roku2")},
        {QStringLiteral("WyciagGNPrzedszkole"), QStringLiteral("GN - PRZEDSZKOLE"), QStringLiteral("rokgp")},
        {QStringLiteral("WyciagGNSP"), QStringLiteral("GN - SP"), QStringLiteral("rokgs")},
        {QStringLiteral("WyciagPKPrzedszkole"), QStringLiteral("PK - PRZEDSZKOLE"), QStringLiteral("rokps")},
        {QStringLiteral("WyciagLiceum"), QStringLiteral("GN-LICEUM"), QStringLiteral("rokgl")},
    };
    return registers;
}

const StatementRegister* StatementRegisters::find(const QString& table)
{
    // Matching ignores letter case and returns the first match, as a pointer into the static list
    // that stays valid for the program's run.
    for (const StatementRegister& reg : all())
        if (reg.table.compare(table, Qt::CaseInsensitive) == 0)
            return &reg;
    return nullptr;
}

const StatementRegister& StatementRegisters::wyciagi()
{
    return all().first();
}

bool StatementRegisters::shownOnOpen(const StatementRegister& reg)
{
    return reg.table == QLatin1String("Wyciagi") || reg.table == QLatin1String("WyciagLiceum");
}

QList<int> StatementRegisters::years()
{
    QList<int> result;
    // The bound is at least firstYear, so a clock set before that year still gives a one-entry
    // list instead of an empty one.
    for (int year = firstYear; year <= std::max(firstYear, Clock::today().year()); ++year)
        result << year;
    return result;
}

QList<StatementRegisterRow> statementRegisterRows(Database& db, const StatementRegister& reg, int year)
{
    // The page itself can be large: only whether it is there is read here.
    Query q(db, QStringLiteral("select id, data, numer, wartosc, uwagi, new, "
                               "case when wyciag is null or wyciag = '' then 0 else 1 end as strona "
                               "from %1 where data >= :od and data < :do order by data, id")
                    .arg(reg.table));
    q.bind({{QStringLiteral("od"), yearStart(year)}, {QStringLiteral("do"), nextYearStart(year)}}).exec();
    QList<StatementRegisterRow> rows;
    while (q.next()) {
        StatementRegisterRow r;
        r.id = q.toInt64(QStringLiteral("id"));
        r.data = q.date(QStringLiteral("data"));
        r.numer = q.text(QStringLiteral("numer"));
        r.wartosc = q.optionalMoney(QStringLiteral("wartosc"));
        r.uwagi = q.text(QStringLiteral("uwagi"));
        r.isNew = q.flag(QStringLiteral("new"));
        r.hasPage = q.toInt(QStringLiteral("strona")) != 0;
        rows << r;
    }
    return rows;
}

bool deleteStatementRegisterRow(Database& db, const StatementRegister& reg, qint64 id)
{
    // Returns whether any row was removed, so a second delete of the same id gives false.
    return db.exec(QStringLiteral("delete from %1 where id= :id").arg(reg.table), {{QStringLiteral("id"), id}}) > 0;
}

std::optional<StatementValue> readStatementValue(Database& db, qint64 wyciagiId)
{
    Query q(db, QStringLiteral("select wartosc, uwagi, data from Wyciagi where id= :id"));
    q.bind(QStringLiteral("id"), wyciagiId).exec();
    if (!q.next())
        return std::nullopt;
    return StatementValue{q.optionalMoney(QStringLiteral("wartosc")), q.text(QStringLiteral("uwagi")), q.date(QStringLiteral("data"))};
}

bool changeStatementValue(Database& db, qint64 wyciagiId, const Money& wartosc, const QString& uwagi)
{
    return db.exec(QStringLiteral("update Wyciagi set wartosc= :w, uwagi= :u where id= :id"),
                   {{QStringLiteral("w"), wartosc}, {QStringLiteral("u"), uwagi}, {QStringLiteral("id"), wyciagiId}})
           > 0;
}

std::optional<Money> statementValueFromPage(const QString& wyciag)
{
    // A field that is empty or only blanks gives none without any parse being tried.
    const QString field = SplitDelimitedComma(wyciag, 0, 10).trimmed();
    if (field.isEmpty())
        return std::nullopt;
    return Money::parse(field);
}

int fillMissingStatementValues(Database& db, int year)
{
    // All candidates are read before any update runs, so no update happens while this result set
    // is still being stepped through.
    Query q(db, QStringLiteral("select id, wyciag from Wyciagi where data >= :od and data < :do and wartosc is null"));
    q.bind({{QStringLiteral("od"), yearStart(year)}, {QStringLiteral("do"), nextYearStart(year)}}).exec();
    QList<std::pair<qint64, Money>> found;
    while (q.next())
        if (const std::optional<Money> value = statementValueFromPage(q.text(QStringLiteral("wyciag"))))
            found.append({q.toInt64(QStringLiteral("id")), *value});
    int filled = 0;
    // Only a row still without a value: another workstation may have set one meanwhile.
    for (const auto& [id, value] : found)
        filled += db.exec(QStringLiteral("update Wyciagi set wartosc= :w where id= :id and wartosc is null"),
                          {{QStringLiteral("w"), value}, {QStringLiteral("id"), id}});
    return filled;
}

QList<InconsistentStatementDay> inconsistentStatementDays(Database& db, int year)
{
    const SqlParams range = {{QStringLiteral("od"), yearStart(year)}, {QStringLiteral("do"), nextYearStart(year)}};
    // Days are matched as dates, read by each engine's own reader, never as
    // texts of dates, whose form differs between engines and drivers.
    struct Day {
        std::optional<Money> wartosc;
        Money transfers;
    };
    // std::map keeps the days ordered by date, which gives the result its day order.
    std::map<QDate, Day> days;
    Query registers(db, QStringLiteral("select data, wartosc from Wyciagi where data >= :od and data < :do"));
    registers.bind(range).exec();
    while (registers.next()) {
        const std::optional<Money> value = registers.optionalMoney(QStringLiteral("wartosc"));
        // Rows without a value add nothing, so a day whose rows all lack one never enters the map
        // and is not judged.
        if (!value)
            continue;
        Day& day = days[registers.date(QStringLiteral("data"))];
        // Sums the day's register rows: two rows of 500 and 300 on the same day give 800.
        day.wartosc = day.wartosc.value_or(Money()) + *value;
    }
    // With no valued day there is nothing to compare, so the transfer query is skipped.
    if (days.empty())
        return {};
    // A payment counts once however many documents it has; corrections and
    // credit notes do not make it a transfer of the day.
    Query transfers(db, QStringLiteral("select w.DataZaplaty, sum(w.Kwota) as suma from wplaty w "
                                       "where w.Sposob = 'Przelew' and w.DataZaplaty >= :od and w.DataZaplaty < :do "
                                       "and exists (select 1 from faktury f where f.IDWplaty = w.IDW "
                                       "and (f.status is null or f.status = '' or f.status = 'N')) "
                                       "group by w.DataZaplaty"));
    transfers.bind(range).exec();
    while (transfers.next()) {
        const auto it = days.find(transfers.date(QStringLiteral("DataZaplaty")));
        // Transfers on a day without a register value are ignored.
        if (it != days.end())
            it->second.transfers += transfers.money(QStringLiteral("suma"));
    }
    QList<InconsistentStatementDay> result;
    for (const auto& [day, d] : days)
        if (*d.wartosc != d.transfers)
            result.append({day, *d.wartosc, d.transfers});
    return result;
}
