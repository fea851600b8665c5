/*
 * Checks the update question dialog and the printed change list. The dialog must show the current
 * and new version, the change text unaltered, and a box whose ticked state all() reports once the
 * dialog is accepted. The printed list, fed 150 lines, must keep its heading, print date and
 * dashed rule and run over more than one page.
 */
#include "gui/screenshot.h"
#include "gui/update/ask_dialog.h"
#include "print/change_list.h"
#include "support/local_smtp_server.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(TAskDialog, ShowsBothVersionsTheChangesAndTheChoice)
{
    // Versions are whole numbers shown with two decimals, so 105 and 106 appear as 1.05 and 1.06
    // in the labels.
    TAskDialog dialog(105, 106, QStringLiteral("Poprawiono wydruk faktur.\nNowy raport wpłat."));
    dialog.show();
    screenshot(&dialog, QStringLiteral("nowa_wersja"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nowa wersja oprogramowania"));
    QStringList labels;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Aktualna wersja: 1.05")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Nowa wersja: 1.06")));
    EXPECT_EQ(dialog.findChild<QPlainTextEdit*>()->toPlainText(), QStringLiteral("Poprawiono wydruk faktur.\nNowy raport wpłat."));
    // The box starts unticked, so all() is false until it is set.
    EXPECT_FALSE(dialog.all());
    dialog.findChild<QCheckBox*>()->setChecked(true);
    QTest::mouseClick(dialog.yesButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.all());
}

// A change list longer than a page goes on on the next one.
TEST(TAskDialog, PrintedChangesContinueOnTheNextPage)
{
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Zmiana numer %1").arg(i);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        printChangeList(writer, 106, lines.join(QLatin1Char('\n')), QDate(2026, 12, 14));
    }
    const QString text = pdfText(pdf.data());
    // pdftotext lays the heading's spaces out again: its parts are checked.
    EXPECT_TRUE(text.contains(QStringLiteral("Informacje o zmianach w programie, w wersji 1.06"))) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Data wydruku: 14 12 2026 r."))) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QString(54, QLatin1Char('-'))));
    EXPECT_TRUE(text.contains(QStringLiteral("Zmiana numer 150")));
    // pdftotext marks each page end with a form feed, so two or more mean the 150 lines spilled
    // past the first page.
    EXPECT_GE(text.count(QLatin1Char('\f')), 2);
}
