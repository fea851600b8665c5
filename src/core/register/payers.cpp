/*
 * Keeps the `platnicy` register of payers and recipients, and works out which party a payment or a
 * student card names. PayerRegister reads, checks, inserts, updates and deletes rows; add and
 * change run check() first and throw its message, and remove counts what still points at the party
 * inside one transaction before it deletes anything. The free functions use the student's own name
 * and registered address from `studenci` when the party id is 0 or less, and payerLine also does
 * so when the party row is gone. loadPaymentParties and savePaymentParties read and write a
 * payment's two parties, and saving also empties the party texts kept in `faktury`.
 */
#include "core/register/payers.h"

#include "core/data/database.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"

namespace {
// The `studenci` columns the fallbacks need. idplatnika stays a QVariant so that optionalKey can
// tell an empty column apart from 0.
struct StudentAddress {
    QString imie, nazwisko, adres, kod, miasto;
    QVariant idplatnika;
};

// An id with no row gives an all-empty StudentAddress, so callers print empty text rather than
// fail.
StudentAddress studentAddress(Database& db, qint64 studentId)
{
    Query q(db, QStringLiteral("select imie, nazwisko, adreszameldowania, kodzameldowania, miastozameldowania, idplatnika "
                               "from studenci where id= :id"));
    q.bind(QStringLiteral("id"), studentId).exec();
    if (!q.next())
        return {};
    return {q.text(QStringLiteral("imie")), q.text(QStringLiteral("nazwisko")), q.text(QStringLiteral("adreszameldowania")),
            q.text(QStringLiteral("kodzameldowania")), q.text(QStringLiteral("miastozameldowania")),
            q.value(QStringLiteral("idplatnika"))};
}

// A party id with no row gives a default Party, with every field empty.
Party partyOrEmpty(Database& db, qint64 partyId)
{
    return PayerRegister(db).get(partyId).value_or(Party());
}

// Empty means invalid, null or text that trims to nothing. For example " " gives nullopt, while
// "0" gives 0, which payerLine then treats as no payer.
std::optional<qint64> optionalKey(const QVariant& v)
{
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    return v.toLongLong();
}
}

// Reads with select *, but only the five Party columns are taken. Returns nullopt when no row has
// the key.
std::optional<Party> PayerRegister::get(qint64 idplatnika)
{
    Query q(db_, QStringLiteral("select * from platnicy where idplatnika= :id"));
    q.bind(QStringLiteral("id"), idplatnika).exec();
    if (!q.next())
        return std::nullopt;
    return Party{q.text(QStringLiteral("nazwa")), q.text(QStringLiteral("adres")), q.text(QStringLiteral("kod")),
                 q.text(QStringLiteral("miasto")), q.text(QStringLiteral("nip"))};
}

QString PayerRegister::check(const Party& party)
{
    // The name test comes first, so a blank name is reported even when another field is also too
    // wide.
    if (party.nazwa.trimmed().isEmpty())
        return QStringLiteral("Podaj nazwę płatnika.");
    // Each field is paired with its label and its column width. The loop returns only the first
    // field over its width, in this order; a 12-character kod gives "Kod pocztowy może mieć
    // najwyżej 10 znaków (wpisano 12).". Width is counted in QString::size units.
    const std::pair<const QString*, std::pair<const char*, int>> fields[] = {
        {&party.nazwa, {"Nazwa płatnika", nazwaWidth}}, {&party.adres, {"Adres", adresWidth}},
        {&party.kod, {"Kod pocztowy", kodWidth}},       {&party.miasto, {"Miasto", miastoWidth}},
        {&party.nip, {"NIP", nipWidth}},
    };
    for (const auto& [text, field] : fields)
        if (text->size() > field.second)
            return QStringLiteral("%1 może mieć najwyżej %2 znaków (wpisano %3).")
                .arg(QString::fromUtf8(field.first))
                .arg(field.second)
                .arg(text->size());
    return {};
}

qint64 PayerRegister::add(const Party& p)
{
    if (const QString refused = check(p); !refused.isEmpty())
        throw DbError(refused);
    // The dialect wraps the insert so that insertedKey can return the new idplatnika.
    Query q(db_, db_.dialect().returningKey(QStringLiteral("insert into platnicy (nazwa, adres, kod, miasto, nip) values (:n, :a, :k, :m, :nip)"),
                                            QStringLiteral("idplatnika")));
    q.bind({{QStringLiteral("n"), p.nazwa}, {QStringLiteral("a"), p.adres}, {QStringLiteral("k"), p.kod},
            {QStringLiteral("m"), p.miasto}, {QStringLiteral("nip"), p.nip}})
        .exec();
    return q.insertedKey();
}

void PayerRegister::change(qint64 idplatnika, const Party& p)
{
    if (const QString refused = check(p); !refused.isEmpty())
        throw DbError(refused);
    // The count of changed rows is not looked at here, so an id with no row passes without a
    // message.
    db_.exec(QStringLiteral("update platnicy set nazwa=:n, adres=:a, kod=:k, miasto=:m, nip=:nip where idplatnika=:id"),
             {{QStringLiteral("n"), p.nazwa}, {QStringLiteral("a"), p.adres}, {QStringLiteral("k"), p.kod},
              {QStringLiteral("m"), p.miasto}, {QStringLiteral("nip"), p.nip}, {QStringLiteral("id"), idplatnika}});
}

// The SQL gets " order by 1" appended, so `sql` must select the student id as its first column and
// must not carry its own order by.
QString PayerRegister::studentsNaming(const QString& sql, qint64 idplatnika)
{
    // A handful is enough to start from; the count says how many there are.
    constexpr int shown = 10;
    QStringList ids;
    Query q(db_, sql + QStringLiteral(" order by 1"));
    q.bind(QStringLiteral("p"), idplatnika).exec();
    // Reads at most one row past `shown` to learn whether more exist. With 14 students the loop
    // stops at 11 ids, and the 11th becomes "..."; with exactly 10, the next() call fails at size
    // 10 and no "..." is added.
    while (q.next() && ids.size() <= shown)
        ids << QString::number(q.value(0).toLongLong());
    if (ids.size() > shown) {
        ids.removeLast();
        ids << QStringLiteral("...");
    }
    return QStringLiteral("studenci nr ") + ids.join(QStringLiteral(", "));
}

QString PayerRegister::remove(qint64 idplatnika)
{
    // The check and the delete under one write lock, so that nobody assigns
    // the party in between.
    Transaction tx(db_);
    // Counts payments where the party is the payer or the recipient; both placeholders are bound
    // to the same id.
    const qint64 payments = db_.scalar(QStringLiteral("select count(*) from wplaty where idplatnika= :p or idodbiorcy= :o"),
                                       {{QStringLiteral("p"), idplatnika}, {QStringLiteral("o"), idplatnika}})
                                .toLongLong();
    const qint64 students = db_.scalar(QStringLiteral("select count(*) from studenci where idplatnika= :id"),
                                       {{QStringLiteral("id"), idplatnika}})
                                .toLongLong();
    if (payments > 0 || students > 0) {
        // Read inside the same transaction; a party with no row shows with an empty name in
        // quotes.
        const QString name = get(idplatnika).value_or(Party()).nazwa;
        QString message = QStringLiteral("Nie można usunąć płatnika \"%1\": nadal go wskazują").arg(name);
        // Each kind of reference adds its own line, which ends with ";".
        if (payments > 0)
            message += QStringLiteral("\n- wpłaty (%1): zmień w nich płatnika lub odbiorcę poleceniem \"Zmień płatnika...\" "
                                      "w menu \"Wpłaty\" na karcie studenta (%2);")
                           .arg(payments)
                           .arg(studentsNaming(QStringLiteral("select distinct IDStudenta from wplaty where :p in (idplatnika, idodbiorcy)"),
                                               idplatnika));
        if (students > 0)
            message += QStringLiteral("\n- studenci, dla których jest stałym płatnikiem (%1: %2): zmienia go administrator "
                                      "poleceniem solvarenta-cli student set ID --payer 0 (albo numer innego płatnika);")
                           .arg(students)
                           .arg(studentsNaming(QStringLiteral("select ID from studenci where idplatnika= :p"), idplatnika));
        // Drops the ";" of whichever line came last, so that the message ends with ".".
        message.chop(1);
        return message + QLatin1Char('.');
    }
    // Reached only when both counts are 0; the delete and the commit happen under the same lock as
    // the counts.
    db_.exec(QStringLiteral("delete from platnicy where idplatnika= :id"), {{QStringLiteral("id"), idplatnika}});
    tx.commit();
    return {};
}

qint64 PayerRegister::addStudent(qint64 studentId)
{
    const StudentAddress s = studentAddress(db_, studentId);
    // For a student id with no row the name is a single space, which check() refuses, so add
    // throws DbError "Podaj nazwę płatnika.".
    return add({s.imie + QLatin1Char(' ') + s.nazwisko, s.adres, s.kod, s.miasto, QString()});
}

QString partyName(Database& db, qint64 studentId, qint64 partyId)
{
    // For integer ids, < 1 means the same as the <= 0 that the other party functions use.
    if (partyId < 1) {
        const StudentAddress s = studentAddress(db, studentId);
        return s.imie + QLatin1Char(' ') + s.nazwisko;
    }
    return partyOrEmpty(db, partyId).nazwa;
}

QString partyStreet(Database& db, qint64 studentId, qint64 partyId)
{
    return partyId <= 0 ? studentAddress(db, studentId).adres : partyOrEmpty(db, partyId).adres;
}

PostcodeAndTown partyPostcodeAndTown(Database& db, qint64 studentId, qint64 partyId)
{
    if (partyId <= 0) {
        const StudentAddress s = studentAddress(db, studentId);
        return {s.kod, s.miasto};
    }
    const Party p = partyOrEmpty(db, partyId);
    return {p.kod, p.miasto};
}

QString partyTaxNumber(Database& db, qint64 studentId, qint64 partyId)
{
    // The student fallback has no tax number, so an id of 0 or less gives an empty string.
    return partyId <= 0 ? QString() : partyOrEmpty(db, partyId).nip;
}

QString payerLine(Database& db, qint64 studentId)
{
    const StudentAddress s = studentAddress(db, studentId);
    const std::optional<qint64> payer = optionalKey(s.idplatnika);
    // A key that is empty or 0 means the student has no standing payer. A key whose party is
    // missing also ends in the student line below.
    if (payer && *payer != 0) {
        // A party deleted behind our back falls back to the student rather
        // than printing an empty block.
        if (const std::optional<Party> p = PayerRegister(db).get(*payer))
            return p->nazwa + QStringLiteral(", ") + p->adres + QStringLiteral(", ") + p->kod + QLatin1Char(' ') + p->miasto
                + QStringLiteral(" (") + p->nip + QLatin1Char(')');
    }
    return s.imie + QLatin1Char(' ') + s.nazwisko + QStringLiteral(", ") + s.adres + QStringLiteral(", ") + s.kod + QLatin1Char(' ')
        + s.miasto;
}

PaymentParties loadPaymentParties(Database& db, qint64 idw)
{
    Query q(db, QStringLiteral("select idplatnika, idodbiorcy, tytulPlatnik, tytulOdbiorca from wplaty where idw= :idw"));
    q.bind(QStringLiteral("idw"), idw).exec();
    PaymentParties p;
    // With no payment row, the defaults stand: both keys empty, roles 0 and 1.
    if (!q.next())
        return p;
    p.idplatnika = optionalKey(q.value(QStringLiteral("idplatnika")));
    p.idodbiorcy = optionalKey(q.value(QStringLiteral("idodbiorcy")));
    // The second argument is the value used for an empty column.
    p.tytulPlatnik = q.toInt(QStringLiteral("tytulPlatnik"), 0);
    p.tytulOdbiorca = q.toInt(QStringLiteral("tytulOdbiorca"), 1);
    return p;
}

void savePaymentParties(Database& db, qint64 idw, qint64 idplatnika, qint64 idodbiorcy, int tytulPlatnik, int tytulOdbiorca)
{
    Transaction tx(db);
    db.exec(QStringLiteral("update wplaty set tytulPlatnik=:tp, tytulOdbiorca=:to, idplatnika=:p, idodbiorcy=:o where idw=:idw"),
            {{QStringLiteral("tp"), tytulPlatnik}, {QStringLiteral("to"), tytulOdbiorca}, {QStringLiteral("p"), idplatnika},
             {QStringLiteral("o"), idodbiorcy}, {QStringLiteral("idw"), idw}});
    // Every invoice of the payment loses its stored party texts. Because of the transaction, the
    // texts are never cleared without the new parties being saved.
    db.exec(QStringLiteral("update faktury set Student='', Platnik='', Odbiorca='' where IDWplaty=:idw"), {{QStringLiteral("idw"), idw}});
    tx.commit();
}
