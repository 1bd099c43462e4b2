// kx51-bench: times the tool's own sequences, headless, against the module
// simulator at 9600 baud, and prints each run against the best the protocol
// allows, then "ratio R" (median run over that floor).
//   kx51-bench query [--runs N]        "查  询", the whole sheet read
//   kx51-bench query --transport tcp   the same on a loopback TCP port: at the
//                                      module's pace against the serial floor,
//                                      at the fast pace against the network's
//   kx51-bench query --transport rfc2217
//                                      the same through ser2net's RFC 2217
//                                      port against the terminal, fast pace
//   kx51-bench write [--runs N]        "设  置", every field marked
//   kx51-bench write-verified [--runs N]
//                                      the same with "写入后回读校验" ticked:
//                                      the write and its read-back
//   kx51-bench roundtrip [--configs N] copies random configurations between
//                                      two simulators and counts differences
//   kx51-bench startup [--runs N]      start-up to the first painted window
//                                      against the port window's controls
//                                      made by Qt alone, and a bare window
//   kx51-bench cli-read [--runs N]     kx51ctl read against the line floor,
//                                      default pace, then --fast
//   kx51-bench fleet [--modules N] [--runs R] [--transport tcp]
//                                      kx51ctl write to N modules at once
//                                      against one module alone (on loopback
//                                      TCP ports with tcp), and peak memory
//   kx51-bench soak --configs N --lines K [--seed S]
//                                      random configurations written to and
//                                      read back from K faulty lines at once
#include "bench_runs.h"
#include "cli_bench.h"
#include "soak.h"
#include "startup.h"
#include "support/random_config.h"
#include "support/round_trip.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <cstdio>

using namespace kx51;

namespace {

int roundTrips(int configs)
{
    int failed = 0;
    for (int k = 0; k < configs; ++k) {
        const bool ack = k % 2 == 1;
        const test::RoundTrip trip =
            test::copyModule(test::randomConfig(quint32(1000 + k)), ack ? QStringList{"--ack-writes"} : QStringList{},
                             false);
        const bool ok = trip.failure.isEmpty() && trip.differences.isEmpty();
        failed += ok ? 0 : 1;
        std::printf("configuration %d (seed %d%s): %s %s\n", k + 1, 1000 + k, ack ? ", acknowledging module" : "",
                    ok ? "arrived whole" : "LOST:", qPrintable(trip.failure + trip.differences.join("; ")));
        std::fflush(stdout);
    }
    std::printf("%d configurations, %d with differences\n", configs, failed);
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of its own: what a user ticked must not change what is
    // timed, nor the runs what the user ticked.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    // A private runtime folder too (the temporary folder is the owner's
    // alone), so that no program started here warns that it has none.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (app.arguments().value(1) == "fleet")
        return bench::fleet(app.arguments());  // options of its own
    if (app.arguments().value(1) == "soak")
        return bench::soak(app.arguments());  // options of its own
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Times the tool's sequences against the module simulator."));
    options.addHelpOption();
    options.addPositionalArgument(QStringLiteral("what"), QStringLiteral("query, write, write-verified, roundtrip, startup, soak, cli-read or fleet"));
    options.addOption({QStringLiteral("runs"), QStringLiteral("Runs to time (default 5)."), QStringLiteral("N"), "5"});
    options.addOption({QStringLiteral("transport"),
                       QStringLiteral("query: pty (default); tcp, the simulator on a loopback port; or rfc2217 "
                                      "through ser2net against the terminal."),
                       QStringLiteral("pty|tcp|rfc2217"), "pty"});
    options.addOption(
        {QStringLiteral("configs"), QStringLiteral("Configurations to copy (default 100)."), QStringLiteral("N"), "100"});
    options.process(app);
    const QString what = options.positionalArguments().value(0);
    const int runs = std::max(1, options.value("runs").toInt());
    if (what == "query" && options.value("transport") == "tcp")
        return bench::report("query --transport tcp, the fast pace, against the network floor",
                             bench::queryOverTcpRuns(runs)) ? 0 : 1;
    if (what == "query" && options.value("transport") == "rfc2217")
        return bench::report("query --transport rfc2217 at the fast pace, ser2net's defaults", bench::queryOverRfc2217Runs(runs)) ? 0 : 1;
    if (what == "query")
        return bench::report("query", bench::queryRuns(runs)) ? 0 : 1;
    if (what == "write")
        return bench::report("write", bench::writeRuns(runs)) ? 0 : 1;
    if (what == "write-verified")
        return bench::report("write-verified", bench::writeVerifiedRuns(runs)) ? 0 : 1;
    if (what == "cli-read")
        return bench::cliReadRuns(runs) ? 0 : 1;
    if (what == "startup")
        return bench::startupRuns(runs) ? 0 : 1;
    if (what == "roundtrip")
        return roundTrips(std::max(1, options.value("configs").toInt()));
    options.showHelp(2);
}
