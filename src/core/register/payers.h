#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class Database;

// A payer or recipient: the block printed on a document.
struct Party {
    QString nazwa;
    QString adres;
    QString kod;
    QString miasto;
    QString nip;
    bool operator==(const Party&) const = default;
};

// The register of payers and recipients (`platnicy`).
class PayerRegister {
public:
    explicit PayerRegister(Database& db) : db_(db) {}

    // The widths of the register's columns, which the form's fields keep to
    // and every writer is held to.
    static constexpr int nazwaWidth = 250;
    static constexpr int adresWidth = 150;
    static constexpr int kodWidth = 10;
    static constexpr int miastoWidth = 50;
    static constexpr int nipWidth = 50;

    // The message for a party that cannot be stored (it has no name: such a
    // party would show as an empty line in every chooser; or a field is wider
    // than its column), or an empty string.
    static QString check(const Party& party);

    std::optional<Party> get(qint64 idplatnika);
    // Both throw DbError with check()'s message for a party it refuses.
    qint64 add(const Party& party);
    void change(qint64 idplatnika, const Party& party);
    // Deletes the party unless a payment or a student still names it: a
    // dangling payer would silently change what reprinted documents say.
    // Returns the message for the user when it refuses (what names the party
    // and how each can be changed), empty when deleted.
    QString remove(qint64 idplatnika);
    // A party made from the student's name and registered address, nip empty.
    qint64 addStudent(qint64 studentId);

private:
    // "studenci nr 3, 8, ..." for the students `sql` (binding :p) selects.
    QString studentsNaming(const QString& sql, qint64 idplatnika);
    Database& db_;
};

// Name, address and tax number of the party of a payment: the party itself,
// or the student when the party id is 0 or less.
QString partyName(Database& db, qint64 studentId, qint64 partyId);
QString partyStreet(Database& db, qint64 studentId, qint64 partyId);
struct PostcodeAndTown {
    QString kod;
    QString miasto;
};
PostcodeAndTown partyPostcodeAndTown(Database& db, qint64 studentId, qint64 partyId);
QString partyTaxNumber(Database& db, qint64 studentId, qint64 partyId);

// The student's standing payer in one line, as the card shows it: the
// party's block with its nip in brackets, or the student's name and address.
QString payerLine(Database& db, qint64 studentId);

// Payer and recipient of one payment and the role printed before each
// (0 "Płatnik", 1 "Odbiorca", 2 "Nabywca").
struct PaymentParties {
    std::optional<qint64> idplatnika; // empty when the column is empty
    std::optional<qint64> idodbiorcy;
    int tytulPlatnik = 0;  // 0 when empty
    int tytulOdbiorca = 1; // 1 when empty
};
PaymentParties loadPaymentParties(Database& db, qint64 idw);
// Stores the choice (0 = the student) and empties the party texts kept with
// the payment's documents, so that the lists take the parties afresh. One
// transaction: both or neither.
void savePaymentParties(Database& db, qint64 idw, qint64 idplatnika, qint64 idodbiorcy, int tytulPlatnik, int tytulOdbiorca);
