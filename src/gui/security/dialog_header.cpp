/*
 * Builds the two coloured heading labels a dialog puts at the top of its layout: a large bold
 * title with the shown name, and a subtitle line that joins the name to the caller's text.
 */
#include "gui/security/dialog_header.h"

#include <QBoxLayout>
#include <QLabel>

DialogHeader addDialogHeader(QBoxLayout* layout, const QString& shownName, const QColor& colour, const QString& subtitle)
{
    DialogHeader h;
    h.title = new QLabel(shownName);
    h.title->setObjectName(QStringLiteral("Label1"));
    QFont big = h.title->font();
    big.setPointSize(20);
    big.setBold(true);
    h.title->setFont(big);
    // For example, a subtitle of "Zmiana hasła" shows as the shown name, an en dash, then "Zmiana
    // hasła".
    h.subtitle = new QLabel(shownName + QStringLiteral(" – ") + subtitle);
    h.subtitle->setObjectName(QStringLiteral("Label2"));
    for (QLabel* l : {h.title, h.subtitle}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
        layout->addWidget(l);
    }
    return h;
}
