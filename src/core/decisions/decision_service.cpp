/*
 * Stores, publishes, lists and removes students' decisions in the decyzja table, and uses the
 * portal and mail for them. add and summons each load the student, run DecisionRules::check, build
 * the HTML and insert a row with opublikowano=0. publishStored then renders the PDF, uploads it,
 * and sets the flag only on success; publish(idd) repeats this for a row already stored. Decisions
 * take a yearly number under a lock, while summonses are mailed first and stored as kind 7 without
 * one.
 */
#include "core/decisions/decision_service.h"

#include "core/data/database.h"
#include "core/data/db_error.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/decisions/decision_texts.h"
#include "core/invoicing/numbering.h"
#include "core/mail/mail_session.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"
#include "core/util/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Appended to a portal problem so the user learns the row was kept but not published.
const QString notVisible = QStringLiteral(". Decyzja NIE jest widoczna w eOrvanis.");
const QString noPdf = QStringLiteral("Nie udało się wygenerować pliku PDF z decyzją. Decyzja NIE jest widoczna w eOrvanis");
}

DecisionService::DecisionService(Database& db, QString who, DecisionPdfRenderer render, PortalSettings portal, DecisionConfig config)
    : db_(db), who_(std::move(who)), render_(std::move(render)), portal_(std::move(portal)), config_(std::move(config))
{
}

// The trailing blank lets callers append a where clause directly.
const QString decisionStudentSelect = QStringLiteral(
    "select s.ID, s.Imie, s.Nazwisko, s.NumerAlbumu, s.AdresKor, s.KodKor, s.MiastoKor, s.[E-mail] as email, s.plec, k.NazwaKierunku "
    "from studenci s left join kierunki k on k.IDKierunku=s.Kierunek ");

DecisionStudent decisionStudent(const Query& q)
{
    DecisionStudent s;
    s.id = q.toInt64(QStringLiteral("ID"));
    s.imie = q.text(QStringLiteral("Imie"));
    s.nazwisko = q.text(QStringLiteral("Nazwisko"));
    s.album = q.text(QStringLiteral("NumerAlbumu"));
    s.adres = q.text(QStringLiteral("AdresKor"));
    s.kod = q.text(QStringLiteral("KodKor"));
    s.miasto = q.text(QStringLiteral("MiastoKor"));
    s.email = q.text(QStringLiteral("email")).trimmed();
    s.kierunek = q.text(QStringLiteral("NazwaKierunku"));
    // The e-mail is trimmed because sendSummons tests it for emptiness and parses it. Only the
    // exact text "Kobieta" sets woman.
    s.woman = q.text(QStringLiteral("plec")) == QLatin1String("Kobieta");
    return s;
}

std::optional<DecisionStudent> DecisionService::student(qint64 ids, QString& problem)
{
    Query q(db_, decisionStudentSelect + QStringLiteral("where s.ID= :ids"));
    q.bind(QStringLiteral("ids"), ids).exec();
    // The problem text goes into the caller's string; add and summons pass their outcome's
    // refusal, so the outcome carries it.
    if (!q.next()) {
        problem = QStringLiteral("Nie ma studenta o numerze %1.").arg(ids);
        return std::nullopt;
    }
    return decisionStudent(q);
}

DecisionOutcome DecisionService::add(qint64 ids, const DecisionInput& input, bool publish)
{
    using namespace DecisionTexts;
    DecisionOutcome out;
    // A summons branches off before anything else, so it never takes a decision number.
    if (input.kind == Wezwanie)
        return summons(ids, input);
    const auto s = student(ids, out.refusal);
    if (!s)
        return out;
    const auto d = DecisionRules::check(input, Clock::today(), out.refusal);
    if (!d)
        return out;
    const DecisionInput& in = d->input;
    out.plik = DecisionRules::newFileName(s->album) + QStringLiteral(".pdf");
    const QDateTime now = Clock::now();
    // The numbering year comes from the creation time, not the decision date: a decision dated in
    // December but created in January is numbered in the new year.
    const int year = now.date().year();
    QString html;
    {
        Transaction t(db_);
        // The number is read and stored under the year's lock: two
        // workstations adding at once get consecutive numbers.
        lockNamedSeries(db_, QStringLiteral("decyzja/%1").arg(year));
        // Counts only rows created in that calendar year with isNumbering=1, deleted ones
        // included; summonses store 0 and take no number. Example: if the year's highest number is
        // 41, the new decision gets 42, and the first decision of a year gets 1.
        out.numer = db_.scalar(QStringLiteral("select coalesce(max(numer),0)+1 from decyzja where DataUtw>= :od and DataUtw< :do and isNumbering=1"),
                               {{QStringLiteral("od"), QDateTime(QDate(year, 1, 1), QTime(0, 0))},
                                {QStringLiteral("do"), QDateTime(QDate(year + 1, 1, 1), QTime(0, 0))}})
                        .toInt();
        // The HTML prints the number, so it is built inside the transaction, between reading the
        // number and storing it.
        html = buildDecisionHtml(*d, *s, config_, out.numer, year);
        const bool changeKind = in.kind == Uchylenie || in.kind == Zmiana;
        const bool earlierKind = in.kind >= Wygasniecie && in.kind <= OksUtrzymujaca;
        Query q(db_, db_.dialect().returningKey(
                         QStringLiteral("insert into decyzja (ids, DataUtw, KtoUtw, Plik, tresc, deleted, DataDec, rok, miesiac, numer, rodzaj, "
                                        "nrDecyzji, odmowic, przyznac, opisS, DataOdwolania, DataZmianyDec, DataPrzeslanki, PowodOdmowy, "
                                        "isNumbering, opublikowano) values (:ids, :utw, :kto, :plik, :tresc, 0, :dec, :rok, :mies, :numer, "
                                        ":rodzaj, :nr, :odm, :prz, :opis, :odw, :zmiana, :przes, :powod, 1, 0)"),
                         QStringLiteral("idd")));
        // Fields a kind does not use are stored as NULL. The earlier number and date are kept for
        // Wygasniecie to OksUtrzymujaca, and the outcome fields only for Uchylenie and Zmiana. The
        // appeal date is kept only when it was given, the premise date only for Wygasniecie, and
        // an empty reason text becomes NULL.
        q.bind({{QStringLiteral("ids"), ids},
                {QStringLiteral("utw"), now},
                {QStringLiteral("kto"), who_},
                {QStringLiteral("plik"), out.plik},
                {QStringLiteral("tresc"), html},
                {QStringLiteral("dec"), in.date},
                {QStringLiteral("rok"), in.date.year()},
                {QStringLiteral("mies"), in.date.month()},
                {QStringLiteral("numer"), out.numer},
                {QStringLiteral("rodzaj"), in.kind},
                {QStringLiteral("nr"), earlierKind ? SqlValue(d->earlierNumber) : SqlValue()},
                {QStringLiteral("odm"), changeKind ? SqlValue(in.refused) : SqlValue()},
                {QStringLiteral("prz"), changeKind ? SqlValue(!in.refused) : SqlValue()},
                {QStringLiteral("opis"), changeKind ? SqlValue(in.refusalDescription) : SqlValue()},
                {QStringLiteral("odw"), changeKind && in.appealDate ? SqlValue(*in.appealDate) : SqlValue()},
                {QStringLiteral("zmiana"), earlierKind ? SqlValue(in.earlierDate) : SqlValue()},
                {QStringLiteral("przes"), in.kind == Wygasniecie ? SqlValue(in.premiseDate) : SqlValue()},
                {QStringLiteral("powod"), d->reasonsText.isEmpty() ? SqlValue() : SqlValue(d->reasonsText)}});
        q.exec();
        out.idd = q.insertedKey();
        // The commit comes before any upload, so a failed upload leaves a stored, unpublished
        // decision that publish(idd) can send later. A DbError here is not caught and reaches the
        // caller.
        t.commit();
    }
    WriteLog(QStringLiteral("Decyzja %1 nr %2 dla studenta %3").arg(out.idd).arg(out.numer).arg(ids));
    if (!publish) {
        out.messages << QStringLiteral("Decyzja zapisana, nie umieszczono jej w eOrvanis.");
        return out;
    }
    publishStored(out, html, QStringLiteral("Decyzja wygenerowana i umieszczona w eOrvanis"));
    return out;
}

QString DecisionService::upload(const QString& plik, const QString& html)
{
    // A missing renderer and an empty PDF both give noPdf, and nothing is uploaded.
    const QByteArray pdf = render_ ? render_(html) : QByteArray();
    if (pdf.isEmpty())
        return noPdf;
    const QString problem = PortalClient(portal_).uploadFile(uploadPath, QStringLiteral("AddDoc"), plik, pdf, {{QStringLiteral("FileName"), plik}});
    if (problem.isEmpty())
        return {};
    // The problem is logged to the database error log with the user's name; the user sees it
    // followed by notVisible.
    SaveErrorLog(db_, QStringLiteral("Wysyłanie decyzji ") + plik + QStringLiteral(": ") + problem, QStringLiteral("PortalClient"), who_);
    return QStringLiteral("Błąd podczas generowania decyzji ") + problem + notVisible;
}

void DecisionService::publishStored(DecisionOutcome& out, const QString& html, const QString& done)
{
    const QString problem = upload(out.plik, html);
    if (!problem.isEmpty()) {
        out.messages << problem;
        return;
    }
    // The flag is set only after a successful upload. On failure the row keeps opublikowano=0 and
    // out.published stays false.
    db_.exec(QStringLiteral("update decyzja set opublikowano=1 where idd= :i"), {{QStringLiteral("i"), out.idd}});
    out.published = true;
    out.messages << done;
}

QString DecisionService::sendSummons(const DecisionStudent& s, const CheckedDecision& d, const QString& html)
{
    // Checks in order that an address exists, that it parses and that the mail settings are
    // usable; the first problem is returned and nothing is sent.
    if (s.email.isEmpty())
        return QStringLiteral("Student nie ma adresu e-mail.");
    const AddressList to = parseAddressList(s.email);
    if (!to.problem.isEmpty())
        return to.problem;
    const MailSettings settings = MailSettings::fromSettings();
    if (const QString p = settings.problem(); !p.isEmpty())
        return p;
    MailSession session(settings);
    MailMessage m;
    m.from = session.sender();
    // Reply-To is set only when the configured address is a plain address, shown under the
    // university's name.
    if (isPlainAddress(config_.replyTo))
        m.replyTo = MailAddress{config_.replyTo, config_.university};
    for (const QString& a : to.addresses)
        m.to << MailAddress{a, s.name()};
    // check keeps aid below AidCount before this index is used.
    m.subject = config_.university + QStringLiteral(" - ") + DecisionTexts::aidNames()[d.input.aid];
    m.body = html;
    m.htmlBody = true;
    // The caller treats an empty message as success.
    return session.send(m).message;
}

DecisionOutcome DecisionService::summons(qint64 ids, const DecisionInput& input)
{
    DecisionOutcome out;
    const auto s = student(ids, out.refusal);
    if (!s)
        return out;
    // The kind is forced to Wezwanie, so check applies the summons rules whatever the caller
    // passed.
    DecisionInput in = input;
    in.kind = DecisionTexts::Wezwanie;
    const auto d = DecisionRules::check(in, Clock::today(), out.refusal);
    if (!d)
        return out;
    const QString html = buildSummonsHtml(*d, config_);
    // The mail goes out before the row is stored; a mail failure only adds a message, and the
    // summons is still stored and published.
    if (const QString mailProblem = sendSummons(*s, *d, html); !mailProblem.isEmpty())
        out.messages << QStringLiteral("wystąpił problem z wysyłaniem wiadomości e-mail") + mailProblem;
    out.plik = DecisionRules::newFileName(s->album) + QStringLiteral(".pdf");
    try {
        // Stored as kind 7 with isNumbering=0 and no numer, so the report and the yearly numbering
        // both skip it.
        Query q(db_, db_.dialect().returningKey(QStringLiteral("insert into decyzja (ids, DataDec, DataUtw, KtoUtw, deleted, rodzaj, tresc, Plik, "
                                                               "rok, miesiac, isNumbering, opublikowano) values (:ids, :dec, :utw, :kto, 0, 7, "
                                                               ":tresc, :plik, :rok, :mies, 0, 0)"),
                                                QStringLiteral("idd")));
        q.bind({{QStringLiteral("ids"), ids},
                {QStringLiteral("dec"), d->input.date},
                {QStringLiteral("utw"), Clock::now()},
                {QStringLiteral("kto"), who_},
                {QStringLiteral("tresc"), html},
                {QStringLiteral("plik"), out.plik},
                {QStringLiteral("rok"), d->input.date.year()},
                {QStringLiteral("mies"), d->input.date.month()}});
        q.exec();
        out.idd = q.insertedKey();
    } catch (const DbError& e) {
        out.refusal = QStringLiteral("wystąpił problem z zapisywanie decyzji") + e.message();
        return out;
    }
    publishStored(out, html, QStringLiteral("Wiadomość została wysłana  i umieszczona w eOrvanis"));
    return out;
}

DecisionOutcome DecisionService::publish(qint64 idd)
{
    DecisionOutcome out;
    // Deleted rows are not published. opublikowano is not checked, so a row already published is
    // uploaded again.
    Query q(db_, QStringLiteral("select numer, Plik, tresc, opublikowano from decyzja where idd= :i and coalesce(deleted,0)=0"));
    q.bind(QStringLiteral("i"), idd).exec();
    if (!q.next()) {
        out.refusal = QStringLiteral("Nie ma decyzji o numerze %1.").arg(idd);
        return out;
    }
    out.idd = idd;
    out.numer = q.toInt(QStringLiteral("numer"));
    out.plik = q.text(QStringLiteral("Plik"));
    const QString html = q.text(QStringLiteral("tresc"));
    // A row lacking either the file name or the text is refused before any rendering.
    if (out.plik.isEmpty() || html.isEmpty()) {
        out.refusal = QStringLiteral("Decyzja %1 nie ma treści ani pliku.").arg(idd);
        return out;
    }
    publishStored(out, html, QStringLiteral("Decyzja wygenerowana i umieszczona w eOrvanis"));
    return out;
}

QList<DecisionRow> DecisionService::list(qint64 ids)
{
    QList<DecisionRow> rows;
    // Summonses are listed too, ordered by creation time with idd breaking ties.
    Query q(db_, QStringLiteral("select idd, numer, rodzaj, DataUtw, DataDec, DataOdb, KtoUtw, Plik, opublikowano from decyzja "
                                "where ids= :i and coalesce(deleted,0)=0 order by DataUtw, idd"));
    q.bind(QStringLiteral("i"), ids).exec();
    while (q.next()) {
        DecisionRow r;
        r.idd = q.toInt64(QStringLiteral("idd"));
        r.numer = q.toInt(QStringLiteral("numer"));
        r.rodzaj = q.toInt(QStringLiteral("rodzaj"));
        r.dataUtw = q.dateTime(QStringLiteral("DataUtw"));
        r.dataDec = q.date(QStringLiteral("DataDec"));
        r.dataOdb = q.dateTime(QStringLiteral("DataOdb"));
        r.ktoUtw = q.text(QStringLiteral("KtoUtw"));
        r.plik = q.text(QStringLiteral("Plik"));
        r.published = q.flag(QStringLiteral("opublikowano"));
        rows << r;
    }
    return rows;
}

QString DecisionService::remove(qint64 idd)
{
    // Removal only sets deleted. An already deleted row matches nothing, so a second removal
    // reports it as missing.
    if (db_.exec(QStringLiteral("update decyzja set deleted=1 where idd= :i and coalesce(deleted,0)=0"), {{QStringLiteral("i"), idd}}) == 0)
        return QStringLiteral("Nie ma decyzji o numerze %1.").arg(idd);
    return {};
}

QString DecisionService::storedText(qint64 idd, QString& html)
{
    // Deleted rows are read too. A missing row gives an invalid variant, and it and an empty text
    // both return the message.
    const QVariant v = db_.scalar(QStringLiteral("select tresc from decyzja where idd= :i"), {{QStringLiteral("i"), idd}});
    html = v.toString();
    if (!v.isValid() || html.isEmpty())
        return QStringLiteral("Nie ma decyzji o numerze %1.").arg(idd);
    return {};
}

QString DecisionService::download(qint64 idd, QString& problem)
{
    const QString plik = db_.scalar(QStringLiteral("select Plik from decyzja where idd= :i"), {{QStringLiteral("i"), idd}}).toString();
    // The stored name goes into a local path: anything but a plain file name is refused.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+\\.pdf$"));
    // A missing or NULL Plik reads as an empty string, which the pattern also refuses.
    if (!plain.match(plik).hasMatch()) {
        problem = QStringLiteral("Wystąpił problem przy pobieraniu decyzji");
        return {};
    }
    const QString folder = TempFolder() + QStringLiteral("decyzje/");
    QDir().mkpath(folder);
    // Only the owner may use the folder, because it holds students' decisions.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A shown decision stays for the viewer that opened it; personal files
    // from earlier days are not left lying about.
    for (const QFileInfo& old : QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        if (old.lastModified() < Clock::now().addDays(-1))
            QFile::remove(old.filePath());
    // The PDF keeps its portal name locally and is fetched from assetsPath. A failure goes to the
    // log file, and the user gets only a general message.
    const QString target = folder + plik;
    const QString p = PortalClient(portal_).download(assetsPath + plik, target);
    if (!p.isEmpty()) {
        WriteLog(QStringLiteral("Pobieranie decyzji ") + plik + QStringLiteral(": ") + p);
        problem = QStringLiteral("Wystąpił problem przy pobieraniu decyzji");
        return {};
    }
    return target;
}
