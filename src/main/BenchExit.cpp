#include "BenchExit.h"

#include "ContentFrame.h"

#include <QFile>
#include <QQuickWindow>

#include <cstdio>
#include <cstdlib>

namespace sovra::bench {

namespace {

qint64 residentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

/// With SOVRA_BENCH_SMAPS set to a file, the process's memory map with each mapping's
/// resident size (/proc/self/smaps) is copied there: what the resident memory is made of.
void keepMemoryMap()
{
    const QString target = qEnvironmentVariable("SOVRA_BENCH_SMAPS");
    if (target.isEmpty())
        return;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    QFile out(target);
    if (smaps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(smaps.readAll());
}

[[noreturn]] void finish()
{
    // Read before the map is copied, which allocates.
    const qint64 rss = residentKib();
    keepMemoryMap();
    std::printf("sovra-bench rss-kib=%lld\n", static_cast<long long>(rss));
    std::fflush(stdout);
    // The measurement ends here; nothing of the shutdown belongs to it.
    std::_Exit(0);
}

} // namespace

void armExit(QQuickWindow *window)
{
    const QString exit = qEnvironmentVariable("SOVRA_BENCH_EXIT");
    if (!window || (exit != u"rows" && exit != u"message"))
        return;
    // Lives as long as the window: the program ends before the window goes.
    auto *rows = new ContentFrame(window, FirstContent::Rows, window);
    if (exit == u"rows") {
        // Ended right at the swap, as the floor program ends at its own.
        rows->setAtSwap(finish);
        return;
    }
    QObject::connect(rows, &ContentFrame::shown, window, [window] {
        auto *message = new ContentFrame(window, FirstContent::Message, window);
        QObject::connect(message, &ContentFrame::shown, window, [] { finish(); });
        FirstContent::openFirst(window, FirstContent::Rows);
        window->update();
    });
}

} // namespace sovra::bench
