// security-shots: renders the security page and the two-step setup into PNG files so that
// they can be looked at, against the stand-in.
//
//   security-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, narrow (420) and wide (1280), it
// writes <scene>-<palette>-<width>.png. The scenes: the security page with its sessions, the
// setup's introduction, its key step, a refused code and the recovery codes.
#include "../SecurityHarness.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(SECURITY_SHOTS_OUT);
    QDir().mkpath(out);

    securitytest::SecurityHarness harness;
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("Security"), &harness);
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/security-shots/SecurityShotsWindow.qml"));
    if (!window)
        return 1;

    int written = 0;
    for (const char *scene : {"security", "intro", "key", "error", "codes"}) {
        for (const char *mode : {"light", "dark"}) {
            for (const int width : sovra::testing::shotWidths(argc, argv, {420, 1280})) {
                if (!harness.start()) {
                    std::fprintf(stderr, "%s: could not sign in\n", scene);
                    return 1;
                }
                window->setProperty("mode", QString::fromLatin1(mode));
                window->setProperty("scene", QString::fromLatin1(scene));
                window->setWidth(width);
                window->setHeight(900);
                window->setProperty("generation", window->property("generation").toInt() + 1);
                QTest::qWait(1200);
                QMetaObject::invokeMethod(window, "showScene");
                QTest::qWait(1500);
                const QImage image = window->grabWindow();
                const QString file = QStringLiteral("%1/%2-%3-%4.png").arg(out, QString::fromLatin1(scene),
                                                                          QString::fromLatin1(mode)).arg(width);
                if (image.isNull() || !image.save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return 1;
                }
                ++written;
            }
        }
    }
    std::printf("%d pictures in %s\n", written, qPrintable(out));
    return 0;
}
