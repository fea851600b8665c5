/*
 * Implements the payment verbs for one student's payments. commandPayment parses every option once
 * and dispatches on the first word to add, remove, list, change, charges, editCharges or payer.
 * Most verbs that take a payment id first find its student with studentOfPayment and treat a
 * non-positive result as "no such payment". Ledger changes go through TWplaty or PaymentChanges
 * under the fixed actor name who, and add, delete, release and assign then call recalculateStudent
 * for that student. Refusals arrive either as PaymentRefused exceptions or as non-empty strings,
 * and both are printed to err() with exit 1.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/invoicing/numbering_rules.h"
#include "core/ledger/payment_change.h"
#include "core/ledger/payments.h"
#include "core/register/payers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Returns the student that owns payment idw; callers treat any result of 0 or below as a payment
// that does not exist.
qint64 studentOfPayment(Database& db, qint64 idw)
{
    return db.scalar(QStringLiteral("select IDStudenta from wplaty where IDW= :w"), {{QStringLiteral("w"), idw}}).toLongLong();
}

const char* const usage =
    "Użycie: payment add --student ID --charge IDO... --date RRRR-MM-DD [--kind faktura|nota|uznanie]\n"
    "                    [--method Przelew|Gotówka|Kompensata] [--number N] [--term DNI]\n"
    "       payment delete IDW\n"
    "       payment list --student ID\n"
    "       payment change IDW [--amount A] [--title T] [--date D] [--issued D] [--method M] [--tranche ID]\n"
    "                          [--term DNI|brak] [--number N] [--account KONTO] [--correction-number N]\n"
    "       payment charges IDW\n"
    "       payment release IDW --charge IDO\n"
    "       payment assign IDW --charge IDO... [--replace IDO]\n"
    "       payment due IDW --charge IDO --date D\n"
    "       payment payer IDW [--payer ID] [--recipient ID]\n";

// Actor name handed to every ledger service and recalculation in this file.
const QString who = QStringLiteral("solvarenta-cli");

int add(CliContext& context, const CliOptions& o)
{
    // Fields not set from options keep NewPayment's defaults, which matters for method, number and
    // term.
    NewPayment p;
    const auto student = parseKey(o.value(QStringLiteral("student")));
    if (!student)
        return usageError(usage, QStringLiteral("Nieprawidłowy numer studenta: ") + o.value(QStringLiteral("student")));
    p.studentId = *student;
    // Every --charge value is parsed and kept in the order given; one bad key rejects the whole
    // command before the database is opened.
    for (const QString& c : o.values.value(QStringLiteral("charge"))) {
        const auto id = parseKey(c);
        if (!id)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer obciążenia: ") + c);
        p.charges << *id;
    }
    p.date = QDate::fromString(o.value(QStringLiteral("date")), Qt::ISODate);
    if (!p.date.isValid())
        return usageError(usage, QStringLiteral("Nieprawidłowa data: ") + o.value(QStringLiteral("date")));
    // Matching ignores case, and an absent --kind means an invoice; for example "Nota" selects
    // Note, and "korekta" is rejected.
    const QString kind = o.value(QStringLiteral("kind")).toLower();
    if (kind.isEmpty() || kind == QLatin1String("faktura"))
        p.kind = DocumentKind::Invoice;
    else if (kind == QLatin1String("nota"))
        p.kind = DocumentKind::Note;
    else if (kind == QLatin1String("uznanie"))
        p.kind = DocumentKind::Credit;
    else
        return usageError(usage, QStringLiteral("Nieznany rodzaj dokumentu: ") + kind);
    if (o.has(QStringLiteral("method")))
        p.sposob = o.value(QStringLiteral("method"));
    if (o.has(QStringLiteral("number"))) {
        p.number = parseDocumentNumber(o.value(QStringLiteral("number")));
        if (!p.number)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer dokumentu: \"%1\"").arg(o.value(QStringLiteral("number"))));
    }
    // The day count goes through the document-number parser. Unlike the other options, a bad value
    // is a plain error with exit 1 rather than a usage error, and a good value also sets
    // zterminem.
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
    // A refused add returns before recalculateStudent, so recalculation runs only after a payment
    // was actually added.
    try {
        added = TWplaty(*db, who).add(p);
    } catch (const PaymentRefused& e) {
        err() << e.message() << "\n";
        return 1;
    }
    recalculateStudent(*db, who, p.studentId);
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
    // delete takes exactly one word after the verb: the payment id.
    if (o.words.size() != 2)
        return usageError(usage);
    const auto idw = parseKey(o.words[1]);
    if (!idw)
        return usageError(usage, QStringLiteral("Nieprawidłowy numer wpłaty: ") + o.words[1]);
    auto db = context.openDatabase();
    const qint64 student = studentOfPayment(*db, *idw);
    bool removed = false;
    try {
        // The && short-circuits, so Usun is called only for a payment that has an owner; an
        // unknown id and a false from Usun both end in the same "no such payment" message.
        removed = student > 0 && TWplaty(*db, who).Usun(*idw, student);
    } catch (const PaymentRefused& e) {
        err() << e.message() << "\n";
        return 1;
    }
    if (!removed) {
        err() << "Nie ma wpłaty o numerze " << *idw << ".\n";
        return 1;
    }
    recalculateStudent(*db, who, student);
    out() << "Usunięto wpłatę " << *idw << "\n";
    return 0;
}

int list(CliContext& context, const CliOptions& o)
{
    const auto student = parseKey(o.value(QStringLiteral("student")));
    if (!student)
        return usageError(usage, QStringLiteral("Nieprawidłowy numer studenta: ") + o.value(QStringLiteral("student")));
    auto db = context.openDatabase();
    // The album number is read once and feeds numberDisplay for every row.
    const QString album = db->scalar(QStringLiteral("select NumerAlbumu from studenci where ID= :s"), {{QStringLiteral("s"), *student}}).toString();
    for (const PaymentRow& r : TWplaty(*db, who).list(*student)) {
        const NumberDisplay display = numberDisplay(r.documents, album, r.dataZaplaty);
        QString number;
        // The last document that is neither a correction nor a note correction wins. For example,
        // invoice 15 followed by its correction shows "15" plus the display suffix; when every
        // document is a correction, the number stays empty.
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
            // Text output formats the amount for the row's currency LCID, while JSON keeps the raw
            // four-decimal amount and the lcid separately.
            out() << r.idw << "\t" << r.dataZaplaty.toString(Qt::ISODate) << "\t" << CurrFormatFromLCID(r.lcid, r.kwota) << "\t" << r.sposob
                  << "\t" << number << "\t" << r.zaco << "\n";
        }
    }
    return 0;
}
}

// The payment named after the verb.
std::optional<qint64> paymentWord(const CliOptions& o)
{
    // Only the form "verb ID" is accepted; extra positional words give nullopt, just like an
    // unparsable key.
    return o.words.size() == 2 ? parseKey(o.words[1]) : std::nullopt;
}

// Shared ending for services that report a refusal as text: a non-empty refusal goes to err() with
// exit 1; otherwise the done message is printed and the result is 0.
int refusedOrDone(const QString& refused, const QString& done)
{
    if (!refused.isEmpty()) {
        err() << refused << "\n";
        return 1;
    }
    out() << done << "\n";
    return 0;
}

int change(CliContext& context, const CliOptions& o)
{
    const auto word = paymentWord(o);
    if (!word)
        return usageError(usage);
    const qint64 idw = *word;
    auto db = context.openDatabase();
    const qint64 student = studentOfPayment(*db, idw);
    // loadPaymentForChange is tried only once an owner is known; both misses end in the same
    // message.
    const auto stored = student > 0 ? loadPaymentForChange(*db, idw, student) : std::nullopt;
    if (!stored) {
        err() << "Nie ma wpłaty o numerze " << idw << ".\n";
        return 1;
    }
    // The edit starts from the stored state, so each option overrides one field and omitted fields
    // are written back unchanged.
    PaymentEdit e = stored->edit;
    // An absent option leaves the field alone and counts as success. A present but invalid date
    // overwrites the field with an invalid QDate, but the command then returns before anything is
    // saved.
    auto date = [&](const QString& name, QDate& into) {
        if (!o.has(name))
            return true;
        into = QDate::fromString(o.value(name), Qt::ISODate);
        return into.isValid();
    };
    if (o.has(QStringLiteral("amount"))) {
        const auto amount = Money::parse(o.value(QStringLiteral("amount")));
        if (!amount)
            return usageError(usage, QStringLiteral("Nieprawidłowa kwota: ") + o.value(QStringLiteral("amount")));
        e.kwota = *amount;
    }
    // Several --title values are joined with spaces; for example "--title a --title b" gives "a
    // b".
    if (o.has(QStringLiteral("title")))
        e.zaco = o.values.value(QStringLiteral("title")).join(QLatin1Char(' '));
    // The || short-circuits, so --issued is not parsed once --date has already failed.
    if (!date(QStringLiteral("date"), e.dataZaplaty) || !date(QStringLiteral("issued"), e.wystawiona))
        return usageError(usage, QStringLiteral("Nieprawidłowa data."));
    if (o.has(QStringLiteral("method")))
        e.sposob = o.value(QStringLiteral("method"));
    if (o.has(QStringLiteral("tranche"))) {
        bool ok = false;
        e.idtranszy = o.value(QStringLiteral("tranche")).toLongLong(&ok);
        // toLongLong fails on empty or non-numeric text; 0 is accepted, and negative values are
        // refused.
        if (!ok || e.idtranszy < 0)
            return usageError(usage, QStringLiteral("Nieprawidłowa transza: ") + o.value(QStringLiteral("tranche")));
    }
    if (o.has(QStringLiteral("term"))) {
        // "brak" clears the term completely, turning the flag off and the days to 0; any other
        // value must be a valid day count.
        if (o.value(QStringLiteral("term")) == QLatin1String("brak")) {
            e.zterminem = false;
            e.termin = 0;
        } else {
            const auto days = parseDocumentNumber(o.value(QStringLiteral("term")));
            if (!days) {
                err() << "Termin płatności musi być liczbą dni nie mniejszą niż 0: " << o.value(QStringLiteral("term")) << "\n";
                return 1;
            }
            e.zterminem = true;
            e.termin = *days;
        }
    }
    if (o.has(QStringLiteral("number")) || o.has(QStringLiteral("account"))) {
        // Number and account belong to the base document, so a payment without one is refused
        // before either value is parsed.
        if (!e.base) {
            err() << "Wpłata nie ma dokumentu.\n";
            return 1;
        }
        if (o.has(QStringLiteral("number"))) {
            const auto n = parseDocumentNumber(o.value(QStringLiteral("number")));
            if (!n)
                return usageError(usage, QStringLiteral("Nieprawidłowy numer dokumentu: \"%1\"").arg(o.value(QStringLiteral("number"))));
            e.base->numer = *n;
        }
        if (o.has(QStringLiteral("account")))
            e.base->kontodruk = o.value(QStringLiteral("account"));
    }
    if (o.has(QStringLiteral("correction-number"))) {
        const auto n = parseDocumentNumber(o.value(QStringLiteral("correction-number")));
        // A missing correction and an invalid number produce the same message.
        if (!e.correction || !n) {
            err() << "Wpłata nie ma korekty albo numer korekty jest nieprawidłowy.\n";
            return 1;
        }
        e.correction->numer = *n;
    }
    // Unlike add, delete, release and assign, no recalculateStudent follows a change here.
    return refusedOrDone(PaymentChanges(*db, who).change(e, false), QStringLiteral("Zmieniono wpłatę %1").arg(idw));
}

int charges(CliContext& context, const CliOptions& o)
{
    const auto word = paymentWord(o);
    if (!word)
        return usageError(usage);
    auto db = context.openDatabase();
    // Every charge of the payment is listed before the mismatch check, so the listing appears even
    // when the exit code is 1.
    for (const PaymentCharge& c : paymentCharges(*db, *word)) {
        if (context.json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("ido"), c.id}, {QStringLiteral("zaco"), c.zaco},
                                               {QStringLiteral("kwota"), c.kwota.toDecimalString(4)}, {QStringLiteral("lcid"), c.lcid},
                                               {QStringLiteral("due"), c.due.toString(Qt::ISODate)}})
                         .toJson(QJsonDocument::Compact)
                  << "\n";
        else
            out() << c.id << "\t" << c.due.toString(Qt::ISODate) << "\t" << CurrFormatFromLCID(c.lcid, c.kwota) << "\t" << c.zaco << "\n";
    }
    // Exit 1 while the charges do not add up to the payment, as the window refuses OK.
    const QString mismatch = chargesMismatch(*db, *word);
    if (!mismatch.isEmpty()) {
        err() << mismatch << "\n";
        return 1;
    }
    return 0;
}

int editCharges(CliContext& context, const CliOptions& o, const QString& verb)
{
    const auto word = paymentWord(o);
    if (!word)
        return usageError(usage);
    QList<qint64> ids;
    for (const QString& c : o.values.value(QStringLiteral("charge"))) {
        const auto id = parseKey(c);
        if (!id)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer obciążenia: ") + c);
        ids << *id;
    }
    // assign accepts one or more charges, while release and due take exactly one; for example
    // "release 7 --charge 3 --charge 4" is a usage error.
    if (ids.isEmpty() || (verb != QLatin1String("assign") && ids.size() != 1))
        return usageError(usage);
    const qint64 idw = *word;
    auto db = context.openDatabase();
    const qint64 student = studentOfPayment(*db, idw);
    if (student <= 0) {
        err() << "Nie ma wpłaty o numerze " << idw << ".\n";
        return 1;
    }
    PaymentChanges service(*db, who);
    QString refused;
    if (verb == QLatin1String("release")) {
        refused = service.release(idw, student, ids.first());
    } else if (verb == QLatin1String("assign")) {
        // Starts at 0, meaning no charge is replaced; an unparsable --replace turns it into
        // nullopt and gives a usage error.
        std::optional<qint64> replaced = qint64(0);
        if (o.has(QStringLiteral("replace")))
            replaced = parseKey(o.value(QStringLiteral("replace")));
        if (!replaced)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer obciążenia: ") + o.value(QStringLiteral("replace")));
        refused = service.assign(idw, student, *replaced, ids);
    } else {
        // For due, --date is mandatory, since an absent option yields an invalid date.
        const QDate due = QDate::fromString(o.value(QStringLiteral("date")), Qt::ISODate);
        if (!due.isValid())
            return usageError(usage, QStringLiteral("Nieprawidłowa data: ") + o.value(QStringLiteral("date")));
        refused = service.setDue(idw, student, ids.first(), due);
    }
    // Recalculation runs only after a successful release or assign; a changed due date skips it.
    if (refused.isEmpty() && verb != QLatin1String("due"))
        recalculateStudent(*db, who, student);
    return refusedOrDone(refused, QStringLiteral("Zmieniono obciążenia wpłaty %1").arg(idw));
}

int payer(CliContext& context, const CliOptions& o)
{
    const auto word = paymentWord(o);
    if (!word)
        return usageError(usage);
    // An absent option maps to 0, which the usage message calls the student itself; negative or
    // non-numeric text gives nullopt.
    auto party = [&](const QString& name) -> std::optional<qint64> {
        if (!o.has(name))
            return qint64(0);
        bool ok = false;
        const qint64 id = o.value(name).toLongLong(&ok);
        return ok && id >= 0 ? std::optional<qint64>(id) : std::nullopt;
    };
    const auto payerId = party(QStringLiteral("payer"));
    const auto recipientId = party(QStringLiteral("recipient"));
    if (!payerId || !recipientId)
        return usageError(usage, QStringLiteral("Płatnik i odbiorca to numery z listy płatników (0: student)."));
    auto db = context.openDatabase();
    if (studentOfPayment(*db, *word) <= 0) {
        err() << "Nie ma wpłaty o numerze " << *word << ".\n";
        return 1;
    }
    PayerRegister parties(*db);
    // An id of 0 skips the lookup because it stands for the student; every positive id must exist
    // in the register.
    for (qint64 id : {*payerId, *recipientId})
        if (id > 0 && !parties.get(id)) {
            err() << "Nie ma płatnika o numerze " << id << ".\n";
            return 1;
        }
    // The stored titles are read and written back unchanged, so only the payer and recipient ids
    // change.
    const PaymentParties before = loadPaymentParties(*db, *word);
    savePaymentParties(*db, *word, *payerId, *recipientId, before.tytulPlatnik, before.tytulOdbiorca);
    out() << "Zmieniono płatnika wpłaty " << *word << "\n";
    return 0;
}

// payment add|delete|list|change|charges|release|assign|due|payer: the
// payments of a student as the card's "Wpłaty" menu makes, changes and
// removes them.
int commandPayment(CliContext& context)
{
    // One option set serves every verb, so an option that belongs to another verb passes parsing
    // and is simply not read by the chosen handler.
    const auto o = CliOptions::parse(context.args, {QStringLiteral("student"), QStringLiteral("charge"), QStringLiteral("date"),
                                                    QStringLiteral("kind"), QStringLiteral("method"), QStringLiteral("number"),
                                                    QStringLiteral("term"), QStringLiteral("amount"), QStringLiteral("title"),
                                                    QStringLiteral("issued"), QStringLiteral("tranche"), QStringLiteral("account"),
                                                    QStringLiteral("correction-number"), QStringLiteral("replace"),
                                                    QStringLiteral("payer"), QStringLiteral("recipient")});
    if (!o || o->words.isEmpty())
        return usageError(usage);
    const QString verb = o->words.first();
    // The verb is matched in order against each handler; anything unmatched gets the usage text
    // with an "unknown command" message.
    if (verb == QLatin1String("add"))
        return add(context, *o);
    if (verb == QLatin1String("delete"))
        return remove(context, *o);
    if (verb == QLatin1String("list"))
        return list(context, *o);
    if (verb == QLatin1String("change"))
        return change(context, *o);
    if (verb == QLatin1String("charges"))
        return charges(context, *o);
    if (verb == QLatin1String("release") || verb == QLatin1String("assign") || verb == QLatin1String("due"))
        return editCharges(context, *o, verb);
    if (verb == QLatin1String("payer"))
        return payer(context, *o);
    return usageError(usage, QStringLiteral("Nieznane polecenie payment ") + verb);
}
