#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/invoicing/numbering_rules.h"
#include "core/ledger/holiday_calendar.h"
#include "core/ledger/payments.h"
#include "core/ledger/recalculation_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage =
    "Użycie: payment add --student ID --charge IDO... --date RRRR-MM-DD [--kind faktura|nota|uznanie]\n"
    "                    [--method Przelew|Gotówka|Kompensata] [--number N] [--term DNI]\n"
    "       payment delete IDW\n"
    "       payment list --student ID\n";

const QString who = QStringLiteral("solvarenta-cli");

int usageError(const QString& message = {})
{
    if (!message.isEmpty())
        err() << message << "\n";
    err() << usage;
    return 2;
}

// The balance follows every change of the ledger; a failure is in errorLog
// and does not undo the payment.
void recalculate(Database& db, qint64 studentId)
{
    if (!BalanceRecalculation(db, who, holidayCalendar()).recalculate(studentId))
        err() << "Nie przeliczono salda studenta " << studentId << " (przyczyna w errorLog).\n";
}

int add(CliContext& context, const CliOptions& o)
{
    NewPayment p;
    const auto student = parseKey(o.value(QStringLiteral("student")));
    if (!student)
        return usageError(QStringLiteral("Nieprawidłowy numer studenta: ") + o.value(QStringLiteral("student")));
    p.studentId = *student;
    for (const QString& c : o.values.value(QStringLiteral("charge"))) {
        const auto id = parseKey(c);
        if (!id)
            return usageError(QStringLiteral("Nieprawidłowy numer obciążenia: ") + c);
        p.charges << *id;
    }
    p.date = QDate::fromString(o.value(QStringLiteral("date")), Qt::ISODate);
    if (!p.date.isValid())
        return usageError(QStringLiteral("Nieprawidłowa data: ") + o.value(QStringLiteral("date")));
    const QString kind = o.value(QStringLiteral("kind")).toLower();
    if (kind.isEmpty() || kind == QLatin1String("faktura"))
        p.kind = DocumentKind::Invoice;
    else if (kind == QLatin1String("nota"))
        p.kind = DocumentKind::Note;
    else if (kind == QLatin1String("uznanie"))
        p.kind = DocumentKind::Credit;
    else
        return usageError(QStringLiteral("Nieznany rodzaj dokumentu: ") + kind);
    if (o.has(QStringLiteral("method")))
        p.sposob = o.value(QStringLiteral("method"));
    if (o.has(QStringLiteral("number"))) {
        p.number = parseDocumentNumber(o.value(QStringLiteral("number")));
        if (!p.number)
            return usageError(QStringLiteral("Nieprawidłowy numer dokumentu: \"%1\"").arg(o.value(QStringLiteral("number"))));
    }
    if (o.has(QStringLiteral("term"))) {
        const auto days = parseDocumentNumber(o.value(QStringLiteral("term")));
        if (!days) {
            err() << "Termin płatności musi być liczbą dni nie mniejszą niż 0: " << o.value(QStringLiteral("term")) << "\n";
            return 1;
        }
        p.zterminem = true;
        p.termin = *days;
    }

    auto db = context.openDatabase();
    AddedPayment added;
    try {
        added = TWplaty(*db, who).add(p);
    } catch (const PaymentRefused& e) {
        err() << e.message() << "\n";
        return 1;
    }
    recalculate(*db, p.studentId);
    if (context.json)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("idw"), added.idw}, {QStringLiteral("number"), added.fullNumber},
                                           {QStringLiteral("numer"), added.numer}, {QStringLiteral("kwota"), added.kwota.toDecimalString(4)},
                                           {QStringLiteral("lcid"), added.lcid}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    else
        out() << added.idw << " " << added.fullNumber << "\n";
    return 0;
}

int remove(CliContext& context, const CliOptions& o)
{
    if (o.words.size() != 2)
        return usageError();
    const auto idw = parseKey(o.words[1]);
    if (!idw)
        return usageError(QStringLiteral("Nieprawidłowy numer wpłaty: ") + o.words[1]);
    auto db = context.openDatabase();
    Query q(*db, QStringLiteral("select IDStudenta, Sposob from wplaty where IDW= :w"));
    q.bind(QStringLiteral("w"), *idw).exec();
    if (!q.next()) {
        err() << "Nie ma wpłaty o numerze " << *idw << ".\n";
        return 1;
    }
    const qint64 student = q.toInt64(QStringLiteral("IDStudenta"));
    // Compensations belong to the scholarships, which create and remove them.
    if (q.text(QStringLiteral("Sposob")) == QLatin1String("Kompensata")) {
        err() << "Wpłaty typu Kompensata usuwa się w stypendiach.\n";
        return 1;
    }
    if (!TWplaty(*db, who).Usun(*idw, student)) {
        err() << "Nie ma wpłaty o numerze " << *idw << ".\n";
        return 1;
    }
    recalculate(*db, student);
    out() << "Usunięto wpłatę " << *idw << "\n";
    return 0;
}

int list(CliContext& context, const CliOptions& o)
{
    const auto student = parseKey(o.value(QStringLiteral("student")));
    if (!student)
        return usageError(QStringLiteral("Nieprawidłowy numer studenta: ") + o.value(QStringLiteral("student")));
    auto db = context.openDatabase();
    const QString album = db->scalar(QStringLiteral("select NumerAlbumu from studenci where ID= :s"), {{QStringLiteral("s"), *student}}).toString();
    for (const PaymentRow& r : TWplaty(*db, who).list(*student)) {
        const NumberDisplay display = numberDisplay(r.documents, album, r.dataZaplaty);
        QString number;
        for (const PaymentDocument& d : r.documents)
            if (kindOfStatus(d.status) != DocumentKind::Correction && kindOfStatus(d.status) != DocumentKind::NoteCorrection)
                number = QString::number(d.numer) + display.suffix;
        if (context.json) {
            out() << QJsonDocument(QJsonObject{{QStringLiteral("idw"), r.idw}, {QStringLiteral("zaco"), r.zaco},
                                               {QStringLiteral("data"), r.dataZaplaty.toString(Qt::ISODate)},
                                               {QStringLiteral("kwota"), r.kwota.toDecimalString(4)}, {QStringLiteral("lcid"), r.lcid},
                                               {QStringLiteral("sposob"), r.sposob}, {QStringLiteral("number"), number}})
                         .toJson(QJsonDocument::Compact)
                  << "\n";
        } else {
            out() << r.idw << "\t" << r.dataZaplaty.toString(Qt::ISODate) << "\t" << CurrFormatFromLCID(r.lcid, r.kwota) << "\t" << r.sposob
                  << "\t" << number << "\t" << r.zaco << "\n";
        }
    }
    return 0;
}
}

// payment add|delete|list: the payments of a student as the card's
// "Wpłaty" menu makes and removes them.
int commandPayment(CliContext& context)
{
    const auto o = CliOptions::parse(context.args, {QStringLiteral("student"), QStringLiteral("charge"), QStringLiteral("date"),
                                                    QStringLiteral("kind"), QStringLiteral("method"), QStringLiteral("number"),
                                                    QStringLiteral("term")});
    if (!o || o->words.isEmpty())
        return usageError();
    const QString verb = o->words.first();
    if (verb == QLatin1String("add"))
        return add(context, *o);
    if (verb == QLatin1String("delete"))
        return remove(context, *o);
    if (verb == QLatin1String("list"))
        return list(context, *o);
    return usageError(QStringLiteral("Nieznane polecenie payment ") + verb);
}
