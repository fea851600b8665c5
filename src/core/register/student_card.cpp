/*
 * Builds the display lines of a student card from a `studenci` row and makes the card's small
 * edits. cardLines turns the row into text through helpers; for a row with a key it also runs
 * queries for the payer line, the sum of payments and the currency of the balance.
 * StudentCard::complete fills a missing account and default columns when a card is shown. The set
 * and toggle methods return an empty string on success, or a message for the user, and notFound
 * when no row matched. The read-then-write ones run in a transaction, and history is written only
 * after the commit.
 */
#include "core/register/student_card.h"

#include "core/accounts/student_account.h"
#include "core/data/currency.h"
#include "core/data/error_log.h"
#include "core/data/transaction.h"
#include "core/register/history.h"
#include "core/register/payers.h"
#include "core/register/student_months.h"
#include "core/register/study_names.h"
#include "core/util/clock.h"

namespace {
// Invalid, null or text of only whitespace.
bool isEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// "  3 " gives 3; an empty value or text that is not a number, such as "x", gives `otherwise`.
int intOr(const QVariant& v, int otherwise)
{
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    return isEmpty(v) || !ok ? otherwise : i;
}

// A value that does not convert gives 0, the key the name lookups receive for no key.
qint64 keyOf(const QVariant& v)
{
    bool ok = false;
    const qint64 k = v.toLongLong(&ok);
    return ok ? k : 0;
}

const QString notFound = QStringLiteral("Nie znaleziono studenta. Mógł zostać usunięty.");
}

CardLines cardLines(Database& db, const StudyNames& names, const QSqlRecord& row)
{
    const Dialect& d = db.dialect();
    // QSqlRecord::value gives an invalid QVariant for a column the row lacks, so such fields come
    // out empty or at their defaults.
    auto v = [&row](const char* column) { return row.value(QString::fromLatin1(column)); };
    auto text = [&v](const char* column) { return v(column).toString(); };

    CardLines c;
    c.id = keyOf(v("ID"));
    c.name = cardNameLine(text("Imie"), v("DrugieImie"), text("Nazwisko"));
    c.plan = names.plan(keyOf(v("Plan")));
    c.tryb = names.tryb(keyOf(v("Tryb")));
    c.kierunek = names.kierunek(keyOf(v("Kierunek")));
    c.specjalnosc = names.specjalnosc(keyOf(v("Specjalnosc")));
    c.specjalnosc2 = text("specjalnosc2");
    c.numerAlbumu = text("NumerAlbumu");
    c.numerUmowy = text("NumerUmowy");
    c.dataUmowy = cardLongDate(d.dateTimeFromDb(v("DataUmowy")));
    c.dataE = cardLongDate(d.dateTimeFromDb(v("DataE")));
    c.email = text("E-mail");
    c.kontoWplaty = accountOrNone(v("konto"));
    c.kontoWyplaty = accountOrNone(v("KontoBankowe"));
    c.rodzajKonta = intOr(v("rodzajKonta"), -1);
    c.rodzajPlatnosci = intOr(v("RodzajPlatnosci"), -1);
    c.lcid = normaliseLcid(v("lcid"));
    c.saldo = d.moneyFromDb(v("Saldo"));
    c.odsetki = d.moneyFromDb(v("odsetki"));
    c.jakieodsetki = intOr(v("jakieodsetki"), -1);
    c.interestKind = interestKindText(v("jakieodsetki"));
    c.status = cardStatusText(v("status"));
    c.zaleglosci = Dialect::flagFromDb(v("Zaleglosci"));
    // When there is archive text, it replaces the status line and the card shows it at font size
    // 12.
    if (const std::optional<QString> archive = financialArchiveText(v("Zaleglosci"), d.dateTimeFromDb(v("DoKiedyZaleglosci")))) {
        c.status = *archive;
        c.statusFontSize = 12;
    }
    c.rozliczone = Dialect::flagFromDb(v("rozliczone"));
    c.promotion = promotionLine(v("kodprom"));
    c.premiumWaiting = premiumWaiting(v("premiumset"), v("premiumakcept"));
    c.studentNeedInv = Dialect::flagFromDb(v("StudentNeedInv"));
    c.invoiceSending = invoiceSendingText(c.studentNeedInv);
    c.invoiceWish = invoiceWish(v("ChceFakture"));
    // The average is shown only for status 0, or for a status that is empty or not a number.
    c.showAverage = intOr(v("status"), 0) == 0;
    c.consent = consentText(v("consent"));
    c.dodatkoweUwagi = Dialect::flagFromDb(v("isDodatkoweUwagi"));
    c.ktoDodatkoweUwagi = text("ktoDodatkoweUwagi");
    c.servicesPerson = servicesPersonText(c.dodatkoweUwagi, c.ktoDodatkoweUwagi);
    c.dodatkoweUwagiText = text("dodatkoweUwagi");
    c.uwagi = text("UwagiSolvarenta");

    // A row without a positive ID gets no payer line, no sum of payments and no balance currency
    // other than the defaults.
    if (c.id > 0) {
        c.platnik = payerLine(db, c.id);
        const SqlParams key = {{QStringLiteral("id"), c.id}};
        // With no payments the sum is null, so the total becomes zero money.
        c.wplaty = d.moneyFromDb(db.scalar(QStringLiteral("select sum(Kwota) from wplaty where IDStudenta= :id"), key)).value_or(Money());
        // The balance is written in the currency of the student's first charge,
        // else of the first payment, else the student's own.
        QVariant code = db.scalar(QStringLiteral("select ") + d.top(1) + QStringLiteral("lcid from obciazenia where IDStudenta= :id "
                                                                                       "order by DataWymagalnosci, IDObciazenia")
                                      + d.limit(1),
                                  key);
        if (!code.isValid())
            code = db.scalar(QStringLiteral("select ") + d.top(1) + QStringLiteral("lcid from wplaty where IDStudenta= :id order by Data, ZaCo")
                                 + d.limit(1),
                             key);
        // When neither query gives a value, the student's own lcid is used.
        c.saldoLcid = code.isValid() ? normaliseLcid(code) : c.lcid;
    }
    return c;
}

StudentCard::StudentCard(Database& db, QString who, AccountConfig accounts)
    : db_(db), who_(std::move(who)), accounts_(std::move(accounts))
{
}

StudentCard::Completed StudentCard::complete(qint64 id, const QSqlRecord& row, bool batch)
{
    Completed done;
    auto v = [&row](const char* column) { return row.value(QString::fromLatin1(column)); };
    // Only a student with an album number and no `konto` gets an account attempt. An error is
    // logged and swallowed, and rowChanged stays false for it.
    if (!isEmpty(v("NumerAlbumu")) && isEmpty(v("konto"))) {
        // One attempt per display: a kind without an account (or an
        // unconfigured one) leaves `konto` empty, and the card goes on.
        try {
            StudentAccounts(db_, accounts_, who_).KontoStudenta(id);
            done.rowChanged = true;
        } catch (const DbError& e) {
            SaveErrorLog(db_, e.fullText(), QStringLiteral("KontoStudenta"), who_);
        }
    }
    // Kind 1 for an empty or 0 kind, false for empty invoice flags: one
    // statement, and none at all for a row that needs nothing.
    const bool needsDefaults = intOr(v("rodzajKonta"), 0) == 0 || isEmpty(v("StudentNeedInv")) || isEmpty(v("ChceFakture"));
    // Also runs after a new account, even when no default is missing; the case and coalesce forms
    // keep the values already there.
    if (needsDefaults || done.rowChanged) {
        db_.exec(QStringLiteral("update studenci set "
                                "rodzajKonta=case when rodzajKonta is null or rodzajKonta=0 then 1 else rodzajKonta end, "
                                "StudentNeedInv=coalesce(StudentNeedInv, 0), "
                                "ChceFakture=case when ChceFakture is null or ChceFakture='' then 'False' else ChceFakture end "
                                "where ID= :id"),
                 {{QStringLiteral("id"), id}});
        done.rowChanged = true;
    }
    // A batch run skips adding the student's months.
    if (!batch)
        done.monthsAdded = ensureStudentMonths(db_, id);
    return done;
}

QString StudentCard::setColumn(qint64 id, const char* column, const SqlValue& value)
{
    // The column name is pasted into the statement, so callers pass fixed column names. The value
    // and the id are bound.
    const int changed = db_.exec(QStringLiteral("update studenci set %1= :v where ID= :id").arg(QString::fromLatin1(column)),
                                 {{QStringLiteral("v"), value}, {QStringLiteral("id"), id}});
    return changed == 0 ? notFound : QString();
}

QString StudentCard::setPayer(qint64 id, qint64 idplatnika)
{
    // 0 clears the payer and skips the register check.
    if (idplatnika < 0)
        return QStringLiteral("Numer płatnika nie może być ujemny.");
    // Under the write lock the register's delete also takes, so that the
    // party cannot vanish between the check and the write.
    Transaction tx(db_);
    if (idplatnika != 0 && !PayerRegister(db_).get(idplatnika))
        return QStringLiteral("Nie ma płatnika o numerze %1.").arg(idplatnika);
    if (const QString refused = setColumn(id, "idplatnika", idplatnika); !refused.isEmpty())
        return refused;
    tx.commit();
    return {};
}

QString StudentCard::setSettled(qint64 id, bool settled)
{
    return setColumn(id, "rozliczone", settled);
}

QString StudentCard::toggleFinancialArchive(qint64 id, bool* nowArchived)
{
    bool archived = false;
    {
        Transaction tx(db_);
        Query q(db_, QStringLiteral("select Zaleglosci from studenci where ID= :id"));
        q.bind(QStringLiteral("id"), id).exec();
        if (!q.next())
            return notFound;
        // Flips the stored flag. Archiving sets DoKiedyZaleglosci to one month from now; restoring
        // leaves that date as it is.
        archived = !q.flag(QStringLiteral("Zaleglosci"));
        if (archived)
            db_.exec(QStringLiteral("update studenci set Zaleglosci=1, DoKiedyZaleglosci= :d where ID= :id"),
                     {{QStringLiteral("d"), Clock::now().addMonths(1)}, {QStringLiteral("id"), id}});
        else
            db_.exec(QStringLiteral("update studenci set Zaleglosci=0 where ID= :id"), {{QStringLiteral("id"), id}});
        tx.commit();
    }
    // After the commit: a failing history write must not undo the change.
    DodajHis(db_, who_,
             archived ? QStringLiteral("Student przeniesiony do archiwum finansowego") : QStringLiteral("Student przywrócony z archiwum finansowego"),
             id);
    if (nowArchived)
        *nowArchived = archived;
    return {};
}

QString StudentCard::toggleStudentNeedInv(qint64 id)
{
    // One statement with no prior read. A null flag fails the <> 0 test, so it becomes 1, the same
    // as 0 does.
    const int changed = db_.exec(QStringLiteral("update studenci set StudentNeedInv=case when StudentNeedInv<>0 then 0 else 1 end where ID= :id"),
                                 {{QStringLiteral("id"), id}});
    return changed == 0 ? notFound : QString();
}

QString StudentCard::toggleChceFakture(qint64 id)
{
    Transaction tx(db_);
    Query q(db_, QStringLiteral("select ChceFakture from studenci where ID= :id"));
    q.bind(QStringLiteral("id"), id).exec();
    if (!q.next())
        return notFound;
    // toggledChceFakture works out the next text from the stored value. The read and the write
    // share the transaction.
    const QString next = toggledChceFakture(q.value(QStringLiteral("ChceFakture")));
    db_.exec(QStringLiteral("update studenci set ChceFakture= :v where ID= :id"), {{QStringLiteral("v"), next}, {QStringLiteral("id"), id}});
    tx.commit();
    return {};
}

QString StudentCard::acknowledgePremium(qint64 id)
{
    return setColumn(id, "premiumakcept", true);
}

QString StudentCard::setSpecjalnosc2(qint64 id, const QString& text)
{
    // The width is counted in QString::size units, and nothing is written when the text is too
    // long.
    if (text.size() > specjalnosc2Width)
        return QStringLiteral("Nazwa specjalności może mieć najwyżej %1 znaków.").arg(specjalnosc2Width);
    return setColumn(id, "specjalnosc2", text);
}

QString StudentCard::setUwagiSolvarenta(qint64 id, const QString& text)
{
    return setColumn(id, "UwagiSolvarenta", text);
}

QString StudentCard::setDodatkoweUwagiText(qint64 id, const QString& text)
{
    return setColumn(id, "dodatkoweUwagi", text);
}

QString StudentCard::replacePersonQuestion(const QString& currentPerson, bool ticked)
{
    // An empty result means there is no person to ask about, so no question is needed.
    if (currentPerson.trimmed().isEmpty())
        return {};
    return QStringLiteral("Student ma  przypisaną osobę która wpisała dodatkowe informację o studencie (uwagi). ")
        + (ticked ? QStringLiteral("Czy chcesz zmienić osobę") : QStringLiteral("Czy chcesz usunąc osobę")) + QStringLiteral(" ?");
}

QString StudentCard::setDodatkoweUwagi(qint64 id, bool ticked, bool changePerson)
{
    QString oldPerson;
    // When ticked, the person becomes the current user, cut to ktoWidth; when unticked, the person
    // is cleared.
    const QString newPerson = ticked ? who_.left(ktoWidth) : QString();
    {
        Transaction tx(db_);
        Query q(db_, QStringLiteral("select ktoDodatkoweUwagi from studenci where ID= :id"));
        q.bind(QStringLiteral("id"), id).exec();
        if (!q.next())
            return notFound;
        oldPerson = q.text(QStringLiteral("ktoDodatkoweUwagi"));
        // Without changePerson only the tick changes, and ktoDodatkoweUwagi keeps the old person.
        if (changePerson)
            db_.exec(QStringLiteral("update studenci set isDodatkoweUwagi= :t, ktoDodatkoweUwagi= :k where ID= :id"),
                     {{QStringLiteral("t"), ticked}, {QStringLiteral("k"), newPerson}, {QStringLiteral("id"), id}});
        else
            db_.exec(QStringLiteral("update studenci set isDodatkoweUwagi= :t where ID= :id"), {{QStringLiteral("t"), ticked}, {QStringLiteral("id"), id}});
        tx.commit();
    }
    // History is written only when the person was replaced and someone had been named before.
    if (changePerson && !oldPerson.trimmed().isEmpty())
        DodajHis(db_, who_,
                 QStringLiteral("Zmiana (") + oldPerson + QStringLiteral(") dodatkowe informację o studencie (\"WYKAZANE WSZYSTKIE DODATKOWE USŁUGI\")  na  (")
                     + newPerson + QLatin1Char(')'),
                 id);
    return {};
}
