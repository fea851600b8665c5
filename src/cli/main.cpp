/*
 * Entry point of the command-line tool. It reads global options up to the first word that is not
 * an option, takes that word as the command, and passes every later argument to the command
 * untouched. It then checks the option mix and finds the command in a name table. It answers
 * --help from a registered usage or from the matching lines of the general usage. Only after that
 * does it set the program folder and the date and run the command. Exit status 2 marks usage
 * errors, 1 marks clock or database failures, and any other value is the command's own result.
 */
#include "cli/cli_context.h"
#include "core/data/data_module.h"
#include "core/data/db_error.h"
#include "core/data/db_failure.h"
#include "core/util/clock.h"
#include "core/util/log_file.h"
#include "core/util/private_files.h"
#include "core/util/program_folder.h"

#include <QCoreApplication>
#include <map>
#ifdef SOLVARENTA_CLI_PRINTS
#include <QGuiApplication>
#endif

namespace {
// Besides --help and usage errors, commandUsage cuts per-command help out of this text. A
// command's line must therefore start with two spaces and the command name, and its continuation
// lines with at least four spaces.
const char* const usage =
    "Użycie: solvarenta-cli [--home KATALOG] [--db PLIK | --udl PLIK] [--today RRRR-MM-DD] [--json] POLECENIE [argumenty]\n"
    "\n"
    "Polecenia:\n"
    "  init                                   tworzy lub aktualizuje schemat bazy\n"
    "  demo [--students N] [--years L] [--seed S]  wypełnia pustą bazę przykładowymi danymi\n"
    "  info                                   liczby wierszy głównych tabel\n"
    "  recalc (--all | --student ID...)       przelicza saldo i odsetki studentów (status 0 przy --all)\n"
    "  holidays ROK [--mark D...] [--unmark D...] [--statutory] [--force]\n"
    "                                         dni świąteczne roku: lista, zaznaczanie, święta ustawowe\n"
    "  check                                  sprawdza spójność pliku bazy i klucze obce\n"
    "  student show ID [--refresh]            karta studenta (--refresh: uzupełnia wiersz jak karta)\n"
    "  student archive ID                     archiwum finansowe: przeniesienie lub przywrócenie\n"
    "  student settled ID on|off              konto rozliczone / odblokowane\n"
    "  student hold ID on|off [--until D]     nie drukuj na liście dłużników do dnia\n"
    "  student payout ID NUMER                konto bankowe studenta do wypłat\n"
    "  student set ID OPCJE...                przełączniki karty i ustawienia odsetek (opcje: polecenie student)\n"
    "  student mass (list|run) --status S ...  masowe zmiany (opcje: polecenie student)\n"
    "  history ID [--changes]                 historia zdarzeń studenta lub historia zmian\n"
    "  account number --album A [--kadd D] [--kind K] [--prefix P]   numer konta wirtualnego\n"
    "  account check NUMER...                 sprawdza numery rachunków (kod 1, gdy któryś błędny)\n"
    "  account student ID... [--kind K | --new-kadd]   KontoStudenta: tworzy lub zmienia konto studenta\n"
    "  charge add --student ID --title T --amount A --due D [--lcid C] [--template]\n"
    "                                         dodaje obciążenie (z --template także wzorzec), wypisuje jego numer\n"
    "  charge templates [--delete T]          wzorce obciążeń; usuwa wzorzec o tytule T\n"
    "  charge list --student ID [--unpaid]    zaległości studenta (z --unpaid wszystkie niezapłacone)\n"
    "  charge split ID --amount A             rozbija obciążenie na A i resztę\n"
    "  charge amount ID A                     nowa kwota obciążenia\n"
    "  charge due ID RRRR-MM-DD               nowy termin obciążenia\n"
    "  charge payday --student ID --day N     dzień zapłaty niezapłaconego czesnego (1-31)\n"
    "  charge tranche ID IDTRANSZY            transza pokrywająca obciążenie (0: wpłata własna)\n"
    "  charge delete ID [ID...]               usuwa niezapłacone obciążenia studenta, wszystkie albo żadne\n"
    "  payers (list | add NAZWA [--adres A] [--kod K] [--miasto M] [--nip N]\n"
    "         | change ID [--nazwa N] [pola jak przy add] | remove ID)\n"
    "                                         płatnicy i odbiorcy\n"
    "  number next|check|audit|renumber --kind F|N|U|K|NK ...  numeracja dokumentów\n"
    "  payment add|delete|list|change|charges|release|assign|due|payer ...\n"
    "                                         wpłaty studenta z dokumentami i obciążeniami\n"
    "  month close|open|close-all|list ...    zamykanie miesięcy biura i studenta\n"
    "  repost --student ID [--payment IDW]    przeksięgowanie wpłaty z kont studenta w archiwum\n"
    "  words KWOTA [--lang pl|en] [--lcid KOD]  kwota słownie, jak na fakturze\n"
    "  invoice print IDW... --pdf PLIK|KATALOG [--duplicate] [--previous-surname]\n"
    "                                         faktury i noty wpłat do PDF (katalog: plik na wpłatę)\n"
    "  invoice print IDW... --pdf PLIK|KATALOG --correction   korekty faktur i not do PDF\n"
    "  correction add IDW --reason T [--withdraw IDO]... [--reprice IDO=KWOTA]... [--number N] [--json]\n"
    "  correction show|delete IDW | date IDW D [--number N] | line IDW IDO (--withdraw|--reprice K|--restore)\n"
    "                                         korekty faktur i not odsetkowych\n"
    "  proforma add|list|show|change|delete|line|print|issue|bind ...   faktury pro-forma studenta\n"
    "  invoice list|xlsx|report --from D --to D ...   wystawione dokumenty okresu: lista, arkusz, raport PDF\n"
    "  invoice fa3 IDW... --out PLIK|KATALOG [--validate]   faktury ustrukturyzowane FA(3) wpłat\n"
    "  proforma list --from D --to D [--paid|--unpaid|--all] [--json]   faktury pro-forma okresu\n"
    "  statement analyse PLIK [--format csv|mt940|camt053] [--old-layout] [--json] [--dry-run]\n"
    "                                         analiza wyciągu: student i obciążenia każdej wpłaty\n"
    "  statement post PLIK [--format F] [--accept-suggestions] [--old-layout] [--json]   wprowadza do bazy dopasowane wpłaty wyciągu\n"
    "  statement report (PLIK | --date D) --pdf WYJŚCIE [--old-layout]   raport wyciągu do PDF\n"
    "  statement other PLIK WIERSZ [--old-layout]   \"Inne\": wiersz wyciągu wśród innych operacji konta\n"
    "  waiting-room list [--json] | assign ID --student S --charge IDO...   poczekalnia wpłat\n"
    "  tuition schemes (--specialisation ID | --names SPECJALNOSC KIERUNEK TRYB [--code K]) [--kind 0..3]\n"
    "                                         schematy czesnego\n"
    "  tuition generate --student ID [--replace-unpaid]   naliczenie seryjne dla studenta\n"
    "  tuition generate --specialisation ID [--tab miesieczne|semestralne|roczne|raty6] [--code K] [--only IDRATY]\n"
    "                                         \"Nalicz\": studenci specjalności bez obciążeń\n"
    "  tuition incidental --student ID --scheme IDI [--replace-unpaid]   naliczenie incydentalne\n"
    "  promo resolve --student ID             kod, pod którym student ma schematy standardowe\n"
    "  registers check ROK [--json]           wyciągi niespójne: wartość Wyciagi różna od sumy przelewów dnia (status 1, gdy są)\n"
    "  registers list|fill|value|delete|show ...   rejestry wyciągów (opcje: polecenie registers)\n"
    "  interest-free list|add|change|delete --student ID [--period IDO] [--from D --to D]\n"
    "                                         okresy bez odsetek studenta (po zmianie student jest przeliczany)\n"
    "  interest-free plan --plan ID --from D --to D   okres bez odsetek dla każdego studenta planu\n"
    "  dispatch list [--student ID] [--json]  faktury czekające na wysłanie e-mailem\n"
    "  dispatch send (--all | --student ID...) [--json]   wysyła czekające faktury (status 1, gdy któraś nie wyszła)\n"
    "  dispatch message IDW --eml PLIK        zapisuje wiadomość z fakturą, niczego nie wysyłając\n"
    "  mail test --to ADRES                   wiadomość próbna przez skonfigurowany serwer poczty\n"
    "  user add LOGIN --name \"IMIĘ NAZWISKO\" [--rights U1,U2,... | --all-rights]\n"
    "                                         nowe konto (hasło z terminala lub standardowego wejścia)\n"
    "  user list | rights LOGIN (--rights U,... | --all-rights) | lock|unlock LOGIN | password LOGIN\n"
    "                                         konta i uprawnienia (password: zmiana hasła przy logowaniu)\n"
    "  update status|check [--json] | download | apply N [--dry-run] | prune [--dry-run] | notes N --pdf PLIK\n"
    "         | sign KATALOG --key KLUCZ | verify KATALOG\n"
    "                                         aktualizacja programu z serwera producenta, wersje podpisane\n"
    "  export accounting --from D --to D --out PLIK.xml [--dry-run] [--json]   plik eksportu do systemu księgowego\n"
    "  articles list [--json]                 artykuły systemu księgowego (tabela artsp)\n"
    "  dunning debts|upcoming|payments|slips --student ID [--from D --to D] (--pdf PLIK | --json)\n"
    "                                         zestawienia konta studenta: zadłużenie, przyszłe obciążenia, wpłaty, blankiety\n"
    "  dunning mail --student ID [--subject T] [--body T]   zestawienie zadłużenia e-mailem\n"
    "  letter make --student ID --kind 1..4 [--no-annotation] --out NAZWA [--no-pdf] [--values] | log [--student ID]\n"
    "                                         wezwania z szablonów w folderze wezwania\n"
    "  demands list|add|change|delete --student ID ...   rejestr wezwań studenta\n"
    "  debtors (--max-balance A | --non-negative | --tranche ID) [--json] [--pdf PLIK] | archive\n"
    "                                         raport windykacji, lista archiwum finansowe\n"
    "  report financial|analytic|unpaid-by-due|due-by|students|library|balance|summary|branches|payments\n"
    "         |gaps|payment-mismatch ... [--json | --pdf PLIK | --rtf PLIK | --xlsx PLIK]\n"
    "                                         raporty finansowe i zestawienia (opcje: README)\n"
    "  tranche list|add|change|delete|receipt|students|report|unpaid ...   transze stypendialne i ich wpłaty\n"
    "  tranche settle (ID | --all) --date D [--first-number N] [--dry-run]   kompensata obciążeń transzy\n"
    "  scholarship award --student ID... --tranche T --from D --months M --amount A [--compensate] [--dry-run]\n"
    "  scholarship list|change|delete ...    stypendia studenta\n"
    "  payout list|add|change|delete|import|export ...   paczka przelewów stypendialnych i plik dla banku\n"
    "  cashbook add|delete|month|print ...    stypendialny raport kasowy (opcje: polecenie cashbook)\n"
    "  decision add|summons|list|show|publish|delete|report ...   decyzje stypendialne (opcje: decision --help)\n"
    "  application list|files|fetch|download ...   wnioski stypendialne z portalu studenta (HTTP, FTP)\n"
    "  average --student ID [--semesters I,II] | applicants --kind K [--from D --to D] [--xlsx PLIK]\n"
    "                                         średnie ocen studenta i wnioskujących o stypendium\n"
    "                                         raporty finansowe i zestawienia (opcje: report --help)\n"
    "\n"
    "POLECENIE --help: opis polecenia. Narzędzie jest dla administratora: nie sprawdza uprawnień użytkowników.\n";

// Name-to-handler table, built once on the first call as a function-local static. As a std::map
// each name appears once and lookup is exact and case-sensitive, so "Words" is an unknown command.
const std::map<QString, CliCommand>& commands()
{
    static const std::map<QString, CliCommand> table = {
        {QStringLiteral("init"), commandInit},
        {QStringLiteral("demo"), commandDemo},
        {QStringLiteral("info"), commandInfo},
        {QStringLiteral("recalc"), commandRecalc},
        {QStringLiteral("holidays"), commandHolidays},
        {QStringLiteral("student"), commandStudent},
        {QStringLiteral("history"), commandHistory},
        {QStringLiteral("account"), commandAccount},
        {QStringLiteral("check"), commandCheck},
        {QStringLiteral("charge"), commandCharge},
        {QStringLiteral("payers"), commandPayers},
        {QStringLiteral("number"), commandNumber},
        {QStringLiteral("payment"), commandPayment},
        {QStringLiteral("month"), commandMonth},
        {QStringLiteral("repost"), commandRepost},
        {QStringLiteral("words"), commandWords},
        {QStringLiteral("invoice"), commandInvoice},
        {QStringLiteral("correction"), commandCorrection},
        {QStringLiteral("proforma"), commandProforma},
        {QStringLiteral("statement"), commandStatement},
        {QStringLiteral("waiting-room"), commandWaitingRoom},
        {QStringLiteral("tuition"), commandTuition},
        {QStringLiteral("promo"), commandPromo},
        {QStringLiteral("registers"), commandRegisters},
        {QStringLiteral("interest-free"), commandInterestFree},
        {QStringLiteral("dispatch"), commandDispatch},
        {QStringLiteral("mail"), commandMail},
        {QStringLiteral("user"), commandUser},
        {QStringLiteral("update"), commandUpdate},
        {QStringLiteral("export"), commandExport},
        {QStringLiteral("articles"), commandArticles},
        {QStringLiteral("dunning"), commandDunning},
        {QStringLiteral("letter"), commandLetter},
        {QStringLiteral("demands"), commandDemands},
        {QStringLiteral("debtors"), commandDebtors},
        {QStringLiteral("report"), commandReport},
        {QStringLiteral("tranche"), commandTranche},
        {QStringLiteral("scholarship"), commandScholarship},
        {QStringLiteral("payout"), commandPayout},
        {QStringLiteral("cashbook"), commandCashbook},
        {QStringLiteral("decision"), commandDecision},
        {QStringLiteral("application"), commandApplication},
        {QStringLiteral("average"), commandAverage},
    };
    return table;
}

// The lines of the usage that describe one command: the line naming it and
// the indented lines that continue it.
QString commandUsage(const QString& command)
{
    // Example for "charge": the first line "Użycie: ..." is always kept. "  charge add ..." opens
    // a run, its indented continuation is kept, and "  charge templates ..." matches again. "
    // payers ..." closes the run because it neither names the command nor starts with four spaces.
    const QStringList lines = QString::fromUtf8(usage).split(QLatin1Char('\n'));
    // The synopsis line is kept so that every per-command help starts with the general call form.
    QStringList picked{lines.first()};
    bool inside = false;
    for (const QString& line : lines) {
        // A command may have several separate runs, as invoice and proforma do, and every run is
        // collected. The trailing space in the test keeps a command from matching a longer name
        // that begins with it.
        if (line.startsWith(QStringLiteral("  ") + command + QLatin1Char(' ')) || line == QStringLiteral("  ") + command)
            inside = true;
        else if (!line.startsWith(QStringLiteral("    ")))
            inside = false;
        if (inside)
            picked << line;
    }
    return picked.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
}

int main(int argc, char** argv)
{
    // Called first, so it is in effect before anything in the process writes a file.
    restrictNewFilesToOwner();
#ifdef SOLVARENTA_CLI_PRINTS
    // Printing draws text, which needs a font database and so a GUI
    // application; the tool shows no window, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    logQtMessages();
    // Collects the global options and the command's own arguments, and is handed to the command by
    // reference.
    CliContext context;
    // Drops the program name. The loop below consumes the list from the front.
    QStringList args = app.arguments().mid(1);
    QString command;
    bool help = false;
    // Global options are recognised only before the command word. Once command is set, every
    // argument, options included, is appended to context.args for the command to parse.
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        // Takes the next argument as the option's value. If none is left, it prints the error and
        // ends the process at once with status 2, since a lambda cannot return from main.
        auto needValue = [&](const QString& option) {
            if (args.isEmpty()) {
                err() << "Brak wartości opcji " << option << "\n";
                std::exit(2);
            }
            return args.takeFirst();
        };
        if (!command.isEmpty()) {
            // A --help or -h after the command is remembered and still passed on. The command's
            // usage is then printed below instead of running it, for example for "student --help".
            help = help || a == QLatin1String("--help") || a == QLatin1String("-h");
            context.args << a;
        } else if (a == QLatin1String("--home")) {
            context.home = needValue(a);
        } else if (a == QLatin1String("--db")) {
            context.dbFile = needValue(a);
        } else if (a == QLatin1String("--udl")) {
            context.udlFile = needValue(a);
        } else if (a == QLatin1String("--today")) {
            const QString text = needValue(a);
            // Only the ISO form YYYY-MM-DD is accepted. An impossible day such as February 30
            // gives an invalid QDate and status 2.
            context.today = QDate::fromString(text, Qt::ISODate);
            if (!context.today.isValid()) {
                err() << "Nieprawidłowa data: " << text << " (oczekiwano RRRR-MM-DD)\n";
                return 2;
            }
            // A well-formed date can still be refused by Clock::isPlausible. It is treated as a
            // usage error here, before any command runs.
            if (!Clock::isPlausible(context.today)) {
                err() << Clock::implausibleMessage(context.today) << "\n";
                return 2;
            }
        } else if (a == QLatin1String("--json")) {
            context.json = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // --help before any command prints the whole usage and stops, even if other arguments
            // follow.
            out() << usage;
            return 0;
        } else if (a.startsWith(QLatin1String("--"))) {
            err() << "Nieznana opcja: " << a << "\n" << usage;
            return 2;
        } else {
            // The first plain word is the command. Every later argument goes to the first branch
            // of this chain.
            command = a;
        }
    }
    // Only one of the two database sources may be named. Neither is checked further here.
    if (!context.dbFile.isEmpty() && !context.udlFile.isEmpty()) {
        err() << "Opcje --db i --udl wykluczają się.\n" << usage;
        return 2;
    }
    // An empty command (no arguments, or only global options) fails this lookup too and prints the
    // usage with status 2. So does an unknown command, even with --help.
    const auto it = commands().find(command);
    if (it == commands().end()) {
        if (!command.isEmpty())
            err() << "Nieznane polecenie: " << command << "\n";
        err() << usage;
        return 2;
    }
    // Help is answered before the program folder or the clock is touched, so it works without a
    // configured folder or a plausible date.
    if (help) {
        // A usage registered by the command's own file wins. Otherwise the command's lines are cut
        // from the general usage.
        if (const char* own = registeredCommandUsage(command))
            out() << own;
        else
            out() << commandUsage(command);
        return 0;
    }
    // Set only after all parsing has succeeded, so a usage error never sets the program folder.
    if (!context.home.isEmpty())
        setProgramFolder(context.home);
    if (context.today.isValid())
        Clock::setToday(context.today);
    // Checked again after --today is applied. Without --today this tests the system date, and a
    // refusal here gives status 1, not the usage status 2.
    if (!Clock::isPlausible(Clock::today())) {
        err() << Clock::implausibleMessage(Clock::today()) << "\n";
        return 1;
    }
    // The handler's return value becomes the exit status. A database exception escaping it is
    // turned into status 1 below.
    try {
        return it->second(context);
    } catch (const ConnectionFailure& e) {
        // Connection failures print their message and diagnostics to stderr and are not written to
        // the log.
        err() << e.message() << "\n" << e.diagnostics() << "\n";
    } catch (const DbError& e) {
        // Other database errors go to the log in full, while stderr gets only the cause from
        // failureCause.
        WriteLog(e.fullText());
        err() << "Błąd: " << failureCause(e) << "\n";
    }
    return 1;
}
