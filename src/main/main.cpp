// The client's program: the application object, then the start (StartupSequence).
#include "StartupSequence.h"

#ifdef SOVRA_BENCH_HOOKS
#include "BenchExit.h"
#endif

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    sovra::StartupSequence::chooseRenderLoop();
    QGuiApplication app(argc, argv);
    sovra::StartupSequence start;
#ifdef SOVRA_BENCH_HOOKS
    start.onWindow(&sovra::bench::armExit);
#endif
    return start.run();
}
