#include "core/data/data_module.h"
#include "core/util/program_folder.h"
#include "app/subsystems.h"
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kassuvel"));
    registerSubsystems();
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--home"))
            setProgramFolder(QString::fromLocal8Bit(argv[i + 1]));
    std::unique_ptr<TdaneDB> module;
    try {
        module = std::make_unique<TdaneDB>();
    } catch (const ConnectionFailure& e) {
        Messages::error(nullptr, e.message());
        Messages::error(nullptr, e.diagnostics());
        return 1;
    } catch (const DbError& e) {
        Messages::error(nullptr, QStringLiteral("Błąd przy uruchamianiu programu - problem z bazą danych. Skontaktuj się z administratotrm."));
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kassuvel"));
    window.setCentralWidget(new QLabel(QStringLiteral("Serwer: ") + module->serverName()));
    window.resize(1049, 735);
    window.show();
    return app.exec();
}
