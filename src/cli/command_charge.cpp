#include "cli/cli_context.h"
#include "core/data/database.h"
#include "core/ledger/charge_catalog.h"
#include "core/ledger/charge_lists.h"
#include "core/ledger/charge_rules.h"
#include "core/ledger/charges.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/recalculation_service.h"
#include "core/util/clock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <map>

namespace {
const char* const chargeUsage =
    "Użycie:\n"
    "  charge add --student ID --title TYTUŁ --amount KWOTA --due RRRR-MM-DD [--lcid KOD] [--template]\n"
    "  charge templates [--delete TYTUŁ]\n"
    "  charge list --student ID [--unpaid]\n"
    "  charge split ID --amount KWOTA\n"
    "  charge amount ID KWOTA\n"
    "  charge due ID RRRR-MM-DD\n"
    "  charge payday --student ID --day DZIEŃ\n"
    "  charge tranche ID IDTRANSZY\n"
    "  charge delete ID [ID...]\n";

const QString who = QStringLiteral("solvarenta-cli");

int refused(const QString& message)
{
    err() << message << "\n";
    return 1;
}

// Options "--name value" and bare words, in order.
struct Arguments {
    std::map<QString, QString> options;
    QStringList words;
    QStringList flags;

    bool parse(const QStringList& args, const QStringList& valued, const QStringList& bare)
    {
        for (int i = 0; i < args.size(); ++i) {
            const QString& a = args[i];
            if (valued.contains(a)) {
                if (i + 1 >= args.size())
                    return false;
                options[a] = args[++i];
            } else if (bare.contains(a)) {
                flags << a;
            } else if (a.startsWith(QLatin1String("--"))) {
                return false;
            } else {
                words << a;
            }
        }
        return true;
    }
    QString value(const char* name) const
    {
        const auto it = options.find(QString::fromLatin1(name));
        return it == options.end() ? QString() : it->second;
    }
};

bool positiveId(const QString& text, qint64& id)
{
    bool ok = false;
    id = text.toLongLong(&ok);
    return ok && id > 0;
}

// The same service the windows use, recalculating the student after each
// change as the client does with "Przeliczaj automatycznie".
TObciazenia chargeService(Database& db)
{
    return TObciazenia(db, who, [&db](qint64 studentId) {
        BalanceRecalculation(db, who, holidayCalendar()).recalculate(studentId);
    });
}

// The account must exist and be open: a settled account ("Konto rozliczone")
// takes no changes, as its buttons in the client are disabled.
QString checkAccount(Database& db, qint64 studentId)
{
    const QVariant settled = accountSettled(db, studentId);
    if (!settled.isValid())
        return QStringLiteral("Nie ma studenta o numerze %1.").arg(studentId);
    if (!ChargeRules::ledgerEditable(settled, true))
        return QStringLiteral("Konto rozliczone: obciążeń studenta %1 nie można zmieniać.").arg(studentId);
    return {};
}

// The charge named on the command line and its student, checked as above.
QString openCharge(Database& db, const QString& idText, ChargeRow& row)
{
    qint64 id = 0;
    if (!positiveId(idText, id))
        return QStringLiteral("Nieprawidłowy numer obciążenia: %1").arg(idText);
    const auto found = TObciazenia(db, who).find(id);
    if (!found)
        return QStringLiteral("Nie ma obciążenia o numerze %1.").arg(id);
    if (found->zaplacone)
        return QStringLiteral("Obciążenie %1 jest zapłacone: nie można go zmieniać.").arg(id);
    row = *found;
    return checkAccount(db, row.studentId);
}

QJsonObject toJson(const ChargeRow& row)
{
    return {{QStringLiteral("id"), row.id},
            {QStringLiteral("student"), row.studentId},
            {QStringLiteral("zaco"), row.zaCo},
            {QStringLiteral("kwota"), row.kwota.toDecimalString(4)},
            {QStringLiteral("lcid"), row.lcid},
            {QStringLiteral("termin"), row.dataWymagalnosci.toString(Qt::ISODate)},
            {QStringLiteral("dodano"), row.dodano},
            {QStringLiteral("idtranszy"), row.idtranszy}};
}

int add(CliContext& context)
{
    Arguments a;
    if (!a.parse(context.args.mid(1), {QStringLiteral("--student"), QStringLiteral("--title"), QStringLiteral("--amount"),
                                       QStringLiteral("--due"), QStringLiteral("--lcid")}, {QStringLiteral("--template")})
        || !a.words.isEmpty())
        return usageError(chargeUsage);
    NewCharge charge;
    if (!positiveId(a.value("--student"), charge.studentId))
        return usageError(chargeUsage, QStringLiteral("Podaj numer studenta (--student)."));
    if (!a.options.count(QStringLiteral("--title")) || !a.options.count(QStringLiteral("--amount")) || !a.options.count(QStringLiteral("--due")))
        return usageError(chargeUsage);
    charge.zaCo = a.value("--title");
    charge.dataWymagalnosci = QDate::fromString(a.value("--due"), Qt::ISODate);
    if (!charge.dataWymagalnosci.isValid() || !Clock::isPlausible(charge.dataWymagalnosci))
        return refused(QStringLiteral("Nieprawidłowa data wymagalności: %1").arg(a.value("--due")));
    if (a.options.count(QStringLiteral("--lcid"))) {
        bool ok = false;
        charge.lcid = a.value("--lcid").toInt(&ok);
        if (!ok)
            return usageError(chargeUsage, QStringLiteral("Nieprawidłowy kod waluty: %1").arg(a.value("--lcid")));
    }
    if (QString message = ChargeRules::parseAmount(a.value("--amount"), charge.kwota); !message.isEmpty())
        return refused(message);
    auto db = context.openDatabase();
    if (QString message = checkAccount(*db, charge.studentId); !message.isEmpty())
        return refused(message);
    qint64 id = 0;
    // "Dodaj do wzorca": the template of the typed title is written too.
    const std::optional<QString> templateTitle =
        a.flags.contains(QStringLiteral("--template")) ? std::optional<QString>(charge.zaCo) : std::nullopt;
    if (QString message = chargeService(*db).Dodaj(charge, &id, templateTitle); !message.isEmpty())
        return refused(message);
    if (context.json)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("id"), id}}).toJson(QJsonDocument::Compact) << "\n";
    else
        out() << id << "\n";
    return 0;
}

int list(CliContext& context)
{
    Arguments a;
    if (!a.parse(context.args.mid(1), {QStringLiteral("--student")}, {QStringLiteral("--unpaid"), QStringLiteral("--json")})
        || !a.words.isEmpty())
        return usageError(chargeUsage);
    qint64 student = 0;
    if (!positiveId(a.value("--student"), student))
        return usageError(chargeUsage, QStringLiteral("Podaj numer studenta (--student)."));
    const bool json = context.json || a.flags.contains(QStringLiteral("--json"));
    const ChargeListKind kind = a.flags.contains(QStringLiteral("--unpaid")) ? ChargeListKind::Unpaid : ChargeListKind::Due;
    auto db = context.openDatabase();
    if (!db->scalar(QStringLiteral("select count(*) from studenci where ID= :id"), {{QStringLiteral("id"), student}}).toInt())
        return refused(QStringLiteral("Nie ma studenta o numerze %1.").arg(student));
    const QList<ChargeRow> rows = chargeList(*db, student, kind, holidayCalendar(), Clock::today());
    if (!json)
        out() << chargeListCaption(kind) << "\n";
    for (const ChargeRow& row : rows) {
        if (json)
            out() << QJsonDocument(toJson(row)).toJson(QJsonDocument::Compact) << "\n";
        else
            out() << row.id << "\t" << row.dataWymagalnosci.toString(Qt::ISODate) << "\t" << row.kwota.toDecimalString(2)
                  << "\t" << row.lcid << "\t" << row.zaCo << "\n";
    }
    return 0;
}

int split(CliContext& context)
{
    Arguments a;
    if (!a.parse(context.args.mid(1), {QStringLiteral("--amount")}, {}) || a.words.size() != 1 || !a.options.count(QStringLiteral("--amount")))
        return usageError(chargeUsage);
    auto db = context.openDatabase();
    ChargeRow row;
    if (QString message = openCharge(*db, a.words[0], row); !message.isEmpty())
        return refused(message);
    Money first;
    if (QString message = ChargeRules::parseAmount(a.value("--amount"), first); !message.isEmpty())
        return refused(message);
    QList<qint64> ids;
    if (QString message = chargeService(*db).Rozbij(row.id, row.studentId, first, &ids); !message.isEmpty())
        return refused(message);
    out() << "Rozbito obciążenie " << row.id << " na " << ids.value(0) << " i " << ids.value(1) << "\n";
    return 0;
}

int amount(CliContext& context)
{
    if (context.args.size() != 3)
        return usageError(chargeUsage);
    auto db = context.openDatabase();
    ChargeRow row;
    if (QString message = openCharge(*db, context.args[1], row); !message.isEmpty())
        return refused(message);
    Money kwota;
    if (QString message = ChargeRules::parseAmount(context.args[2], kwota); !message.isEmpty())
        return refused(message);
    if (QString message = chargeService(*db).ZmienKwote(row.id, row.studentId, kwota); !message.isEmpty())
        return refused(message);
    out() << "Zmieniono kwotę obciążenia " << row.id << "\n";
    return 0;
}

int due(CliContext& context)
{
    if (context.args.size() != 3)
        return usageError(chargeUsage);
    const QDate day = QDate::fromString(context.args[2], Qt::ISODate);
    if (!day.isValid() || !Clock::isPlausible(day))
        return refused(QStringLiteral("Nieprawidłowa data wymagalności: %1").arg(context.args[2]));
    auto db = context.openDatabase();
    ChargeRow row;
    if (QString message = openCharge(*db, context.args[1], row); !message.isEmpty())
        return refused(message);
    if (QString message = chargeService(*db).Zmien(row.id, row.studentId, row.kwota, row.zaCo, day); !message.isEmpty())
        return refused(message);
    out() << "Zmieniono termin obciążenia " << row.id << "\n";
    return 0;
}

int payday(CliContext& context)
{
    Arguments a;
    if (!a.parse(context.args.mid(1), {QStringLiteral("--student"), QStringLiteral("--day")}, {}) || !a.words.isEmpty())
        return usageError(chargeUsage);
    qint64 student = 0;
    if (!positiveId(a.value("--student"), student))
        return usageError(chargeUsage, QStringLiteral("Podaj numer studenta (--student)."));
    bool ok = false;
    const int day = a.value("--day").toInt(&ok);
    if (!ok)
        return refused(ChargeRules::checkPayDay(0));
    auto db = context.openDatabase();
    if (QString message = checkAccount(*db, student); !message.isEmpty())
        return refused(message);
    int moved = 0;
    if (QString message = chargeService(*db).ZmienDzien(student, day, &moved); !message.isEmpty())
        return refused(message);
    out() << "Zmieniono termin obciążeń: " << moved << "\n";
    return 0;
}

int templates(CliContext& context)
{
    Arguments a;
    if (!a.parse(context.args.mid(1), {QStringLiteral("--delete")}, {}) || !a.words.isEmpty())
        return usageError(chargeUsage);
    auto db = context.openDatabase();
    if (a.options.count(QStringLiteral("--delete"))) {
        if (QString message = ChargeCatalog::removeTemplate(*db, a.value("--delete"), who); !message.isEmpty())
            return refused(message);
        return 0;
    }
    for (const ChargeCatalog::Template& t : ChargeCatalog::templates(*db)) {
        if (context.json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("tytul"), t.tytul},
                                               {QStringLiteral("kwota"), t.kwota.toDecimalString(4)},
                                               {QStringLiteral("lcid"), t.lcid}})
                         .toJson(QJsonDocument::Compact)
                  << "\n";
        else
            out() << t.tytul << "\t" << t.kwota.toDecimalString(2) << "\t" << t.lcid << "\n";
    }
    return 0;
}

int tranche(CliContext& context)
{
    qint64 idtranszy = 0;
    if (context.args.size() != 3 || !(positiveId(context.args[2], idtranszy) || context.args[2] == QLatin1String("0")))
        return usageError(chargeUsage);
    auto db = context.openDatabase();
    ChargeRow row;
    if (QString message = openCharge(*db, context.args[1], row); !message.isEmpty())
        return refused(message);
    if (idtranszy != 0 && ChargeCatalog::trancheName(*db, idtranszy).isNull())
        return refused(QStringLiteral("Nie ma transzy o numerze %1.").arg(idtranszy));
    if (QString message = chargeService(*db).UstawTransze(row.id, row.studentId, idtranszy); !message.isEmpty())
        return refused(message);
    out() << "Ustawiono transzę obciążenia " << row.id << "\n";
    return 0;
}

// Several charges of one student go together, all or none, as Shift+"Usuń" does.
int remove(CliContext& context)
{
    if (context.args.size() < 2)
        return usageError(chargeUsage);
    auto db = context.openDatabase();
    QList<qint64> ids;
    qint64 student = -1;
    for (const QString& idText : context.args.mid(1)) {
        ChargeRow row;
        if (QString message = openCharge(*db, idText, row); !message.isEmpty())
            return refused(message);
        if (student >= 0 && row.studentId != student)
            return refused(QStringLiteral("Obciążenia usuwane razem muszą należeć do jednego studenta."));
        student = row.studentId;
        ids.append(row.id);
    }
    const QString message = ids.size() == 1 ? chargeService(*db).Usun(ids[0], student)
                                            : chargeService(*db).UsunWszystkie(ids, student);
    if (!message.isEmpty())
        return refused(message);
    out() << "Usunięto obciążenia: " << ids.size() << "\n";
    return 0;
}
}

// charge add|list|split|amount|due|payday|tranche|delete|templates: the clerk's charge
// operations through the charge service, each refused with its Polish message.
int commandCharge(CliContext& context)
{
    static const std::map<QString, int (*)(CliContext&)> verbs = {
        {QStringLiteral("add"), add},       {QStringLiteral("list"), list},   {QStringLiteral("split"), split},
        {QStringLiteral("amount"), amount}, {QStringLiteral("due"), due},     {QStringLiteral("payday"), payday},
        {QStringLiteral("tranche"), tranche}, {QStringLiteral("delete"), remove}, {QStringLiteral("templates"), templates},
    };
    const auto it = context.args.isEmpty() ? verbs.end() : verbs.find(context.args[0]);
    if (it == verbs.end())
        return usageError(chargeUsage);
    return it->second(context);
}

namespace {
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("charge", chargeUsage);
}
