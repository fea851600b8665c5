/*
 * Produces demand letters from the templates. A request's kind picks the template; the student's
 * data are read and turned into placeholder values; the filled document is written; then all
 * requested PDFs are converted in one office run. Each written letter is logged in
 * WezwaniaStudenci with the absolute balance. make keeps exactly one outcome per request, in
 * request order, and relies on that order to match balances, PDF jobs and log rows back to their
 * requests.
 */
#include "core/collection/demand_letters.h"

#include "core/collection/docx_pdf.h"
#include "core/collection/docx_template.h"
#include "core/data/database.h"
#include "core/data/error_log.h"
#include "core/dictionaries/fields.h"
#include "core/dictionaries/modes.h"
#include "core/dictionaries/plans.h"
#include "core/util/clock.h"
#include "core/util/private_files.h"
#include "core/util/program_folder.h"

#include <QDir>
#include <QFileInfo>

QString DemandLetters::templateFile(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("wezwanie_do_zaplaty.docx");
    case 2: return QStringLiteral("1Ostateczne_wezwanie_do_zaplaty.docx");
    case 3: return QStringLiteral("wezwanie_do_zaplaty_z_rezygnacji.docx");
    case 4: return QStringLiteral("zawiadomienie_o_zaleglosci_czesnego.docx");
    // Any other kind gives an empty name, which make takes as an unknown kind.
    default: return {};
    }
}

QString DemandLetters::templatePath(int kind)
{
    return programFolder() + QStringLiteral("wezwania/") + templateFile(kind);
}

QList<DemandLetters::MenuItem> DemandLetters::menuItems()
{
    // Kinds 1 and 2 appear both with and without the annotation, while the resignation letter
    // never carries it.
    return {
        {QStringLiteral("Generuj wezwanie do zapłaty..."), 1, true},
        {QStringLiteral("Generuj ostateczne wezwanie do zapłaty..."), 2, true},
        {QStringLiteral("Generuj wezwanie do zapłaty bez dopisku ..."), 1, false},
        {QStringLiteral("Generuj ostateczne wezwanie do zapłaty bez dopisku..."), 2, false},
        {QStringLiteral("Generuj wezwanie do zapłaty z rezygnacji ..."), 3, false},
        {QStringLiteral("Generuj zawiadomienie o zaległości czesnego..."), 4, true},
    };
}

std::optional<LetterStudent> DemandLetters::student(Database& db, qint64 id)
{
    Query q(db, QStringLiteral("select * from studenci where ID= :ids"));
    q.bind(QStringLiteral("ids"), id).exec();
    if (!q.next())
        return std::nullopt;
    LetterStudent s;
    s.imie = q.text(QStringLiteral("Imie"));
    s.nazwisko = q.text(QStringLiteral("Nazwisko"));
    s.plec = q.text(QStringLiteral("Plec"));
    s.numerAlbumu = q.text(QStringLiteral("NumerAlbumu"));
    s.konto = q.text(QStringLiteral("konto"));
    s.adresZameldowania = q.text(QStringLiteral("AdresZameldowania"));
    s.miastoKor = q.text(QStringLiteral("MiastoKor"));
    s.kodKor = q.text(QStringLiteral("KodKor"));
    s.numerUmowy = q.text(QStringLiteral("NumerUmowy"));
    s.dataUmowy = q.date(QStringLiteral("DataUmowy"));
    s.dataRozpoczecia = q.date(QStringLiteral("DataRozpoczecia"));
    s.saldo = q.money(QStringLiteral("Saldo"));
    const qint64 plan = q.toInt64(QStringLiteral("Plan")), tryb = q.toInt64(QStringLiteral("Tryb")),
                 kierunek = q.toInt64(QStringLiteral("Kierunek"));
    TPlan plans(db);
    // The dictionaries are built in this order because each takes the one before it.
    TTryb modes(db, plans);
    TKierunek fields(db, modes);
    s.trybOdmiana = modes.GetNazwaOdmiana(tryb);
    s.kierunek = fields.GetNazwa(kierunek);
    s.poziom = plans.GetNazwaPoziomuStudiow(plan, false);
    try {
        // Sums the charges whose description contains "Czesne". A student with none gets a null
        // sum, which becomes zero and prints as "0".
        const Money cost = db.dialect().moneyFromDb(db.scalar(QStringLiteral("select sum(Kwota) as kwota from Obciazenia where IDStudenta=:id "
                                                                "and ZaCo like '%Czesne%'"),
                                                 {{QStringLiteral("id"), id}}))
                               .value_or(Money());
        s.allCost = plainAmountText(cost);
    } catch (const DbError&) {
        // A failed sum leaves "0" rather than losing the whole letter.
        s.allCost = QStringLiteral("0");
    }
    return s;
}

LetterValues DemandLetters::values(Database&, const LetterStudent& student, int kind, bool annotation, const QDate& today)
{
    return letterPlaceholders(student, kind, annotation, today);
}

QString DemandLetters::owesNothingText(const LetterStudent& student)
{
    // A debt is a negative balance, so a zero or a credit yields the text, e.g. "saldo 0 zł".
    if (student.saldo.isNegative())
        return {};
    return QStringLiteral("Student %1 %2 nie ma zadłużenia (saldo %3 zł).")
        .arg(student.imie, student.nazwisko, plainAmountText(student.saldo));
}

QString DemandLetters::docxName(const QString& target)
{
    const QFileInfo info(target);
    // "wezwanie.pdf" and "wezwanie.docx" both give "./wezwanie.docx", since QFileInfo gives "." as
    // the path of a bare name. Any other suffix is kept: "list.txt" gives "list.txt.docx".
    const QString base = info.suffix().compare(QLatin1String("docx"), Qt::CaseInsensitive) == 0
            || info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0
        ? info.path() + QLatin1Char('/') + info.completeBaseName()
        : target;
    return base + QStringLiteral(".docx");
}

QString DemandLetters::pdfName(const QString& target)
{
    const QString docx = docxName(target);
    // Drops the five characters of the ".docx" that docxName always appends.
    return docx.left(docx.size() - 5) + QStringLiteral(".pdf");
}

QList<DemandLetters::Outcome> DemandLetters::make(Database& db, const QList<Request>& requests, const QString& officeProgram,
                                                  int officeTimeoutSeconds)
{
    QList<Outcome> outcomes;
    QList<Money> balances;
    QList<DocxToPdf::Job> jobs;
    QList<qsizetype> jobOwner;
    const QDate today = Clock::today();
    for (const Request& r : requests) {
        Outcome o;
        // A balance is pushed for every request before any skip, so balances[i] and outcomes[i]
        // stay aligned with requests[i].
        balances << Money();
        if (templateFile(r.kind).isEmpty()) {
            o.problem = QStringLiteral("Nieznany rodzaj wezwania: %1 (dozwolone 1-4).").arg(r.kind);
            outcomes << o;
            continue;
        }
        const std::optional<LetterStudent> s = student(db, r.student);
        if (!s) {
            o.problem = QStringLiteral("Nie ma studenta o numerze %1.").arg(r.student);
            outcomes << o;
            continue;
        }
        // The log records the debt as a positive amount.
        balances.last() = s->saldo.abs();
        const QString docx = docxName(r.target);
        // Checked before filling, so an existing document is left untouched unless overwrite is
        // set.
        if (QFileInfo::exists(docx) && !r.overwrite) {
            o.problem = QStringLiteral("Plik %1 już istnieje.").arg(QDir::toNativeSeparators(docx));
            outcomes << o;
            continue;
        }
        const DocxTemplate::Filled filled = DocxTemplate::fill(templatePath(r.kind), values(db, *s, r.kind, r.annotation, today));
        if (!filled.problem.isEmpty()) {
            o.problem = filled.problem;
            outcomes << o;
            continue;
        }
        // An empty result is taken as success; anything else is the reason the write failed.
        const QString written = writePrivateFile(docx, filled.docx);
        if (!written.isEmpty()) {
            o.problem = QStringLiteral("Wystąpił problem z zapisywaniem dokumentu Word ") + written;
            outcomes << o;
            continue;
        }
        o.docx = docx;
        if (r.makePdf) {
            jobs.append({docx, pdfName(r.target)});
            // Records which outcome each PDF job belongs to, since failed requests and requests
            // without a PDF have no job.
            jobOwner << outcomes.size();
        }
        outcomes << o;
    }
    if (!jobs.isEmpty()) {
        // A failed PDF sets only pdfProblem, so the document stays written and still gets logged.
        const QStringList problems = DocxToPdf(officeProgram, officeTimeoutSeconds).convert(jobs);
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            Outcome& o = outcomes[jobOwner[i]];
            if (problems[i].isEmpty())
                o.pdf = jobs[i].pdf;
            else
                o.pdfProblem = problems[i];
        }
    }
    // Only what was written goes into the log.
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        Outcome& o = outcomes[i];
        // Outcomes with a problem were never written, so they get no log row. A PDF problem alone
        // does not stop logging.
        if (!o.ok())
            continue;
        try {
            db.exec(QStringLiteral("insert into WezwaniaStudenci (idS, rodzajWezwania, kwota, data) values (:s, :k, :kw, :d)"),
                    {{QStringLiteral("s"), requests[i].student},
                     {QStringLiteral("k"), requests[i].kind},
                     {QStringLiteral("kw"), balances[i]},
                     {QStringLiteral("d"), Clock::now()}});
        } catch (const DbError& e) {
            SaveErrorLog(db, e.fullText(), QStringLiteral("WezwaniaStudenci"), QString());
            // The document stays on disk, but the outcome now reports a problem because the
            // register lacks it.
            o.problem = QStringLiteral("Dokument zapisano, ale nie udało się go wpisać do rejestru wezwań: ") + e.message();
        }
    }
    return outcomes;
}

QList<DemandLetters::LogRow> DemandLetters::log(Database& db, qint64 student)
{
    // A student key of 0 or below lists the whole log. Rows with equal times are ordered by id.
    Query q(db, student > 0 ? QStringLiteral("select * from WezwaniaStudenci where idS= :s order by data, id")
                            : QStringLiteral("select * from WezwaniaStudenci order by data, id"));
    if (student > 0)
        q.bind(QStringLiteral("s"), student);
    q.exec();
    QList<LogRow> rows;
    while (q.next())
        rows.append({q.toInt64(QStringLiteral("id")), q.toInt64(QStringLiteral("idS")), q.toInt(QStringLiteral("rodzajWezwania")),
                     q.money(QStringLiteral("kwota")), q.dateTime(QStringLiteral("data"))});
    return rows;
}
