/*
 * Adds one transfer taken from the student card to the user's batch. Two values live for the whole
 * run and are shared by add and reset: whether the first-addition question was already asked, and
 * the title of the last row that was added. add builds a PayoutBatch for the database and user and
 * asks the question only when needed. It then opens TfrmDanePrzelew prefilled with the name, the
 * account, the remembered title and today's date, and stores the row the dialog returns.
 */
#include "gui/payouts/card_addition.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/payouts/payout_batch.h"
#include "core/util/clock.h"
#include "gui/payouts/transfer_dialog.h"
#include "gui/register/db_error_report.h"
#include "gui/widgets/message_box.h"

namespace {
// What lives for one run of the program.
bool bylkom = false;
QString lastTitle;
}

void CardAddition::reset()
{
    bylkom = false;
    lastTitle.clear();
}

bool CardAddition::add(QWidget* parent, TdaneDB& data, const QString& odbiorca, const QString& rachunek,
                       const std::function<int(QDialog&)>& runDialog)
{
    try {
        PayoutBatch batch(data.adoc(), data.who());
        // The question comes only while bylkom is false and the batch already has rows. The flag
        // is set before the question is asked, so answering "No" still counts as asked.
        if (!bylkom && !batch.rows().isEmpty()) {
            bylkom = true;
            if (!Messages::confirm(parent,
                                   QStringLiteral("To pierwsze dodanie przelewu do paczki BGK, a są w niej już inne wpisy. Zwróć uwagę, "
                                                  "czy nie są to przelewy już wysłane. Czy chcesz kontynuować?"),
                                   QStringLiteral("Dodanie przelewu do paczki BGK")))
                return false;
        }
        // An addition into an empty batch also counts as the first one. Later additions are not
        // asked about, even once the batch holds rows.
        bylkom = true;
        TransferRow row;
        row.odbiorca = odbiorca;
        row.rachunekO = rachunek;
        row.tytul = lastTitle;
        row.data = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
        TfrmDanePrzelew dialog(data.adoc(), row, parent);
        // Without a runDialog function, the dialog runs modally through exec.
        if ((runDialog ? runDialog(dialog) : dialog.exec()) != QDialog::Accepted)
            return false;
        row = dialog.row();
        // On a refusal the row is not stored and lastTitle keeps its old value.
        if (const QString refused = batch.add(row); !refused.isEmpty()) {
            Messages::error(parent, refused);
            return false;
        }
        // The title is remembered only after the row is in the batch.
        lastTitle = row.tytul;
        return true;
    } catch (const DbError& e) {
        reportDbError(parent, data, e);
        return false;
    }
}
