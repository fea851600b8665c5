#pragma once

#include "core/payouts/transfer_file.h"

#include <QString>
#include <optional>

class Database;

// The values the transfer file takes from outside the batch.
namespace PayoutSettings {
// "bgk.dat" (section and key "Konto"): the ordering account last used in
// the transfer dialog, kept in the folder of the settings the program stores.
QString orderingAccount();
void rememberOrderingAccount(const QString& account);
QString bgkFilePath();
// The ordering party's name of every record: [przelewy] nadawca, else the
// university's name [uczelnia] nazwa.
QString orderingName();
// The scholarship account "Importuj" orders from: [przelewy] konto, else
// the account last used in the dialog.
QString scholarshipAccount();
}

// One user's batch of prepared scholarship transfers (`BGK2` rows whose
// `kto` is the user's display name). Refusals come back as Polish messages;
// database failures throw DbError.
class PayoutBatch {
public:
    PayoutBatch(Database& db, QString kto) : db_(db), kto_(std::move(kto)) {}

    QList<TransferRow> rows();
    std::optional<TransferRow> row(qint64 id);

    // An amount the bank cannot pay (zero, negative, a fraction of a grosz)
    // or a day that is no day is refused; an account or a title is checked
    // when the file is made, as the dialog lets it be typed in parts.
    static QString entryProblem(const TransferRow& row);
    // The row's id is set on success.
    QString add(TransferRow& row);
    QString change(const TransferRow& row);
    // False when the user has no such row.
    bool remove(qint64 id);

    // The batch replaced by `rows` in one transaction.
    void replace(const QList<TransferRow>& rows);
    // "Otwórz" and "Importuj": the file is read and checked whole first; a
    // bad line leaves the batch as it was. The number of rows read is set.
    QString open(const QString& path, int* count = nullptr);
    QString importPayees(const QString& path, const QString& title, int* count = nullptr);

    struct Export {
        QString error;
        QString path; // the file written, with ".dat"
        int count = 0;
        Money total;
    };
    // "Generuj plik": every row fit for the file or nothing written (the
    // message lists each unfit row); written whole, beside and renamed.
    // `orderingAccount`, when given, orders every transfer instead of the
    // rows' own. The batch stays as it is, so it can be exported again.
    Export exportFile(const QString& chosen, const QString& orderingName, const QString& orderingAccount = {});

    // The chosen name with the extension ".dat".
    static QString datFileName(const QString& chosen);

private:
    Database& db_;
    QString kto_;
};

// A student's name and payout account, by key (the tool's `payout add`) or
// by album number, its newest record (the "..." of the transfer dialog).
struct PayeeOfStudent {
    QString odbiorca;
    QString rachunek;
};
std::optional<PayeeOfStudent> payeeOfStudent(Database& db, qint64 studentId);
std::optional<PayeeOfStudent> payeeOfAlbum(Database& db, const QString& numerAlbumu);
