/*
 * Prepares statement lines for review: it formats their list entries, fills a line from a chosen
 * student and charges or sends it to the waiting room, and checks which charges other lines of the
 * same list already hold. A line's ido list is what ties it to charges: assignLine rewrites it,
 * sendLineToWaitingRoom empties it, and chargeConflicts and chargesTakenElsewhere read it across
 * the whole list. The entries are markup strings with colour names, and every text from the
 * statement or a student is HTML-escaped before it goes in. WaitingRoomTable is a read-only grid
 * whose entries are replaced as a whole.
 */
#include "core/statements/statement_review.h"

#include "core/data/currency.h"
#include "core/data/database.h"
#include "core/ledger/charge_rules.h"
#include "core/register/student_card_rules.h"
#include "core/register/study_names.h"

QStringList detailEntries(const TADane& line)
{
    // The recipient and the title are judged separately: each turns green once assigned and stays
    // red while it is still nieprzypisano.
    const QString who = line.dokogo != nieprzypisano ? QStringLiteral("Green") : QStringLiteral("Red");
    const QString what = line.zaco != nieprzypisano ? QStringLiteral("Green") : QStringLiteral("Red");
    // The name and album are joined and then trimmed, so a line without an album shows no trailing
    // space.
    const QString first = QStringLiteral("<FONT COLOR=\"cl%1\" BGCOLOR=\"clWhite\"><b>%2</b></font><FONT COLOR=\"clBlue\" BGCOLOR=\"clWhite\"> %3 zł</font>"
                                         "<FONT COLOR=\"cl%4\" BGCOLOR=\"clWhite\"> (%5)")
                              .arg(who, (line.dokogo + QLatin1Char(' ') + line.album).trimmed().toHtmlEscaped(),
                                   ChargeRules::amountText(line.kwota), what, line.zaco.toHtmlEscaped());
    const QString plain = QStringLiteral("<FONT COLOR=\"clblack\" BGCOLOR=\"clWhite\">%1");
    return {first, plain.arg(line.wiersz1.toHtmlEscaped()), plain.arg(line.wiersz2.toHtmlEscaped())};
}

QString waitingRoomEntry()
{
    return prefixProposed + QStringLiteral(" <FONT COLOR=\"clblue\" BGCOLOR=\"clWhite\"> <b>POCZEKALNIA</b> ");
}

QString assignedEntry(const TADane& line)
{
    return prefixProposed
        + QStringLiteral(" <FONT COLOR=\"clgreen\" BGCOLOR=\"clWhite\"> <b>%1</b> <FONT COLOR=\"clblue\" BGCOLOR=\"clWhite\">%2 zł"
                         "<FONT COLOR=\"clblack\" BGCOLOR=\"clWhite\"> %3")
              .arg(line.wiersz1.toHtmlEscaped(), ChargeRules::amountText(line.kwota), line.wiersz2.toHtmlEscaped());
}

QString AssignmentStudent::caption() const
{
    return QStringLiteral("%1 %2 (%3)").arg(imie, nazwisko, album);
}

std::optional<AssignmentStudent> assignmentStudent(Database& db, const StudyNames& names, qint64 id)
{
    Query q(db, QStringLiteral("select ID, Imie, Nazwisko, NumerAlbumu, Plan, DataE, rozliczone, lcid from studenci where ID= :id"));
    q.bind(QStringLiteral("id"), id).exec();
    if (!q.next())
        return std::nullopt;
    AssignmentStudent s;
    s.id = q.toInt64(QStringLiteral("ID"));
    s.imie = q.text(QStringLiteral("Imie"));
    s.nazwisko = q.text(QStringLiteral("Nazwisko"));
    s.album = q.text(QStringLiteral("NumerAlbumu"));
    // Plan is stored as an id and is shown by its name from StudyNames.
    s.plan = names.plan(q.toInt64(QStringLiteral("Plan")));
    s.dataE = cardLongDate(q.dateTime(QStringLiteral("DataE")));
    s.rozliczone = q.flag(QStringLiteral("rozliczone"));
    s.lcid = normaliseLcid(q.value(QStringLiteral("lcid")));
    return s;
}

void assignLine(TADane& line, const AssignmentStudent& student, const QList<ChosenCharge>& charges)
{
    line.album = student.album;
    line.idstudenta = student.id;
    line.dokogo = student.imie + QLatin1Char(' ') + student.nazwisko;
    Money sum;
    QStringList titles;
    line.ido.clear();
    for (const ChosenCharge& c : charges) {
        sum += c.kwota;
        line.ido << c.id;
        // Interest charges count in the amount but not in the title: a 1000 charge with another
        // title plus 50 of Odsetki give kwota 1050, with only the other title in zaco.
        if (c.zaco != QLatin1String("Odsetki"))
            titles << c.zaco;
    }
    line.kwota = sum;
    line.zaco = titles.join(QStringLiteral("; "));
    // Clears the earlier-posted and mismatch flags, because the line now describes a new choice.
    line.juzWprowadzona = false;
    line.niezgodna = false;
    line.wpis = assignedEntry(line);
}

void sendLineToWaitingRoom(TADane& line)
{
    // Money in the waiting room settles nothing yet: its charges stay free
    // for the other lines.
    line.ido.clear();
    // A waiting-room line gets idstudenta -1 here, while its album and name are left as they were.
    line.idstudenta = -1;
    line.niezgodna = false;
    line.wpis = waitingRoomEntry();
}

int chargeConflicts(const QList<TADane>& lines, int lineIndex, const QList<qint64>& charges)
{
    int conflicts = 0;
    // Counts occurrences rather than charges: one charge also held by two other lines adds 2. The
    // line's own index is skipped.
    for (qint64 charge : charges)
        for (int j = 0; j < lines.size(); ++j)
            if (j != lineIndex && lines[j].ido.contains(charge))
                ++conflicts;
    return conflicts;
}

QList<qint64> chargesTakenElsewhere(const QList<TADane>& lines, int lineIndex, const QString& album)
{
    QList<qint64> taken;
    for (int j = 0; j < lines.size(); ++j)
        if (j != lineIndex && lines[j].album == album)
            taken << lines[j].ido;
    return taken;
}

void WaitingRoomTable::setEntries(QList<WaitingRoomEntry> entries)
{
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

int WaitingRoomTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

int WaitingRoomTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 5;
}

QVariant WaitingRoomTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const WaitingRoomEntry& e = entries_.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() <= 2 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return CurrFormatFromLCID(1045, e.kwota);
    case 1:
        return e.data.toString(QStringLiteral("dd.MM.yyyy"));
    case 2:
        return e.numer;
    case 3:
        return e.txt1;
    default:
        return e.txt2;
    }
}

QVariant WaitingRoomTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const captions[] = {"Kwota", "Data", "Numer", "Nadawca", "Tytuł"};
    // Sections outside the five captions give an empty QVariant.
    return section >= 0 && section < 5 ? QString::fromUtf8(captions[section]) : QVariant();
}
