// analytics-shots: renders the analytics page into PNG files so that it can be looked at,
// against the stand-in.
//
//   analytics-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, narrow (420) and wide (1280), it
// writes <scene>-<palette>-<width>.png. The scenes: the main domain's week, its month, the
// first load still on its way, a failed first load, and a company without domains.
#include "../AnalyticsHarness.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>

#include <cstdio>

using namespace sovra;

namespace {

struct Scene {
    const char *name;
    int days = 7;
    QString account = QStringLiteral("nurlan@nurlan-tikinti.az");
    int status = 0;
    QString body;
    bool hold = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ANALYTICS_SHOTS_OUT);
    QDir().mkpath(out);

    analyticstest::AnalyticsHarness harness;
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("Analytics"), &harness);
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/analytics-shots/AnalyticsShotsWindow.qml"));
    if (!window)
        return 1;

    const QList<Scene> scenes = {
        {"week"},
        {"month", 30},
        {"failed", 7, QStringLiteral("nurlan@nurlan-tikinti.az"), 503,
         QStringLiteral(R"({"message":"The mail service is not available now."})")},
        {"nodomain", 7, QStringLiteral("samir@xezer-dizayn.az")},
        // Last: its held answer must not reach another scene.
        {"waiting", 7, QStringLiteral("nurlan@nurlan-tikinti.az"), 0, {}, true},
    };
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {420, 1280}));
    for (const Scene &scene : scenes) {
        if (!harness.start(scene.account)) {
            std::fprintf(stderr, "%s: could not sign in\n", scene.name);
            return 1;
        }
        harness.answer(scene.status, scene.body);
        harness.delay(7, scene.hold ? 60000 : 0);
        const bool taken = shots.shootEachPaletteAndWidth(QString::fromLatin1(scene.name), [&](const QString &mode, int width) {
            window->setProperty("mode", mode);
            window->setProperty("days", scene.days);
            window->setWidth(width);
            window->setHeight(width > 1000 ? 900 : 1400);
            QObject *model = sovra::testing::renewScreen(window);
            if (!model)
                return false;
            const auto settled = [&] {
                return model->property("view").toInt() != 0 && !model->property("loading").toBool();
            };
            if (!scene.hold && !QTest::qWaitFor(settled, 8000))
                std::fprintf(stderr, "%s: the report did not settle\n", scene.name);
            if (scene.days != 7) {
                QMetaObject::invokeMethod(window, "choosePeriod");
                if (!QTest::qWaitFor(settled, 8000))
                    std::fprintf(stderr, "%s: the period did not settle\n", scene.name);
            }
            QTest::qWait(700);
            return true;
        });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
