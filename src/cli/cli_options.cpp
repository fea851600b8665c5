/*
 * Splits a command's arguments into leading words and option values. Each argument after an option
 * is appended to that option until the next option begins. An unknown option or an option left
 * without values makes the result empty, with a message on stderr.
 */
#include "cli/cli_options.h"

#include "cli/cli_context.h"

std::optional<CliOptions> CliOptions::parse(const QStringList& args, const QStringList& known)
{
    CliOptions options;
    QString current;
    for (const QString& a : args) {
        if (a.startsWith(QLatin1String("--"))) {
            const QString name = a.mid(2);
            if (!known.contains(name)) {
                err() << "Nieznana opcja: " << a << "\n";
                return std::nullopt;
            }
            current = name;
            // An empty list is made here, so an option followed by no value remains empty and is
            // refused below.
            options.values[name];
        } else if (current.isEmpty()) {
            options.words << a;
        } else {
            // A repeated option keeps collecting values: "--a 1 --a 2" gives a the values 1 and 2.
            options.values[current] << a;
        }
    }
    for (auto it = options.values.cbegin(); it != options.values.cend(); ++it)
        if (it.value().isEmpty()) {
            err() << "Brak wartości opcji --" << it.key() << "\n";
            return std::nullopt;
        }
    return options;
}

std::optional<qint64> parseKey(const QString& text)
{
    // At most 18 digits always fits in qint64, so toLongLong cannot overflow; "0042" gives 42, and
    // "0" or "000" gives 0, which is refused.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const qint64 key = text.toLongLong();
    return key > 0 ? std::optional<qint64>(key) : std::nullopt;
}
