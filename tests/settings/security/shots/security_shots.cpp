// security-shots: renders the security page and the two-step setup into PNG files so that
// they can be looked at, against the stand-in.
//
//   security-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, narrow (420) and wide (1280), it
// writes <scene>-<palette>-<width>.png. The scenes: the security page with its sessions, the
// setup's introduction, its key step, a refused code and the recovery codes, and the
// keyboard's focus ring on a session's close button.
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

    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {420, 1280}));
    for (const char *scene : {"security", "intro", "key", "error", "codes", "focus"}) {
        const bool taken = shots.shootEachPaletteAndWidth(QString::fromLatin1(scene), [&](const QString &mode, int width) {
            if (!harness.start()) {
                std::fprintf(stderr, "%s: could not sign in\n", scene);
                return false;
            }
            window->setProperty("mode", mode);
            window->setProperty("scene", QString::fromLatin1(scene));
            window->setWidth(width);
            window->setHeight(900);
            window->setProperty("generation", window->property("generation").toInt() + 1);
            QTest::qWait(1200);
            return sovra::testing::showScene(window, 1500);
        });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
