/*
 * Two small input dialogs: one edits the text of an incidental scheme's name, and the other
 * chooses an incidental scheme from a list of names.
 */
#include "gui/tuition/scheme_name_dialogs.h"

#include "gui/widgets/dialog_buttons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrnNazwaSchematu::TfrnNazwaSchematu(const QString& text, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Nazwa schematu"));
    auto* form = new QFormLayout(this);
    opis = new QLineEdit(text);
    form->addRow(QStringLiteral("Opis"), opis);
    form->addRow(dialogButtons(this));
}

TfrmWybSchemat::TfrmWybSchemat(const QStringList& schemes, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Wybierz schemat"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Wybierz schemat do naliczenia")));
    schemat = new QComboBox;
    schemat->addItems(schemes);
    layout->addWidget(schemat);
    auto* buttons = dialogButtons(this);
    // With no schemes to offer, the confirm button stays disabled so the dialog cannot be accepted
    // with an empty choice.
    confirmButton(buttons)->setEnabled(!schemes.isEmpty());
    layout->addWidget(buttons);
}
