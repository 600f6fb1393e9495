// startup-floor: the least Qt Quick program with the client's list of rows. It prints its
// resident memory and ends at its first frame, as the client does under SOVRA_BENCH_EXIT.
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

long long residentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/StartupFloor/Floor.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    // The first frame swapped holds the rows: they exist from the window's creation on. The
    // end is taken where the frame is swapped (the render thread), as the client takes it.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] {
            std::printf("sovra-bench rss-kib=%lld\n", residentKib());
            std::fflush(stdout);
            std::_Exit(0);
        },
        Qt::DirectConnection);
    return app.exec();
}
