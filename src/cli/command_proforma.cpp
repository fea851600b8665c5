/*
 * Runs the proforma command for a student's pro-forma invoices. commandProforma sends calls that
 * name --from or --to to the period list, removes --json and --dry-run, parses the options and
 * dispatches on the first word. Each verb opens the database and works through a ProForma service
 * constructed with the fixed who name. add builds a NewProForma, change edits a copy of the stored
 * fields and the line verbs edit single positions. issue and bind link the pro-forma to a payment
 * and then recalculate the student. A ProFormaRefused raised by any verb is caught once in
 * commandProforma and printed with exit code 1.
 */
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/invoicing/proforma.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const usage =
    "Użycie: proforma add --student ID --line \"OPIS|ILOŚĆ|KWOTA\"... [--lcid 1045|1031|1033] [--term DNI] [--date D] [--buyer IDPLATNIKA] [--json]\n"
    "       proforma list --student ID [--json]\n"
    "       proforma show IDFP [--json]\n"
    "       proforma change IDFP [--date D] [--term DNI] [--method Przelew|Gotówka|Karta] [--lcid KOD] [--account KONTO]\n"
    "                            [--paid tak|nie] [--buyer IDPLATNIKA] [--payer IDPLATNIKA|brak]\n"
    "       proforma delete IDFP\n"
    "       proforma line add IDFP \"OPIS|ILOŚĆ|KWOTA\" | line change IDFPOZ \"OPIS|ILOŚĆ|KWOTA\" | line delete IDFPOZ\n"
    "       proforma print IDFP --pdf PLIK\n"
    "       proforma issue IDFP [--charges IDO...] [--dry-run] [--json]\n"
    "       proforma bind IDFP --payment IDW [--titles \"OPIS|OPIS|...\"]\n";

// The same name is passed to every ProForma service and every recalculateStudent call in this
// file.
const QString who = QStringLiteral("solvarenta-cli");

// Flattens a party's title and its address block into the JSON keys that print uses for strona1
// and strona2.
QJsonObject partyJson(const ProFormaParty& p)
{
    return {{QStringLiteral("tytul"), p.tytul}, {QStringLiteral("nazwa"), p.block.nazwa}, {QStringLiteral("adres"), p.block.adres},
            {QStringLiteral("kod"), p.block.kod}, {QStringLiteral("miasto"), p.block.miasto}, {QStringLiteral("nip"), p.block.nip}};
}

// withLines is false only for list, so list prints one header line or object per pro-forma with no
// positions. The text form formats amounts as currency by the pro-forma's lcid. The JSON form
// gives plain decimal strings and lists lcid separately.
void print(const ProFormaRow& r, bool json, bool withLines)
{
    const ProFormaFields& f = r.fields;
    if (json) {
        QJsonObject o{{QStringLiteral("idfp"), r.idfp},
                      {QStringLiteral("numer"), r.numer},
                      {QStringLiteral("numerFull"), r.numerFull},
                      {QStringLiteral("data"), f.data.toString(Qt::ISODate)},
                      {QStringLiteral("termin"), f.termin},
                      {QStringLiteral("sposob"), f.sposob},
                      {QStringLiteral("lcid"), f.lcid},
                      {QStringLiteral("wartosc"), r.wartosc.toDecimalString()},
                      {QStringLiteral("zaplacona"), f.zaplacona},
                      {QStringLiteral("rachunek"), f.rachunek},
                      {QStringLiteral("strona1"), partyJson(f.first)}};
        // strona2 appears only when the second party has a name, so after --payer brak the JSON
        // shows only strona1.
        if (!f.second.block.nazwa.isEmpty())
            o[QStringLiteral("strona2")] = partyJson(f.second);
        if (withLines) {
            QJsonArray lines;
            for (const ProFormaLine& l : f.lines)
                lines.append(QJsonObject{{QStringLiteral("idfpoz"), l.idfpoz},
                                         {QStringLiteral("opis"), l.opis},
                                         {QStringLiteral("ilosc"), l.ilosc},
                                         {QStringLiteral("kwota"), l.kwota.toDecimalString()},
                                         {QStringLiteral("wartosc"), l.wartosc.toDecimalString()}});
            o[QStringLiteral("pozycje")] = lines;
        }
        out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << "\n";
        return;
    }
    out() << r.idfp << "\t" << r.numerFull << "\t" << f.data.toString(Qt::ISODate) << "\t" << CurrFormatFromLCID(f.lcid, r.wartosc) << "\t"
          << f.sposob << "\t" << (f.zaplacona ? "Tak" : "Nie") << "\n";
    if (withLines)
        for (const ProFormaLine& l : f.lines)
            out() << "  " << l.idfpoz << "\t" << l.opis << "\t" << l.ilosc << "\t" << CurrFormatFromLCID(f.lcid, l.kwota) << "\t"
                  << CurrFormatFromLCID(f.lcid, l.wartosc) << "\n";
}

// Parses an "OPIS|ILOŚĆ|KWOTA" argument; on failure the parser's message goes to the error stream
// and nothing is returned. The line gets id 0 and a value computed by lineValue from the quantity
// and the amount, so the user never supplies the value.
std::optional<ProFormaLine> lineArgument(const QString& text)
{
    QString error;
    const auto input = parseProFormaLine(text, &error);
    if (!input) {
        err() << error << "\n";
        return std::nullopt;
    }
    return ProFormaLine{0, input->opis, input->ilosc, input->kwota, lineValue(input->ilosc, input->kwota)};
}

// Text that is not a whole number, such as 14d, gives nothing, so the caller can name the bad
// option.
std::optional<int> intOption(const CliOptions& o, const QString& name)
{
    bool ok = false;
    const int v = o.value(name).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

int add(CliContext& context, const CliOptions& o)
{
    NewProForma p;
    const auto student = parseKey(o.value(QStringLiteral("student")));
    if (!student)
        return usageError(usage, QStringLiteral("Nieprawidłowy numer studenta: ") + o.value(QStringLiteral("student")));
    p.studentId = *student;
    // Each --line occurrence becomes one position, in the order given. An unreadable line stops
    // the command with 1, after lineArgument has printed why and before the database is opened.
    for (const QString& text : o.values.value(QStringLiteral("line"))) {
        const auto line = lineArgument(text);
        if (!line)
            return 1;
        p.lines << *line;
    }
    // lcid, term, date and buyer keep NewProForma's defaults unless they are given.
    if (o.has(QStringLiteral("lcid"))) {
        const auto l = intOption(o, QStringLiteral("lcid"));
        if (!l)
            return usageError(usage, QStringLiteral("Nieprawidłowa waluta: ") + o.value(QStringLiteral("lcid")));
        p.lcid = *l;
    }
    if (o.has(QStringLiteral("term"))) {
        const auto t = intOption(o, QStringLiteral("term"));
        if (!t)
            return usageError(usage, QStringLiteral("Nieprawidłowy termin: ") + o.value(QStringLiteral("term")));
        p.termin = *t;
    }
    if (o.has(QStringLiteral("date"))) {
        p.data = QDate::fromString(o.value(QStringLiteral("date")), Qt::ISODate);
        if (!p.data.isValid())
            return usageError(usage, QStringLiteral("Nieprawidłowa data: ") + o.value(QStringLiteral("date")));
    }
    if (o.has(QStringLiteral("buyer"))) {
        const auto b = parseKey(o.value(QStringLiteral("buyer")));
        if (!b)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer płatnika: ") + o.value(QStringLiteral("buyer")));
        p.buyer = *b;
    }
    // The database is opened only after every argument has been checked, so a bad option changes
    // nothing.
    auto db = context.openDatabase();
    // Only the new id and the full number are printed, not the positions.
    const ProFormaRow r = ProForma(*db, who).add(p);
    if (context.json)
        out() << QJsonDocument(QJsonObject{{QStringLiteral("idfp"), r.idfp}, {QStringLiteral("numerFull"), r.numerFull}}).toJson(QJsonDocument::Compact)
              << "\n";
    else
        out() << r.idfp << "\t" << r.numerFull << "\n";
    return 0;
}

int change(CliContext& context, qint64 idfp, const CliOptions& o)
{
    auto db = context.openDatabase();
    ProForma service(*db, who);
    // The stored fields are loaded first, so the options below overwrite only what is named. The
    // service's gone message is printed when the id is unknown.
    const std::optional<ProFormaRow> row = service.get(idfp);
    if (!row) {
        err() << ProForma::gone << "\n";
        return 1;
    }
    ProFormaFields f = row->fields;
    if (o.has(QStringLiteral("date"))) {
        f.data = QDate::fromString(o.value(QStringLiteral("date")), Qt::ISODate);
        if (!f.data.isValid())
            return usageError(usage, QStringLiteral("Nieprawidłowa data: ") + o.value(QStringLiteral("date")));
    }
    // term and lcid share one loop through pointers into f, so both get the same int check. A bad
    // value is reported with the option name, for example "--term: 14d".
    for (const auto& [name, field] : {std::pair{QStringLiteral("term"), &f.termin}, std::pair{QStringLiteral("lcid"), &f.lcid}})
        if (o.has(name)) {
            const auto v = intOption(o, name);
            if (!v)
                return usageError(usage, QStringLiteral("Nieprawidłowa wartość --") + name + QStringLiteral(": ") + o.value(name));
            *field = *v;
        }
    if (o.has(QStringLiteral("method")))
        f.sposob = o.value(QStringLiteral("method"));
    if (o.has(QStringLiteral("account")))
        f.rachunek = o.values.value(QStringLiteral("account")).join(QLatin1Char(' '));
    if (o.has(QStringLiteral("paid"))) {
        const QString paid = o.value(QStringLiteral("paid"));
        // Only the exact lowercase words tak and nie are accepted; any other value is a usage
        // error.
        if (paid != QLatin1String("tak") && paid != QLatin1String("nie"))
            return usageError(usage, QStringLiteral("--paid przyjmuje tak albo nie."));
        f.zaplacona = paid == QLatin1String("tak");
    }
    // --buyer writes the first party and --payer the second.
    for (const auto& [name, party] : {std::pair{QStringLiteral("buyer"), &f.first}, std::pair{QStringLiteral("payer"), &f.second}}) {
        if (!o.has(name))
            continue;
        // brak is accepted only for --payer. It clears the second party's block, and print then
        // leaves strona2 out because the name is empty.
        if (name == QLatin1String("payer") && o.value(name) == QLatin1String("brak")) {
            party->block = {};
            continue;
        }
        const auto id = parseKey(o.value(name));
        // An id that cannot be read and an id the payer register does not know end the same way:
        // exit code 1, with nothing saved, because f is stored only at the end.
        const std::optional<Party> picked = id ? PayerRegister(*db).get(*id) : std::nullopt;
        if (!picked) {
            err() << "Nie ma płatnika o numerze " << o.value(name) << "\n";
            return 1;
        }
        // Only the address block is replaced; the party's tytul is kept.
        party->block = *picked;
    }
    // service.change stores the edited fields and returns the updated row, which is printed with
    // its positions.
    print(service.change(idfp, f), context.json, true);
    return 0;
}

int lineCommand(CliContext& context, const CliOptions& o)
{
    // The words are "line", the verb, a key and the line text. By the usage text the key is the
    // pro-forma id for add and the position id for change and delete.
    const QString verb = o.words.value(1);
    const auto key = parseKey(o.words.value(2));
    if (!key)
        return usageError(usage, QStringLiteral("Nieprawidłowy numer: ") + o.words.value(2));
    std::optional<ProFormaLine> line;
    // delete takes no line text. For every other verb the text is parsed first, so an unknown verb
    // with readable text reaches the usage error only after parsing it and opening the database.
    if (verb != QLatin1String("delete")) {
        line = lineArgument(o.words.value(3));
        if (!line)
            return 1;
    }
    auto db = context.openDatabase();
    ProForma service(*db, who);
    // Each line operation returns the whole pro-forma, which is printed with its positions.
    if (verb == QLatin1String("add"))
        print(service.addLine(*key, *line), context.json, true);
    else if (verb == QLatin1String("change"))
        print(service.changeLine(*key, *line), context.json, true);
    else if (verb == QLatin1String("delete"))
        print(service.deleteLine(*key), context.json, true);
    else
        return usageError(usage);
    return 0;
}

int issue(CliContext& context, qint64 idfp, const CliOptions& o, bool dryRun)
{
    QList<qint64> chosen;
    // Each --charges value must be a charge id; with no --charges an empty list is passed to the
    // service.
    for (const QString& c : o.values.value(QStringLiteral("charges"))) {
        const auto id = parseKey(c);
        if (!id)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer obciążenia: ") + c);
        chosen << *id;
    }
    auto db = context.openDatabase();
    ProForma service(*db, who);
    const ProFormaIssued r = service.issue(idfp, chosen, dryRun);
    // recalculateStudent runs only after a real issue that created a payment, and only if the
    // pro-forma can still be read. A dry run or a refusal leaves the student untouched.
    if (r.created && !dryRun)
        if (const std::optional<ProFormaRow> row = service.get(idfp))
            recalculateStudent(*db, who, row->idstudenta);
    auto ids = [](const QList<qint64>& list) {
        QJsonArray a;
        for (qint64 id : list)
            a.append(id);
        return a;
    };
    if (context.json) {
        out() << QJsonDocument(QJsonObject{{QStringLiteral("utworzona"), r.created},
                                           {QStringLiteral("idw"), r.payment.idw},
                                           {QStringLiteral("numer"), r.payment.fullNumber},
                                           {QStringLiteral("kwota"), r.payment.kwota.toDecimalString()},
                                           {QStringLiteral("lcid"), r.payment.lcid},
                                           {QStringLiteral("rozliczone"), ids(r.settled)},
                                           {QStringLiteral("nowe"), ids(r.createdCharges)},
                                           {QStringLiteral("propozycja"), ids(r.proposal)},
                                           {QStringLiteral("proba"), dryRun}})
                     .toJson(QJsonDocument::Compact)
              << "\n";
    } else {
        // In text mode a created payment prints its id, number and formatted amount. Otherwise a
        // proposal is printed as a ready argument, for example "Propozycja: --charges 12 15".
        if (r.created)
            out() << r.payment.idw << "\t" << r.payment.fullNumber << "\t" << CurrFormatFromLCID(r.payment.lcid, r.payment.kwota) << "\n";
        else if (!r.proposal.isEmpty()) {
            QStringList p;
            for (qint64 id : r.proposal)
                p << QString::number(id);
            out() << "Propozycja: --charges " << p.join(QLatin1Char(' ')) << "\n";
        }
    }
    (r.created ? out() : err()) << r.message << (dryRun ? " (próba: nic nie zapisano)" : "") << "\n";
    // The exit code depends only on r.created, so a dry run that created nothing also ends with 1.
    return r.created ? 0 : 1;
}
}

// proforma: the student's pro-forma invoices.
int commandProforma(CliContext& context)
{
    // The office's list of a period, not one student's.
    if (context.args.contains(QStringLiteral("--from")) || context.args.contains(QStringLiteral("--to")))
        return commandProformaList(context);
    // --json and --dry-run are removed before parsing because neither is in the option list;
    // --dry-run is used only by issue.
    QStringList args = context.args;
    context.json = args.removeAll(QStringLiteral("--json")) > 0 || context.json;
    const bool dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
    const auto o = CliOptions::parse(args, {QStringLiteral("student"), QStringLiteral("line"), QStringLiteral("lcid"), QStringLiteral("term"),
                                            QStringLiteral("date"), QStringLiteral("buyer"), QStringLiteral("payer"), QStringLiteral("method"),
                                            QStringLiteral("account"), QStringLiteral("paid"), QStringLiteral("pdf"), QStringLiteral("charges"),
                                            QStringLiteral("payment"), QStringLiteral("titles")});
    if (!o || o->words.isEmpty())
        return usageError(usage);
    const QString verb = o->words.first();
    // The try covers every verb, so a ProFormaRefused from any service call ends as a message and
    // exit code 1.
    try {
        if (verb == QLatin1String("add"))
            return add(context, *o);
        if (verb == QLatin1String("list")) {
            const auto student = parseKey(o->value(QStringLiteral("student")));
            if (!student)
                return usageError(usage, QStringLiteral("Nieprawidłowy numer studenta: ") + o->value(QStringLiteral("student")));
            auto db = context.openDatabase();
            for (const ProFormaRow& r : ProForma(*db, who).list(*student))
                print(r, context.json, false);
            return 0;
        }
        if (verb == QLatin1String("line"))
            return lineCommand(context, *o);
        // print parses context.args again by itself.
        if (verb == QLatin1String("print"))
            return commandProformaPrint(context);
        // Every verb below needs a pro-forma id as its second word. An unknown verb with a
        // readable id falls through to the final usage error after the database has been opened.
        const auto idfp = parseKey(o->words.value(1));
        if (!idfp)
            return usageError(usage, QStringLiteral("Nieprawidłowy numer faktury pro-forma: ") + o->words.value(1));
        if (verb == QLatin1String("change"))
            return change(context, *idfp, *o);
        if (verb == QLatin1String("issue"))
            return issue(context, *idfp, *o, dryRun);
        auto db = context.openDatabase();
        ProForma service(*db, who);
        if (verb == QLatin1String("show")) {
            const std::optional<ProFormaRow> r = service.get(*idfp);
            if (!r) {
                err() << ProForma::gone << "\n";
                return 1;
            }
            print(*r, context.json, true);
            return 0;
        }
        if (verb == QLatin1String("delete")) {
            // remove reports false when the pro-forma does not exist.
            if (!service.remove(*idfp)) {
                err() << ProForma::gone << "\n";
                return 1;
            }
            return 0;
        }
        if (verb == QLatin1String("bind")) {
            const auto idw = parseKey(o->value(QStringLiteral("payment")));
            if (!idw)
                return usageError(usage, QStringLiteral("Podaj wpłatę (--payment IDW)."));
            // Titles are split on '|', so --titles "A|B" gives two titles. An absent or empty
            // value gives an empty list rather than one empty title.
            const QString titles = o->values.value(QStringLiteral("titles")).join(QLatin1Char(' '));
            service.bind(*idfp, *idw, titles.isEmpty() ? QStringList() : titles.split(QLatin1Char('|')));
            // The student is recalculated after binding if the pro-forma can still be read.
            if (const std::optional<ProFormaRow> r = service.get(*idfp))
                recalculateStudent(*db, who, r->idstudenta);
            return 0;
        }
    } catch (const ProFormaRefused& e) {
        err() << e.message() << "\n";
        return 1;
    }
    return usageError(usage);
}

namespace {
// Registers the usage text under "proforma" during static initialisation; the flag itself is never
// read.
[[maybe_unused]] const bool usageRegistered = registerCommandUsage("proforma", usage);
}
