// The main function the benchmarks share: a Qt application of the given kind, then Google
// Benchmark. Benchmarks that draw text or Qt Quick items ask for the offscreen platform
// (they need the font database, not a screen) unless another platform was asked for.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>

namespace bench {

/// `setup`, called once the application exists, gives what the benchmarks use; it is kept
/// until they have run, and goes before the application.
template <class App, class Setup>
int runBenchmarks(int argc, char **argv, bool offscreen, Setup setup)
{
    if (offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    const auto kept = setup();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

template <class App>
int runBenchmarks(int argc, char **argv, bool offscreen)
{
    return runBenchmarks<App>(argc, argv, offscreen, [] { return 0; });
}

} // namespace bench

#define BENCH_MAIN(App)                                                                           \
    int main(int argc, char **argv) { return bench::runBenchmarks<App>(argc, argv, false); }
#define BENCH_OFFSCREEN_MAIN(App)                                                                 \
    int main(int argc, char **argv) { return bench::runBenchmarks<App>(argc, argv, true); }
