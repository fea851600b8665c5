// What the update check adds to a start: against a server that has no newer
// version, against a closed port and against a server that takes the
// connection and never speaks (the connect timeout).
// Usage: update_check_bench [benchmark options].

#include "core/update/updater.h"
#include "support/local_ftp_server.h"
#include "support/local_smtp_server.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void timeCheck(benchmark::State& state, const FtpSettings& server, bool expectReached)
{
    QTemporaryDir program;
    TUpdater updater({QStringLiteral("Produkt"), program.path() + QLatin1Char('/'), {}, server, {}, TUpdater::BuiltVersion});
    for (auto _ : state) {
        const TUpdater::Offer offer = updater.check();
        if (offer.FNewVersionExists || offer.error.isEmpty() != expectReached) {
            state.SkipWithError(("unexpected answer: " + offer.error).toStdString().c_str());
            break;
        }
    }
}

void BM_NoNewVersion(benchmark::State& state)
{
    LocalFtpServer server;
    if (!server.problem().isEmpty()) {
        state.SkipWithError(server.problem().toStdString().c_str());
        return;
    }
    server.put(QStringLiteral("Solvarenta/Produkt/100/info.txt"), "Wersja 1.00\n");
    timeCheck(state, server.settings(), true);
}

void BM_ClosedPort(benchmark::State& state)
{
    FtpSettings server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = LocalSmtpServer::closedPort();
    timeCheck(state, server, false);
}

// Listens and never accepts: the worst an unreachable server can do to a start.
void BM_SilentServer(benchmark::State& state)
{
    QTcpServer silent;
    if (!silent.listen(QHostAddress::LocalHost, 0)) {
        state.SkipWithError("no port to listen on");
        return;
    }
    FtpSettings server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = silent.serverPort();
    timeCheck(state, server, false);
}
}

BENCHMARK(BM_NoNewVersion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosedPort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SilentServer)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
