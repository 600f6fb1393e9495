// company-chats-shots: renders the team chats' screens into PNG files so that they can be
// looked at, against the stand-in.
//
//   company-chats-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, narrow (392) and wide (1100), it writes
// <scene>-<palette>-<width>.png. The scenes: the pairs of the demo domain, a domain where
// nobody wrote, a failed pairs list, the long thread at its top (read-only banner, Older) and
// at its end (yesterday's and today's messages, voice bubbles), and the thread after two
// older pages.
#include "../ChatsHarness.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

using namespace sovra;

namespace {

enum class Place { Top, End, AllOlder };

struct Scene {
    const char *name;
    const char *screen;
    int status = 0;
    QString body;
    Place place = Place::Top;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(COMPANY_CHATS_SHOTS_OUT);
    QDir().mkpath(out);

    chatstest::ChatsHarness harness;
    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/company-chats-shots/CompanyChatsShotsWindow.qml"));
    if (!window)
        return 1;
    window->setProperty("pair", harness.longPair());

    const QList<Scene> scenes = {
        {"pairs", "pairs"},
        {"pairs-empty", "pairs", 200, QStringLiteral(R"({"data":[]})")},
        {"pairs-failed", "pairs", 503, QStringLiteral(R"({"message":"The chats are not available now."})")},
        {"thread-top", "thread"},
        {"thread-end", "thread", 0, {}, Place::End},
        {"thread-older", "thread", 0, {}, Place::AllOlder},
    };
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {392, 1100}));
    for (const Scene &scene : scenes) {
        const bool taken = shots.shootEachPaletteAndWidth(QString::fromLatin1(scene.name), [&](const QString &mode, int width) {
            if (!harness.start(true)) {
                std::fprintf(stderr, "%s: could not sign in\n", scene.name);
                return false;
            }
            harness.answerPairs(scene.status, scene.body);
            window->setProperty("mode", mode);
            window->setProperty("scene", QString::fromLatin1(scene.screen));
            window->setWidth(width);
            window->setHeight(860);
            QObject *model = sovra::testing::renewScreen(window);
            if (!model)
                return false;
            sovra::testing::waitForView(model, scene.name, "the screen");
            auto *screen = window->property("screen").value<QObject *>();
            auto *list = screen->property("list").value<QObject *>();
            if (scene.place == Place::End) {
                QTest::qWait(300);
                screen->setProperty("pinTop", false);
                QMetaObject::invokeMethod(list, "positionViewAtEnd");
            }
            if (scene.place == Place::AllOlder) {
                for (int round = 0; round < 2; ++round) {
                    QMetaObject::invokeMethod(screen, "showOlder");
                    if (!QTest::qWaitFor([&] { return !model->property("loadingOlder").toBool(); }, 8000))
                        std::fprintf(stderr, "%s: an older page did not come\n", scene.name);
                    QTest::qWait(100);
                }
            }
            QTest::qWait(500);
            return true;
        });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
