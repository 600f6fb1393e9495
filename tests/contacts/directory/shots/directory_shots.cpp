// directory-shots: renders the staff directory screen into PNG files so that it can be
// looked at, against the stand-in.
//
//   directory-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, narrow (392) and wide (1100), it
// writes <scene>-<palette>-<width>.png. The scenes: nurlan@ with his company session (the
// manager row and two domains), a colleague without one, a failed load, an empty list.
#include "../DirectoryHarness.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

using namespace sovra;

namespace {

struct Scene {
    const char *name;
    QStringList mailboxes;
    bool company;
    int status = 0;
    QString body;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(DIRECTORY_SHOTS_OUT);
    QDir().mkpath(out);

    directorytest::DirectoryHarness harness;
    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/directory-shots/DirectoryShotsWindow.qml"));
    if (!window)
        return 1;

    const QList<Scene> scenes = {
        {"manager", {authtest::kNurlan}, true},
        {"colleague", {authtest::kAysel}, false},
        {"failed", {authtest::kNurlan}, true, 503, QStringLiteral(R"({"message":"The directory is not available now."})")},
        {"empty", {authtest::kNurlan}, false, 200, QStringLiteral(R"({"data":[]})")},
    };
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {392, 1100}));
    for (const Scene &scene : scenes) {
        if (!harness.start(scene.mailboxes, scene.company)) {
            std::fprintf(stderr, "%s: could not sign in\n", scene.name);
            return 1;
        }
        harness.answerStaff(scene.status, scene.body);
        const bool taken = shots.shootEachPaletteAndWidth(QString::fromLatin1(scene.name), [&](const QString &mode, int width) {
            window->setProperty("mode", mode);
            window->setWidth(width);
            window->setHeight(860);
            if (!sovra::testing::renewAndWaitForView(window, scene.name))
                return false;
            QTest::qWait(500);
            return true;
        });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
