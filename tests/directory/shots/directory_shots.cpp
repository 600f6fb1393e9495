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
    int written = 0;
    for (const Scene &scene : scenes) {
        if (!harness.start(scene.mailboxes, scene.company)) {
            std::fprintf(stderr, "%s: could not sign in\n", scene.name);
            return 1;
        }
        harness.answerStaff(scene.status, scene.body);
        for (const char *mode : {"light", "dark"}) {
            for (const int width : sovra::testing::shotWidths(argc, argv, {392, 1100})) {
                window->setProperty("mode", QString::fromLatin1(mode));
                window->setWidth(width);
                window->setHeight(860);
                window->setProperty("generation", window->property("generation").toInt() + 1);
                auto *screen = window->property("screen").value<QObject *>();
                auto *model = screen ? screen->property("model").value<QObject *>() : nullptr;
                if (!model)
                    return 1;
                if (!QTest::qWaitFor([&] { return model->property("view").toInt() != 0; }, 8000))
                    std::fprintf(stderr, "%s: the list did not settle\n", scene.name);
                QTest::qWait(500);
                const QImage image = window->grabWindow();
                const QString file = QStringLiteral("%1/%2-%3-%4.png").arg(out, QString::fromLatin1(scene.name),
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
