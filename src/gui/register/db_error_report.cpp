/*
 * Records the error's full text in the error log under "DbError", then shows its message over
 * parent.
 */
#include "gui/register/db_error_report.h"

#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "gui/widgets/message_box.h"

void reportDbError(QWidget* parent, TdaneDB& data, const DbError& error)
{
    data.saveErrorLog(error.fullText(), QStringLiteral("DbError"));
    Messages::error(parent, error.message());
}
