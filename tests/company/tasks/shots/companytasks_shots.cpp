// companytasks-shots: renders the task overview into PNG files so that it can be looked at,
// against the stand-in.
//
//   companytasks-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, narrow (420) and wide (1280), it writes
// <scene>-<palette>-<width>.png. The scenes: the main domain's open tasks, the list narrowed
// to one colleague, the finished tasks, the delete question, an empty reply and a failed
// first load.
#include "../TasksHarness.h"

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
    QString scene = QStringLiteral("list");
    int status = 0;
    QString body;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(COMPANYTASKS_SHOTS_OUT);
    QDir().mkpath(out);

    companytaskstest::TasksHarness harness;
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("Overview"), &harness);
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/companytasks-shots/CompanyTasksShotsWindow.qml"));
    if (!window)
        return 1;

    const QList<Scene> scenes = {
        {"list"},
        {"person", QStringLiteral("person")},
        {"done", QStringLiteral("done")},
        {"delete", QStringLiteral("delete")},
        {"empty", QStringLiteral("list"), 200, QStringLiteral(R"({"data":[],"meta":{"boards":[],"people":[]}})")},
        {"failed", QStringLiteral("list"), 503, QStringLiteral(R"({"message":"The mail service is not available now."})")},
    };
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {420, 1280}));
    for (const Scene &scene : scenes) {
        if (!harness.start()) {
            std::fprintf(stderr, "%s: could not sign in\n", scene.name);
            return 1;
        }
        if (scene.status != 0)
            harness.answer(QStringLiteral("GET"), QStringLiteral("/company/tasks"), scene.status, scene.body);
        const bool taken = shots.shootEachPaletteAndWidth(QString::fromLatin1(scene.name), [&](const QString &mode, int width) {
            window->setProperty("mode", mode);
            window->setProperty("scene", scene.scene);
            window->setWidth(width);
            window->setHeight(820);
            return sovra::testing::renewAndWaitForView(window, scene.name) && sovra::testing::showScene(window, 900);
        });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
