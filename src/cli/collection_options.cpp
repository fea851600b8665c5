/*
 * Parses collection command arguments. A plain argument is a word, a switch is recorded as a flag,
 * and a valued option takes exactly one following argument. The first problem found (missing
 * value, duplicate or unknown option) ends the scan and is returned in problem.
 */
#include "cli/collection_options.h"

CollectionArgs parseCollectionArgs(const QStringList& args, const QStringList& switches, const QStringList& valued)
{
    CollectionArgs r;
    // The loop stops at the first problem, so only that one is reported.
    for (int i = 0; i < args.size() && r.problem.isEmpty(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            r.words << a;
            continue;
        }
        const QString name = a.mid(2);
        if (switches.contains(name)) {
            r.switches.insert(name);
        } else if (valued.contains(name)) {
            // The value is simply the next argument, even if it starts with "--": "--od --do"
            // gives od the value "--do".
            if (i + 1 >= args.size())
                r.problem = QStringLiteral("Brak wartości opcji ") + a;
            else if (r.values.contains(name))
                r.problem = QStringLiteral("Opcja podana dwa razy: ") + a;
            else
                r.values.insert(name, args[++i]);
        } else {
            r.problem = QStringLiteral("Nieznana opcja: ") + a;
        }
    }
    return r;
}
