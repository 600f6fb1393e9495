// dashboard-shots: renders the manager dashboard into PNG files so that it can be looked at.
//
//   dashboard-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, narrow (420) and wide (1200), it
// writes <scene>-<palette>-<width>[-end].png ("-end": the list scrolled to its end). The
// scenes: the manager's company embedded and as a page, a co-manager's, a company without
// domains, the first load running, a failed first load, and the keyboard's focus ring on a
// domain card and on a figure's tile, reached by Tab.
#include "../DashboardHarness.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

using namespace sovra;
using dashtest::DashboardHarness;

namespace {

struct Scene {
    const char *name;
    const char *who;
    DashboardHarness::Outcome outcome;
    bool embedded = true;
    bool hold = false;
    bool scrolled = false;
    /// Tab is pressed until the item of this name has the focus.
    const char *focus = nullptr;
};

bool save(QQuickWindow *window, const QString &file)
{
    const QImage image = window->grabWindow();
    if (image.isNull() || !image.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(DASHBOARD_SHOTS_OUT);
    QDir().mkpath(out);

    DashboardHarness harness;
    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/dashboard-shots/DashboardShotsWindow.qml"));
    if (!window)
        return 1;

    const QList<Scene> scenes = {
        {"manager", "manager", DashboardHarness::Full, true, false, true},
        {"manager-page", "manager", DashboardHarness::Full, false},
        {"comanager", "comanager", DashboardHarness::CoManager, true, false, true},
        {"no-domains", "manager", DashboardHarness::Empty},
        {"loading", "manager", DashboardHarness::Full, false, true},
        {"failed", "manager", DashboardHarness::ApiFailure},
        {"focus-card", "manager", DashboardHarness::Full, true, false, false, "domainCard"},
        {"focus-tile", "manager", DashboardHarness::Full, true, false, false, "domainsTile"},
    };
    int written = 0;
    for (const Scene &scene : scenes) {
        // The previous scene's view goes before its run does.
        QMetaObject::invokeMethod(window, "clear");
        if (!harness.start(QString::fromLatin1(scene.who))) {
            std::fprintf(stderr, "%s: could not sign in\n", scene.name);
            return 1;
        }
        harness.answer(scene.outcome, scene.hold);
        for (const char *mode : {"light", "dark"}) {
            for (const int width : sovra::testing::shotWidths(argc, argv, {420, 1200})) {
                window->setProperty("mode", QString::fromLatin1(mode));
                window->setProperty("embedded", scene.embedded);
                window->setProperty("scroll", 0.0);
                window->setWidth(width);
                window->setHeight(900);
                window->setProperty("generation", window->property("generation").toInt() + 1);
                auto *screen = window->property("screen").value<QObject *>();
                auto *model = screen ? screen->property("model").value<QObject *>() : nullptr;
                if (!model)
                    return 1;
                if (!scene.hold && !QTest::qWaitFor([&] { return model->property("view").toInt() != 0; }, 8000))
                    std::fprintf(stderr, "%s: the dashboard did not settle\n", scene.name);
                QTest::qWait(400);
                if (scene.focus) {
                    const auto focused = [&] {
                        const QQuickItem *item = window->activeFocusItem();
                        return item && item->objectName() == QLatin1String(scene.focus);
                    };
                    window->requestActivate();
                    if (!QTest::qWaitForWindowActive(window))
                        std::fprintf(stderr, "%s: the window did not become active\n", scene.name);
                    for (int i = 0; i < 80 && !focused(); ++i)
                        QTest::keyClick(window, Qt::Key_Tab);
                    if (!focused())
                        std::fprintf(stderr, "%s: Tab never reached %s\n", scene.name, scene.focus);
                    QTest::qWait(100);
                }
                const QString base = QStringLiteral("%1/%2-%3-%4").arg(out, QString::fromLatin1(scene.name),
                                                                      QString::fromLatin1(mode)).arg(width);
                if (!save(window, base + QStringLiteral(".png")))
                    return 1;
                ++written;
                if (scene.scrolled) {
                    window->setProperty("scroll", 1.0);
                    QTest::qWait(200);
                    if (!save(window, base + QStringLiteral("-end.png")))
                        return 1;
                    ++written;
                }
            }
        }
        harness.release();
    }
    std::printf("%d pictures in %s\n", written, qPrintable(out));
    return 0;
}
