/*
 * Writes and reads the bank's comma-separated transfer file, and imports semicolon-separated payee
 * lists into TransferRow values. One function, problems(), collects every fault of a row: date,
 * amount, payee text, title and both accounts. Both rowProblems and readPayeeList rely on it, so a
 * row read back and a row imported meet the same rules. Writing goes row by row through record(),
 * then Windows-1250 with CR LF. Reading goes through decode(), lines() and SplitDelimited, stops
 * at the first bad line, and returns no rows with a message naming that line.
 */
#include "core/payouts/transfer_file.h"

#include "core/accounts/account_numbers.h"
#include "core/util/split_delimited.h"
#include "core/util/windows1250.h"

#include <QDate>
#include <QHash>
#include <QStringDecoder>

namespace {
// Rows hold the execution day as dashed text. The file carries it as yyyyMMdd, and record() only
// strips the dashes.
const QString dayFormat = QStringLiteral("yyyy-MM-dd");
// Counted from record(): 110, date, amount, two empties, both accounts, ordering name, payee, two
// empties, title, and five empty quoted fields make 17.
constexpr int recordFields = 17;
constexpr int payeeFields = 4;
// Grosze with more digits than this are no scholarship.
constexpr int maxAmountDigits = 13;

// There is no escaping: textProblems refuses any '"' in a text field, and account digits contain
// none, so plain wrapping splits back cleanly.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A character the record cannot carry: a quote ends the field early, a
// control character breaks the line, and one outside the code page becomes
// another letter at the bank.
void textProblems(const QString& text, const QString& field, QStringList& problems)
{
    // Stops at the first bad character, so each call adds at most one phrase. A quote is reported
    // before a control character that comes later in the text.
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            problems << QStringLiteral("cudzysłów w polu %1").arg(field);
            return;
        }
        if (c.unicode() < 0x20) {
            problems << QStringLiteral("znak sterujący w polu %1").arg(field);
            return;
        }
        // A result of 0 from toWindows1250 is taken as "no mapping". A NUL character never gets
        // this far, because the < 0x20 test catches it first.
        if (toWindows1250(c) == 0) {
            problems << QStringLiteral("znak „%1” spoza strony kodowej Windows-1250 w polu %2").arg(c).arg(field);
            return;
        }
    }
}

// Unlike textProblems, this collects every title fault. An empty title passes here; requiring one
// is left to problems().
QStringList titleProblems(const QString& title)
{
    QStringList problems;
    if (title.size() > TransferFile::titleMaxLength)
        problems << QStringLiteral("tytuł ma %1 znaków (najwyżej %2)").arg(title.size()).arg(TransferFile::titleMaxLength);
    // The bank reads '|' as the start of the title's next line.
    if (title.contains(QLatin1Char('|')))
        problems << QStringLiteral("znak | w tytule");
    textProblems(title, QStringLiteral("Tytuł"), problems);
    return problems;
}

// requireTitle is false for payee imports, whose shared title was checked once beforehand and may
// be empty. Files read back go through rowProblems, which requires a title.
QStringList problems(const TransferRow& row, bool requireTitle)
{
    QStringList found;
    const QDate day = QDate::fromString(row.data, dayFormat);
    if (!day.isValid() || row.data.size() != 10)
        found << QStringLiteral("nieprawidłowa data „%1”").arg(row.data);
    if (const QString amount = TransferFile::amountProblem(row.kwota); !amount.isEmpty())
        found << amount;
    if (row.odbiorca.trimmed().isEmpty())
        found << QStringLiteral("brak odbiorcy");
    // Runs even when the payee is empty, so one row can yield several phrases; callers join them
    // with "; ".
    textProblems(row.odbiorca, QStringLiteral("Odbiorca"), found);
    if (requireTitle && row.tytul.trimmed().isEmpty())
        found << QStringLiteral("brak tytułu");
    found << titleProblems(row.tytul);
    // accountDigits is empty exactly when SprawdzRachunek refuses the text, so this doubles as the
    // account check.
    if (TransferFile::accountDigits(row.rachunekO).isEmpty())
        found << QStringLiteral("nieprawidłowy rachunek odbiorcy „%1”").arg(row.rachunekO);
    if (TransferFile::accountDigits(row.rachunekN).isEmpty())
        found << QStringLiteral("nieprawidłowy rachunek nadawcy „%1”").arg(row.rachunekN);
    return found;
}

// Splits on LF, CR or CR LF alike. The loop runs one past the end so the last line is kept without
// a line end. Example: "a\r\nb" gives a and b. "a\n" gives a and an empty string. Empty text gives
// one empty line, which callers skip.
QStringList lines(const QString& text)
{
    QStringList result;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r'))
            continue;
        result << text.mid(start, i - start);
        if (i < text.size() && text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    return result;
}

// Accepts ASCII 0 to 9 only, not every Unicode digit. An empty text is false, so an empty date or
// amount field fails.
bool allDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

// Line numbers are one-based and count every physical line, including the blank ones readers skip.
QString lineError(int number, const QString& what)
{
    return QStringLiteral("Wiersz %1: %2.").arg(number).arg(what);
}

// The title's pieces joined again. Pieces this program cut are full; a
// shorter piece from elsewhere ended a line of its own, which a space keeps
// apart from the next.
QString joinTitle(const QString& field)
{
    // Example: "Stypendium za marzec|2024". The first piece has 20 characters, under 35 and not
    // ending in a space, so the result is "Stypendium za marzec 2024". A full 35-character piece
    // from cutTitle is joined with no space.
    const QStringList pieces = field.split(QLatin1Char('|'));
    QString title;
    for (int i = 0; i < pieces.size(); ++i) {
        title += pieces[i];
        if (i + 1 < pieces.size() && pieces[i].size() < TransferFile::titlePieceLength && !pieces[i].endsWith(QLatin1Char(' ')))
            title += QLatin1Char(' ');
    }
    return title;
}
}

// Example: a 75-character title gives pieces of 35, 35 and 5 characters, joined as x|y|z. An empty
// title gives an empty string. Nothing is cut off here; titleProblems flags titles over 140
// characters, which would need a fifth piece.
QString TransferFile::cutTitle(const QString& title)
{
    QStringList pieces;
    for (qsizetype i = 0; i < title.size(); i += titlePieceLength)
        pieces << title.mid(i, titlePieceLength);
    return pieces.join(QLatin1Char('|'));
}

// Validates first, then keeps only the digits, so grouping spaces or a country prefix never reach
// the record.
QString TransferFile::accountDigits(const QString& account)
{
    if (!SprawdzRachunek(account))
        return {};
    QString digits;
    for (const QChar c : account)
        if (c.isDigit())
            digits += c;
    return digits;
}

QString TransferFile::amountProblem(const Money& amount)
{
    // Zero and negative amounts get the same phrase.
    if (amount.isZero() || amount.isNegative())
        return QStringLiteral("kwota musi być większa od zera");
    // The code treats units() as hundredths of a grosz: record() writes units()/100, and any
    // remainder is a fraction of a grosz. Example: units 12345 leaves 45 and is refused; 12300
    // passes and is written as 123.
    if (amount.units() % 100 != 0)
        return QStringLiteral("kwota z ułamkiem grosza (%1)").arg(amount.toDecimalString(4));
    // Counts digits of the whole-grosze value against the same 13 that readTransferFile allows in
    // field 2. So any amount passing here reads back from the file.
    if (QString::number(amount.units() / 100).size() > maxAmountDigits)
        return QStringLiteral("kwota za duża (%1)").arg(amount.toDecimalString(2));
    return {};
}

QStringList TransferFile::rowProblems(const TransferRow& row)
{
    return problems(row, true);
}

// Separate from rowProblems because the ordering name is not part of TransferRow. record() takes
// it as a parameter and puts it in every line.
QStringList TransferFile::orderingNameProblems(const QString& name)
{
    QStringList found;
    if (name.trimmed().isEmpty())
        found << QStringLiteral("brak nazwy zleceniodawcy (solvarenta.ini, [przelewy] nadawca lub [uczelnia] nazwa)");
    textProblems(name, QStringLiteral("nazwa zleceniodawcy"), found);
    return found;
}

QString TransferFile::record(const TransferRow& row, const QString& orderingName)
{
    QString line = QStringLiteral("110,");
    line += QString(row.data).remove(QLatin1Char('-'));
    // The amount goes out as whole grosze with no separator. Two empty fields follow before the
    // accounts.
    line += QLatin1Char(',') + QString::number(row.kwota.units() / 100) + QStringLiteral(",,,");
    line += quoted(accountDigits(row.rachunekN)) + QLatin1Char(',') + quoted(accountDigits(row.rachunekO)) + QLatin1Char(',');
    line += quoted(orderingName) + QLatin1Char(',') + quoted(row.odbiorca) + QStringLiteral(",,,");
    line += quoted(cutTitle(row.tytul));
    // Five empty quoted fields close the record, followed by a space; readTransferFile strips that
    // space before splitting.
    line += QStringLiteral(",\"\",\"\",\"\",\"\",\"\" ");
    return line;
}

// The 200 bytes a row only size the first allocation. Every line, the last included, ends in CR
// LF. An empty list gives empty bytes.
QByteArray TransferFile::fileBytes(const QList<TransferRow>& rows, const QString& orderingName)
{
    QByteArray bytes;
    bytes.reserve(rows.size() * 200);
    for (const TransferRow& row : rows) {
        bytes += toWindows1250(record(row, orderingName));
        bytes += "\r\n";
    }
    return bytes;
}

QString TransferFile::decode(const QByteArray& bytes)
{
    // A UTF-8 byte-order mark is dropped before decoding.
    const bool mark = bytes.startsWith("\xEF\xBB\xBF");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Stateless means the decoder keeps nothing between inputs, so hasError reflects this one
    // decoding.
    const QString text = utf8(mark ? bytes.mid(3) : bytes);
    if (!utf8.hasError())
        return text;
    // A single invalid byte sends the whole file, mark included, to the Windows-1250 decoder.
    return fromWindows1250(bytes);
}

TransferFile::ReadResult TransferFile::readTransferFile(const QByteArray& bytes)
{
    ReadResult result;
    const QStringList all = lines(decode(bytes));
    for (int i = 0; i < all.size(); ++i) {
        QString line = all[i];
        // Trimming the trailing space that record() writes lets SplitDelimited see exactly 17
        // fields. It also lets lines of spaces be skipped as blank.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const int number = i + 1;
        const QStringList f = SplitDelimited(line, QLatin1Char(','), QLatin1Char('"'));
        if (f.size() != recordFields)
            return {{}, lineError(number, QStringLiteral("%1 pól zamiast %2").arg(f.size()).arg(recordFields))};
        if (f[0] != QLatin1String("110"))
            return {{}, lineError(number, QStringLiteral("rekord „%1” zamiast 110").arg(f[0]))};
        const QDate day = QDate::fromString(f[1], QStringLiteral("yyyyMMdd"));
        if (f[1].size() != 8 || !allDigits(f[1]) || !day.isValid())
            return {{}, lineError(number, QStringLiteral("nieprawidłowa data „%1”").arg(f[1]))};
        if (!allDigits(f[2]) || f[2].size() > maxAmountDigits)
            return {{}, lineError(number, QStringLiteral("nieczytelna kwota „%1”").arg(f[2]))};
        TransferRow row;
        row.data = day.toString(dayFormat);
        // Field 2 holds whole grosze, the form record() writes from units()/100.
        row.kwota = Money::fromGrosze(f[2].toLongLong());
        // Accounts keep the file's text; rowProblems then checks them through accountDigits. The
        // ordering name in field 7 is not read back.
        row.rachunekN = f[5];
        row.rachunekO = f[6];
        row.odbiorca = f[8];
        row.tytul = joinTitle(f[11]);
        // The full row check with a required title: a record that splits into 17 good fields is
        // still refused if, for example, its title is empty or an account fails.
        if (const QStringList p = rowProblems(row); !p.isEmpty())
            return {{}, lineError(number, p.join(QStringLiteral("; ")))};
        result.rows << row;
    }
    // A file of only blank lines is an error, not an empty batch.
    if (result.rows.isEmpty())
        return {{}, QStringLiteral("Plik nie zawiera żadnego przelewu.")};
    return result;
}

std::optional<Money> TransferFile::parsePayeeAmount(const QString& text)
{
    QString t = text;
    // Example: "1 234,50 zł" becomes "1234,50" before Money::parse. "zł" is removed in any letter
    // case. No-break spaces, narrow no-break spaces and tabs go too.
    t.remove(QStringLiteral("zł"), Qt::CaseInsensitive);
    for (const QChar space : {QChar(u' '), QChar(0x00A0), QChar(0x202F), QChar(u'\t')})
        t.remove(space);
    // A text left empty gives no value without calling parse.
    if (t.isEmpty())
        return std::nullopt;
    return Money::parse(t);
}

TransferFile::ReadResult TransferFile::readPayeeList(const QByteArray& bytes, const QString& data, const QString& orderingAccount,
                                                     const QString& title)
{
    // The ordering account and the title are the same for the whole batch. They are checked before
    // any line, so their fault is reported once rather than on every line.
    if (accountDigits(orderingAccount).isEmpty())
        return {{}, QStringLiteral("Nieprawidłowy rachunek nadawcy „%1” (solvarenta.ini, [przelewy] konto).").arg(orderingAccount)};
    if (const QStringList p = titleProblems(title); !p.isEmpty())
        return {{}, QStringLiteral("Tytuł przelewu: %1.").arg(p.join(QStringLiteral("; ")))};
    ReadResult result;
    QHash<QString, int> seen;
    const QStringList all = lines(decode(bytes));
    for (int i = 0; i < all.size(); ++i) {
        const QString& line = all[i];
        if (line.trimmed().isEmpty())
            continue;
        const int number = i + 1;
        QStringList f = SplitDelimited(line, QLatin1Char(';'), QLatin1Char('"'));
        for (QString& field : f)
            field = field.trimmed();
        // Fields are trimmed first, so spaces around ';' do not count. Trailing empty fields past
        // the fourth are dropped, as in "a;b;c;d;;". An empty field among the first four still
        // counts.
        while (f.size() > payeeFields && f.last().isEmpty())
            f.removeLast();
        if (f.size() != payeeFields)
            return {{}, lineError(number, QStringLiteral("%1 pól zamiast %2 (imię; nazwisko; rachunek; kwota)").arg(f.size()).arg(payeeFields))};
        const std::optional<Money> amount = parsePayeeAmount(f[3]);
        if (!amount)
            return {{}, lineError(number, QStringLiteral("nieczytelna kwota „%1”").arg(f[3]))};
        TransferRow row;
        row.data = data;
        row.kwota = *amount;
        // Trimmed again so a missing first name or surname leaves no stray space. An empty result
        // is then caught as a missing payee.
        row.odbiorca = (f[0] + QLatin1Char(' ') + f[1]).trimmed();
        row.rachunekO = f[2];
        row.rachunekN = orderingAccount;
        row.tytul = title;
        // requireTitle is false: the title was checked once above and may be empty for the whole
        // import.
        if (const QStringList p = problems(row, false); !p.isEmpty())
            return {{}, lineError(number, p.join(QStringLiteral("; ")))};
        // Duplicates match on the lower-cased payee plus the account digits, so how the account is
        // grouped does not matter. The newline joining them cannot occur in a name that passed
        // textProblems. seen maps each key to its first line for the message.
        const QString key = row.odbiorca.toLower() + QLatin1Char('\n') + accountDigits(row.rachunekO);
        if (const auto earlier = seen.constFind(key); earlier != seen.constEnd())
            return {{}, lineError(number, QStringLiteral("ten sam odbiorca i rachunek co w wierszu %1").arg(*earlier))};
        seen.insert(key, number);
        result.rows << row;
    }
    if (result.rows.isEmpty())
        return {{}, QStringLiteral("Plik nie zawiera żadnego odbiorcy.")};
    return result;
}
