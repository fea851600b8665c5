/*
 * Defines two progress windows that differ only in their titles, messages and object names. All
 * progress behaviour comes from ProgressWindow.
 */
#include "gui/statements/statement_progress.h"

Tw_analiza::Tw_analiza(QWidget* parent)
    : ProgressWindow(QStringLiteral("Analiza wyciągu"), QStringLiteral("System analizuje żądany wyciąg...."), parent)
{
    setObjectName(QStringLiteral("w_analiza"));
}

Tw_zapis::Tw_zapis(QWidget* parent)
    : ProgressWindow(QStringLiteral("Zapisywanie w bazie"), QStringLiteral("Solvarenta zapisuje wpłaty w bazie...."), parent)
{
    setObjectName(QStringLiteral("w_zapis"));
}
