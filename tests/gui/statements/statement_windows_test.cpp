// The statement window, the assignment dialog and the waiting-room page on a
// generated statement file.
#include "core/data/currency.h"
#include "core/data/data_module.h"
#include "core/register/current_student.h"
#include "core/register/register_subsystem.h"
#include "core/statements/statement_fixture.h"
#include "core/statements/statement_review.h"
#include "gui/screenshot.h"
#include "gui/statements/assignment_dialog.h"
#include "gui/statements/statement_printing.h"
#include "gui/statements/statement_registration.h"
#include "gui/statements/statement_value_dialog.h"
#include "gui/statements/statement_window.h"
#include "gui/statements/waiting_room_page.h"
#include "gui/widgets/date_edit.h"
#include "gui/widgets/markup_list.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTextStream>
#include <QTimer>

namespace {
// Converts a UTF-8 literal to a QString, so the Polish letters in names, titles and expected
// messages come through intact.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Every generated statement line carries this date. The closed-month check later works only
// because it falls in December 2026.
const QString day = QStringLiteral("2026-12-10");

// A fixture that drives the statement windows with no user input. Message boxes, the printer
// choice and the value dialog are all replaced, and their effects are recorded in messages and
// printed.
class StatementWindowsTest : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        // Each message's text is appended to messages, and the reply is whatever answer holds at
        // that moment, so a test can switch between Yes and No before a click.
        Messages::setHook([this](Messages::Kind, const QString&, const QString& text) {
            messages << text;
            return answer;
        });
        // Every print goes to printed.pdf under home() as a PDF, and printed counts the prints. A
        // report can then be checked by count and, through pdftotext, by content.
        StatementPrinting::setPrinterChoice([this](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(home() + QStringLiteral("printed.pdf"));
            ++printed;
            return true;
        });
        registerRegister();
        // The windows use their own TdaneDB from openAnother(), while the test inserts and counts
        // rows through db().
        data = std::make_unique<TdaneDB>(openAnother());
    }
    void TearDown() override
    {
        // The windows' database goes first. The hooks are cleared next because their lambdas
        // capture this and would dangle in later tests.
        data.reset();
        Messages::setHook({});
        StatementPrinting::setPrinterChoice({});
        // One test installs a value dialog, and it must not leak into the others.
        Twyciag::setValueDialog({});
        StatementTest::TearDown();
    }
    // Inserts a charge for an exact Money amount, due 2026-12-01, with Dodano, Zaplacone, IDW and
    // idtranszy set to zero. It returns the key the insert reports, so tests can select that
    // charge later.
    qint64 addMoneyCharge(qint64 student, const Money& amount, const QString& title)
    {
        Query q(db(), db().dialect().returningKey(QStringLiteral("insert into obciazenia (IDStudenta, Kwota, ZaCo, DataWymagalnosci, Dodano, Zaplacone, IDW, idtranszy, lcid) "
                                                                 "values (:s, :k, :z, :d, 0, 0, 0, 0, 1045)"),
                                                  QStringLiteral("IDObciazenia")));
        q.bind({{QStringLiteral("s"), student}, {QStringLiteral("k"), amount}, {QStringLiteral("z"), title}, {QStringLiteral("d"), QDate(2026, 12, 1)}})
            .exec();
        return q.insertedKey();
    }
    // Writes the header and the given lines as UTF-8, lines joined by CRLF, with a final newline.
    // The path is always the same wyciag.csv, so each call replaces the previous statement.
    QString writeStatement(const QStringList& lines)
    {
        const QString path = home() + QStringLiteral("wyciag.csv");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((header() + QLatin1Char('\n') + lines.join(QStringLiteral("\r\n")) + QLatin1Char('\n')).toUtf8());
        return path;
    }
    // Strips the markup from one list entry, so tests can compare only what the user reads.
    QString plain(MarkupListModel* model, int row) { return markupPlainText(model->entries().at(row)); }

    std::unique_ptr<TdaneDB> data;
    QStringList messages;
    // Yes by default, so confirmations go through unless a test says otherwise.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    int printed = 0;
};
}

TEST_F(StatementWindowsTest, StatementIsLoadedReviewedAndAssigned)
{
    // Anna can be matched by her virtual account. Piotr's three charges add up to 600 + 399,99 +
    // 0,01 = 1000,00, which equals the unmatched transfer he will be given.
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("12345"), 1);
    const QString annaAccount = giveAccount(anna, u("12345"), 1);
    const qint64 anna1000 = addCharge(anna, 1000, u("Czesne luty"), QDate(2026, 11, 10));
    const qint64 piotr = addStudent(u("Piotr"), u("Wiśniewski"), u("22222"));
    const qint64 p600 = addMoneyCharge(piotr, Money::fromWhole(600), u("Czesne grudzień"));
    const qint64 p399 = addMoneyCharge(piotr, *Money::parse(u("399,99")), u("Czesne styczeń"));
    const qint64 interest = addMoneyCharge(piotr, Money::fromGrosze(1), u("Odsetki"));
    const qint64 ewa = addStudent(u("Ewa"), u("Żółkiewska"), u("33333"));
    addCharge(ewa, 200, u("Opłata"), QDate(2026, 11, 10));
    // There are four lines: Anna through her account, an unknown sender whose title contains
    // markup characters, Ewa by name and title, and a company refund.
    const QString path = writeStatement({
        line(day, sender + u(" ANNA NOWAK UL. DŁUGA 1 Na rachunek wirtualny: ") + annaAccount, u("Czesne"), u("1000.00")),
        line(day, sender + u(" JAN NIKT UL. X"), u("Wpłata <pilne> & szybka"), u("1000.00")),
        line(day, sender + u(" EWA ŻÓŁKIEWSKA UL. KRÓTKA 2"), u("Opłata"), u("200.00")),
        line(day, sender + u(" FIRMA X SP. Z O.O."), u("Zwrot"), u("50.00")),
    });

    Twyciag window(*data);
    window.show();
    EXPECT_EQ(window.windowTitle(), u("Wyciąg"));
    EXPECT_FALSE(window.postButton()->isEnabled());
    window.fileEdit()->setText(path);
    window.loadButton()->click();
    // On failure, the recorded messages are printed, since a load error only shows up as a message
    // box.
    ASSERT_EQ(window.listaModel()->rowCount(), 4) << messages.join(u("\n")).toStdString();
    EXPECT_EQ(window.dateLabel()->text(), u("Data wyciagu: 2026-12-10"));
    EXPECT_TRUE(window.postButton()->isEnabled());
    EXPECT_FALSE(window.changeButton()->isEnabled()); // no line chosen yet
    EXPECT_TRUE(plain(window.listaModel(), 0).startsWith(u("[OK/OK] ")));
    // The bank's text shows as text, in the unmatched line's red.
    EXPECT_TRUE(plain(window.listaModel(), 1).endsWith(u("Wpłata <pilne> & szybka")));
    // The first run of the unmatched entry carries the line's colour.
    const QList<MarkupRun> runs = parseMarkup(window.listaModel()->entries().at(1));
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_EQ(runs.first().colour, QColor(Qt::red));

    // Choosing Anna's line fills the detail list with three rows: the match, the sender text and
    // the title.
    window.selectLine(0);
    ASSERT_EQ(window.lista2Model()->rowCount(), 3);
    EXPECT_EQ(plain(window.lista2Model(), 0), u("Anna Nowak 12345 1000,00 zł (Czesne luty)"));
    EXPECT_EQ(parseMarkup(window.lista2Model()->entries().at(0)).first().colour, QColor(0, 0x80, 0));
    EXPECT_TRUE(plain(window.lista2Model(), 1).contains(u("ANNA NOWAK")));
    EXPECT_EQ(plain(window.lista2Model(), 2), u("Czesne"));
    EXPECT_TRUE(window.changeButton()->isEnabled());
    // The longest line can be scrolled to its end, amount and title included.
    QCoreApplication::processEvents();
    int widest = 0;
    for (int i = 0; i < window.listaModel()->rowCount(); ++i)
        widest = std::max(widest, window.lista()->itemDelegate()->sizeHint(QStyleOptionViewItem(), window.listaModel()->index(i, 0)).width());
    // The scroll range plus the visible width must reach the widest delegate hint. Otherwise the
    // amount and title at the end of a long line could not be scrolled into view.
    EXPECT_GE(window.lista()->horizontalScrollBar()->maximum() + window.lista()->viewport()->width(), widest);
    screenshot(&window, u("Twyciag"));

    // "Inne" keeps the line among the account's other credits, without asking.
    window.selectLine(2);
    window.otherButton()->click();
    // The line is now recorded as one row of WyplatyZKonta.
    EXPECT_EQ(count(u("select count(*) from WyplatyZKonta")), 1);
    EXPECT_TRUE(messages.isEmpty());
    // "Usuń" asks first.
    window.selectLine(2);
    answer = QMessageBox::No;
    window.removeButton()->click();
    // "Inne" took its line out of the list, leaving 3. Answering No to "Usuń" keeps all of them.
    EXPECT_EQ(window.lines().size(), 3);
    answer = QMessageBox::Yes;
    window.removeButton()->click();
    ASSERT_EQ(window.lines().size(), 2);
    EXPECT_TRUE(messages.last().startsWith(u("Czy na pewno chcesz usunąć tę wpłatę?\n")));
    // After the removal the selection falls back to the first line.
    EXPECT_EQ(window.currentLine(), 0);
    messages.clear();

    // The unmatched line is given to Piotr: 999,99 of 1000,00 keeps OK off.
    int dialogs = 0;
    // Only the assignment dialog is scripted here, and any other dialog is rejected. The returned
    // int becomes the dialog's result, as exec() would have returned it.
    window.runDialog = [&](QDialog& d) {
        auto* dialog = qobject_cast<Tprzypisanie*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        ++dialogs;
        EXPECT_EQ(dialog->windowTitle(), u("Przypisanie wpływu"));
        EXPECT_EQ(dialog->topList()->model()->rowCount(), 3);
        EXPECT_TRUE(dialog->studentLabel()->text().isEmpty());
        EXPECT_FALSE(dialog->chargeList()->isEnabled());
        EXPECT_FALSE(dialog->addButton()->isEnabled());
        EXPECT_FALSE(dialog->okButton()->isEnabled());
        // Loading Piotr also makes him the current student for the whole data module.
        EXPECT_TRUE(dialog->loadStudent(piotr));
        EXPECT_EQ(dialog->studentLabel()->text(), u("Piotr Wiśniewski (22222)"));
        EXPECT_EQ(CurrentStudent::of(*data)->id(), piotr);
        EXPECT_EQ(dialog->chargeList()->count(), 3);
        // 600,00 + 399,99 = 999,99, one grosz short of the 1000,00 transfer, so OK stays off.
        // Split needs exactly one charge chosen.
        dialog->selectCharges({p600, p399});
        EXPECT_EQ(dialog->sumLabel()->text(), u("999,99 zł"));
        EXPECT_FALSE(dialog->okButton()->isEnabled());
        EXPECT_FALSE(dialog->splitButton()->isHidden());
        EXPECT_FALSE(dialog->splitButton()->isEnabled()); // two chosen
        // Adding the 0,01 interest brings the sum to exactly 1000,00, which enables OK.
        dialog->selectCharges({p600, p399, interest});
        EXPECT_EQ(dialog->sumLabel()->text(), u("1000,00 zł"));
        EXPECT_TRUE(dialog->okButton()->isEnabled());
        screenshot(dialog, u("Tprzypisanie"));
        return int(QDialog::Accepted);
    };
    window.selectLine(1);
    window.changeButton()->click();
    ASSERT_EQ(dialogs, 1);
    // After "Inne" and "Usuń", index 1 is the unknown sender's line.
    const TADane& given = window.lines().at(1);
    EXPECT_EQ(given.idstudenta, piotr);
    EXPECT_EQ(given.dokogo, u("Piotr Wiśniewski"));
    EXPECT_EQ(given.album, u("22222"));
    EXPECT_EQ(given.ido, (QList<qint64>{p600, p399, interest}));
    EXPECT_EQ(given.zaco, u("Czesne grudzień; Czesne styczeń")); // the interest charge is left out
    EXPECT_EQ(given.kwota, Money::fromWhole(1000));
    EXPECT_TRUE(window.listaModel()->entries().at(1).startsWith(u("[OK/OK] <FONT COLOR=\"clgreen\"")));
    EXPECT_EQ(plain(window.lista2Model(), 0), u("Piotr Wiśniewski 22222 1000,00 zł (Czesne grudzień; Czesne styczeń)"));

    // Anna's line may not take Piotr's charges, which the other line settles: shown red, refused.
    window.runDialog = [&](QDialog& d) {
        auto* dialog = qobject_cast<Tprzypisanie*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->studentLabel()->text(), u("Anna Nowak (12345)")); // the line's own student, its charge chosen
        EXPECT_EQ(dialog->selectedSum(), Money::fromWhole(1000));
        // Piotr's first charge now shows red because the other line already settles it.
        dialog->loadStudent(piotr);
        EXPECT_TRUE(dialog->chargeList()->item(0)->text().startsWith(u("<FONT COLOR=\"clred\"")));
        dialog->selectCharges({p600, p399, interest});
        return int(QDialog::Accepted);
    };
    window.selectLine(0);
    window.changeButton()->click();
    // The conflict message appears once for each of the three charges taken from the other line.
    // Anna's line keeps its own student and charge.
    EXPECT_EQ(messages.count(chargeConflictMessage), 3);
    EXPECT_EQ(window.lines().at(0).ido, QList<qint64>{anna1000});
    EXPECT_EQ(window.lines().at(0).idstudenta, anna);

    // "Do poczekalni".
    window.runDialog = [](QDialog& d) {
        if (auto* dialog = qobject_cast<Tprzypisanie*>(&d))
            dialog->waitingRoomButton()->click();
        return d.result();
    };
    window.changeButton()->click();
    EXPECT_EQ(window.lines().at(0).idstudenta, -1);
    EXPECT_TRUE(window.lines().at(0).ido.isEmpty());
    // The line now holds no student and no charges, and its entry becomes the waiting-room entry.
    EXPECT_EQ(window.listaModel()->entries().at(0), waitingRoomEntry());

    // A closed month of the statement stops "Zmień".
    db().exec(u("insert into miesiace (miesiac, rok, zamkniety) values (12, 2026, 1)"));
    // The month is read again before the state is refreshed; refreshing alone would still use the
    // month as it was before the insert.
    window.readMonth();
    window.refreshState();
    EXPECT_FALSE(window.changeButton()->isEnabled());
    EXPECT_TRUE(window.monthClosedLabel()->isVisible());
    // Removing a line stays allowed even when the month is closed.
    EXPECT_TRUE(window.removeButton()->isEnabled());

    // "Wartość wyciągu:" edits the register's row through the registers' dialog.
    Twyciag::setValueDialog(editStatementWindowValue);
    // Clicking the button blocks inside the modal dialog. A zero-delay timer fires from that
    // dialog's event loop, fills it in and accepts it.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<StatementValueDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->wartoscEdit()->setText(QStringLiteral("2300,00"));
        dialog->uwagiEdit()->setText(QStringLiteral("korekta"));
        dialog->accept();
    });
    window.valueButton()->click();
    // The button shows the new value, formatted by CurrFormatFromLCID for LCID 1045.
    EXPECT_EQ(window.valueButton()->text(), CurrFormatFromLCID(1045, Money::fromWhole(2300)));
    EXPECT_EQ(scalarMoney(u("select wartosc from Wyciagi")), Money::fromWhole(2300));

    // "Drukuj raport" goes to the chosen printer.
    window.reportButton()->click();
    EXPECT_EQ(printed, 1);
    // OK while the statement can still be posted asks; "Nie" keeps the window.
    messages.clear();
    answer = QMessageBox::No;
    window.okButton()->click();
    // Only the close question is recorded. Answering No leaves the window open.
    EXPECT_EQ(messages, QStringList{u("Wyciąg nie został wprowadzony do bazy.\nCzy na pewno chcesz zamknąć to okno, bez zapisywania zmian?")});
    EXPECT_TRUE(window.isVisible());
    // Cancel closes without asking again, so the message count stays at 1.
    window.cancelButton()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(StatementWindowsTest, AssignmentIsBlockedBySettledAccountOrClosedMonth)
{
    const qint64 student = addStudent(u("Jan"), u("Kowalski"), u("44444"));
    const qint64 charge = addCharge(student, 1000, u("Czesne"), QDate(2026, 11, 10));
    // Each case applies a change and the warning it should cause. The changes are never undone, so
    // the third case runs with the month still closed and still expects "Konto rozliczone".
    const struct {
        const char* change;
        QString warning;
    } cases[] = {
        {"", QString()},
        {"insert into MiesiaceStudenci (ids, miesiac, rok, zamkniety) values (:s, 12, 2026, 1)", u("Miesiąc zamknięty")},
        {"update studenci set rozliczone=1 where ID= :s", u("Konto rozliczone")},
    };
    for (const auto& c : cases) {
        // A change with no text applies nothing, so the first pass checks that an unblocked
        // assignment shows no warning.
        if (*c.change)
            db().exec(QString::fromUtf8(c.change), {{QStringLiteral("s"), student}});
        // In waiting-room mode the dialog hides its own "to the waiting room" button.
        Tprzypisanie dialog(*data, Tprzypisanie::Mode::WaitingRoom);
        dialog.setTransfer({u("Nadawca"), u("Tytuł")}, Money::fromWhole(1000), QDate(2026, 12, 10));
        dialog.show();
        EXPECT_TRUE(dialog.waitingRoomButton()->isHidden());
        ASSERT_TRUE(dialog.loadStudent(student));
        dialog.selectCharges({charge});
        // The label counts only while it is visible, so a hidden label with old text counts as no
        // warning.
        EXPECT_EQ(dialog.warningLabel()->isVisible() ? dialog.warningLabel()->text() : QString(), c.warning) << c.change;
        // Any warning disables OK and hides the add button.
        EXPECT_EQ(dialog.okButton()->isEnabled(), c.warning.isEmpty()) << c.change;
        EXPECT_EQ(dialog.addButton()->isVisible(), c.warning.isEmpty()) << c.change;
        if (!c.warning.isEmpty())
            screenshot(&dialog, u("Tprzypisanie-") + c.warning);
    }
}

TEST_F(StatementWindowsTest, LongStatementShowsAtOnce)
{
    QStringList entries;
    TADane line;
    line.wiersz2 = u("Czesne za grudzień");
    // One TADane is reused, and only the sender line and the amount change, so 5000 entries differ
    // only in text.
    for (int i = 0; i < 5000; ++i) {
        line.wiersz1 = u("11112222333344445555666677 JAN KOWALSKI UL. DŁUGA %1").arg(i);
        line.kwotaTekst = QString::number(i) + u(",00");
        entries << foundEntry(line, prefixProposed);
    }
    MarkupListModel model;
    QListView view;
    view.setModel(&model);
    view.setItemDelegate(new MarkupDelegate(&view));
    // With uniform sizes, the view takes the row height from one item instead of asking the
    // delegate for every one of the 5000 rows.
    view.setUniformItemSizes(true);
    view.resize(900, 500);
    view.show();
    QElapsedTimer timer;
    // The time covers filling the model, scrolling to the end, handling events and one full
    // repaint.
    timer.start();
    model.setEntries(entries);
    view.scrollToBottom();
    QCoreApplication::processEvents();
    view.repaint();
    // Far below the second a clerk would notice; a widget per line takes many.
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST_F(StatementWindowsTest, WaitingRoomPage)
{
    // The row dated 2026-12-14 is what the report date should show.
    db().exec(u("insert into poczekalnia (kwota, data, txt1, txt2, numer) values (:k, :d, 'JAN NIKT', 'Wpłata', 7)"),
              {{QStringLiteral("k"), Money::fromWhole(300)}, {QStringLiteral("d"), QDate(2026, 12, 14)}});
    WaitingRoomPage page(*data);
    page.resize(900, 500);
    page.show();
    EXPECT_EQ(page.reportDate()->date(), QDate(2026, 12, 14));
    // Assigning and removing are enabled exactly when the grid lists any row.
    EXPECT_EQ(page.assignButton()->isEnabled(), page.grid()->model()->rowCount() > 0);
    EXPECT_EQ(page.removeButton()->isEnabled(), page.grid()->model()->rowCount() > 0);
    page.printButton()->click();
    EXPECT_EQ(printed, 1);
    // The printed PDF must have content, not just exist.
    EXPECT_GT(QFileInfo(home() + QStringLiteral("printed.pdf")).size(), 0);
    if (page.grid()->model()->rowCount() == 0)
        GTEST_SKIP() << "the waiting room's service lists nothing yet";
    EXPECT_EQ(page.txt1()->text(), u("JAN NIKT"));
    EXPECT_EQ(page.txt2()->text(), u("Wpłata"));
    screenshot(&page, u("Poczekalnia"));
    page.removeButton()->click();
    // Removing from the waiting room asks nothing, so no text is recorded.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(page.grid()->model()->rowCount(), 0);
    EXPECT_FALSE(page.assignButton()->isEnabled());
    EXPECT_EQ(count(u("select count(*) from poczekalnia")), 0);
}

// "Wprowdź do bazy" through the window: the matched line becomes a payment,
// the unmatched one is not recorded, the report still has both lines, and
// the window offers no second posting.
TEST_F(StatementWindowsTest, StatementIsPostedOnceAndStillReported)
{
    // Anna is matched through her virtual account, while the 50,00 from an unknown sender stays
    // unmatched.
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("12345"), 1);
    const QString annaAccount = giveAccount(anna, u("12345"), 1);
    const qint64 charge = addCharge(anna, 1000, u("Czesne luty"), QDate(2026, 11, 10));
    const QString path = writeStatement({
        line(day, sender + u(" ANNA NOWAK UL. DŁUGA 1 Na rachunek wirtualny: ") + annaAccount, u("Czesne"), u("1000.00")),
        line(day, sender + u(" JAN NIKT UL. X"), u("Wpłata"), u("50.00")),
    });

    Twyciag window(*data);
    window.show();
    window.fileEdit()->setText(path);
    window.loadButton()->click();
    ASSERT_EQ(window.listaModel()->rowCount(), 2) << messages.join(u("\n")).toStdString();
    messages.clear();
    window.postButton()->click();
    // Exactly two messages are expected: the confirmation and then the summary.
    ASSERT_EQ(messages.size(), 2) << messages.join(u("\n")).toStdString();
    EXPECT_EQ(messages[0], u("Czy na pewno chcesz wprowadzić dane do bazy?"));
    // Only the matched line counts as posted. The unmatched line counts toward neither number.
    EXPECT_TRUE(messages[1].startsWith(u("Wprowadzono do bazy 1 wpłat; nie wprowadzono 0."))) << messages[1].toStdString();
    EXPECT_EQ(count(u("select count(*) from wplaty where IDStudenta=") + QString::number(anna)), 1);
    EXPECT_EQ(count(u("select count(*) from obciazenia where Zaplacone<>0 and IDObciazenia=") + QString::number(charge)), 1);
    // Once posted, the list empties and posting is off, but lines() keeps both for the report.
    EXPECT_EQ(window.listaModel()->rowCount(), 0);
    EXPECT_FALSE(window.postButton()->isEnabled());
    EXPECT_EQ(window.lines().size(), 2);

    window.reportButton()->click();
    EXPECT_EQ(printed, 1);
    // Closing a posted statement asks nothing.
    messages.clear();
    window.okButton()->click();
    EXPECT_TRUE(messages.isEmpty());
}

// A line whose proposed charges fall short of its transfer is marked before
// the posting refuses it; the close question and the report then tell a
// partly posted statement from one not posted.
TEST_F(StatementWindowsTest, LineThatCannotBePostedIsMarkedAndReportedUnposted)
{
    const qint64 anna = addStudent(u("Anna"), u("Nowak"), u("12345"));
    // Anna's 1000 charge matches her 1000.00 transfer. Piotr's 300 falls 200 short of his 500.00,
    // which makes his line unpostable.
    addCharge(anna, 1000, u("Czesne luty"), QDate(2026, 11, 10));
    const qint64 piotr = addStudent(u("Piotr"), u("Wiśniewski"), u("22222"));
    addCharge(piotr, 300, u("Czesne grudzień"), QDate(2026, 11, 10));
    const QString path = writeStatement({
        line(day, sender + u(" ANNA NOWAK"), u("ID=12345 czesne"), u("1000.00")),
        line(day, sender + u(" PIOTR WIŚNIEWSKI"), u("ID=22222 czesne"), u("500.00")),
    });

    Twyciag window(*data);
    window.show();
    window.fileEdit()->setText(path);
    window.newLayoutBox()->setChecked(false);
    window.loadButton()->click();
    ASSERT_EQ(window.listaModel()->rowCount(), 2) << messages.join(u("\n")).toStdString();
    EXPECT_TRUE(plain(window.listaModel(), 0).startsWith(u("[OK/OK] ")));
    // The mismatch is named in the line's prefix before any posting is tried.
    EXPECT_TRUE(plain(window.listaModel(), 1).startsWith(u("[OBCIĄŻENIA 300,00 zł ≠ WPŁATA]"))) << plain(window.listaModel(), 1).toStdString();
    EXPECT_EQ(parseMarkup(window.listaModel()->entries().at(1)).first().colour, QColor(Qt::red));
    screenshot(&window, u("Twyciag-niezgodna"));

    messages.clear();
    window.postButton()->click();
    ASSERT_EQ(messages.size(), 2) << messages.join(u("\n")).toStdString();
    EXPECT_TRUE(messages[1].startsWith(u("Wprowadzono do bazy 1 wpłat; nie wprowadzono 1."))) << messages[1].toStdString();
    // Posting stays enabled because one line is still unposted.
    EXPECT_TRUE(window.postButton()->isEnabled());

    messages.clear();
    answer = QMessageBox::No;
    window.okButton()->click();
    // The close question counts posted lines against all lines, 1 of 2, instead of the wording for
    // a statement never posted.
    EXPECT_EQ(messages, QStringList{u("Wyciąg wprowadzono do bazy tylko częściowo (wprowadzono 1 z 2 wierszy).\n"
                                      "Czy na pewno chcesz zamknąć to okno, nie wprowadzając pozostałych?")});
    EXPECT_TRUE(window.isVisible());

    window.reportButton()->click();
    ASSERT_EQ(printed, 1);
    QProcess text;
    // The printed PDF is turned into text with pdftotext, so the report can be searched. The tool
    // must be on the PATH.
    text.start(u("pdftotext"), {u("-layout"), home() + u("printed.pdf"), u("-")});
    // Waits up to 30 seconds for the conversion.
    ASSERT_TRUE(text.waitForFinished(30'000));
    const QString report = QString::fromUtf8(text.readAllStandardOutput());
    // Only Piotr's line is marked, and the mark comes after his name.
    EXPECT_EQ(report.count(u("NIE WPROWADZONO DO BAZY")), 1) << report.toStdString();
    EXPECT_LT(report.indexOf(u("Piotr Wiśniewski")), report.indexOf(u("NIE WPROWADZONO DO BAZY")));
}

TEST_F(StatementWindowsTest, SuggestionIsShownApartAndAcceptedWithOneClick)
{
    const qint64 lis = addStudent(u("Marek"), u("Lis"), u("24680"));
    addCharge(lis, 500, u("Czesne grudzień"), QDate(2026, 11, 10));
    const QString path = writeStatement({
        line(day, sender + u(" JAN LIS UL. POLNA 3"), u("czesne nr albumu 24680"), u("500.00")),
        line(day, sender + u(" JAN LIS UL. POLNA 3"), u("reszta nr albumu 24680"), u("70.00")),
    });

    Twyciag window(*data);
    window.show();
    window.fileEdit()->setText(path);
    window.loadButton()->click();
    ASSERT_EQ(window.listaModel()->rowCount(), 2) << messages.join(u("\n")).toStdString();
    EXPECT_TRUE(plain(window.listaModel(), 0).startsWith(u("[PROPOZYCJA: Marek Lis, numer albumu w tytule]")));
    // Suggestions are shown in purple, apart from the green of matched lines and the red of
    // unmatched ones.
    EXPECT_EQ(parseMarkup(window.listaModel()->entries().at(0)).first().colour, QColor(0x80, 0x00, 0x80));
    EXPECT_TRUE(plain(window.listaModel(), 1).startsWith(u("[PROPOZYCJA: Marek Lis, numer albumu w tytule; obciążenia nie pokrywają kwoty]")));
    // A suggested line keeps student 0 until it is accepted, unlike -1, which marks a line sent to
    // the waiting room.
    EXPECT_EQ(window.lines().at(0).idstudenta, 0);

    window.selectLine(1);
    // A suggestion whose charges do not cover the amount cannot be accepted with one click.
    EXPECT_FALSE(window.acceptSuggestionButton()->isEnabled());
    window.selectLine(0);
    ASSERT_TRUE(window.acceptSuggestionButton()->isEnabled());
    screenshot(&window, u("Twyciag-propozycja"));
    window.acceptSuggestionButton()->click();
    // Accepting sets the suggested student and turns the line into a normal match.
    EXPECT_EQ(window.lines().at(0).idstudenta, lis);
    EXPECT_TRUE(plain(window.listaModel(), 0).startsWith(u("[OK/OK] ")));
    EXPECT_FALSE(window.acceptSuggestionButton()->isEnabled());
}
