/*
 * Keeps a process-wide, ordered list of dataset names that the student card reopens for each
 * student, and registers the card's own three lists. registerCardLists adds the names at once but
 * creates the datasets only in a start-up step. reopenCardLists therefore skips any name the
 * module does not hold yet.
 */
#include "core/register/card_lists.h"

#include "core/data/data_module.h"
#include "core/register/history.h"

#include <QStringList>

namespace {
QStringList& cardLists()
{
    // A function-local static, so the list exists on first use whatever the order of static
    // initialisation.
    static QStringList names;
    return names;
}
}

void addCardList(const QString& datasetName)
{
    if (!cardLists().contains(datasetName))
        cardLists().append(datasetName);
}

void reopenCardLists(TdaneDB& data, qint64 studentId)
{
    for (const QString& name : std::as_const(cardLists())) {
        SharedDataset* list = data.dataset(name);
        if (!list)
            continue;
        try {
            list->setParam(QStringLiteral("ids"), studentId);
            list->open();
        } catch (const DbError& e) {
            // Only this list is logged and skipped; the loop goes on to the rest.
            data.saveErrorLog(e.fullText(), QStringLiteral("DbError"));
        }
    }
}

void registerCardLists()
{
    // Guards against a second call, which would add the start-up step a second time.
    static bool done = false;
    if (done)
        return;
    done = true;
    addCardList(QStringLiteral("ds_his"));
    addCardList(QStringLiteral("ds_historia"));
    addCardList(QStringLiteral("ds_pisma"));
    TdaneDB::addStartupStep(QString(), [](TdaneDB& data) {
        data.addDataset(QStringLiteral("ds_his"), QString::fromLatin1(changeLogSql));
        data.addDataset(QStringLiteral("ds_historia"), QString::fromLatin1(eventHistorySql));
        data.addDataset(QStringLiteral("ds_pisma"), QString::fromLatin1(applicationsSql));
    });
}
