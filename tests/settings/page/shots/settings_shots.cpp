// settings-shots: renders the settings page and the profile tab into PNG files so that they
// can be looked at, against the stand-in.
//
//   settings-shots [output folder [width ...]]
//
// For every session kind, in the light and the dark palette, narrow (420) and wide (1280),
// it writes <scene>-<palette>-<width>.png: the page and the tab of a mailbox above 90 % of
// its quota, of one at 75-90 %, of an unlimited one, of the owner's mailbox with the company
// session, and of the company session alone.
#include "../SettingsHarness.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>

#include <cstdio>

namespace {

struct Scene {
    const char *name;
    QStringList mailboxes;
    bool company = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(SETTINGS_SHOTS_OUT);
    QDir().mkpath(out);

    settingstest::SettingsHarness harness;
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("Settings"), &harness);
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/settings-shots/SettingsShotsWindow.qml"));
    if (!window)
        return 1;

    const QList<Scene> scenes = {
        {"mailbox-full", {QStringLiteral("rashad@nurlan-tikinti.az")}},
        {"mailbox-filling", {QStringLiteral("aysel@nurlan-tikinti.az")}},
        {"mailbox-unlimited", {QStringLiteral("kamran@nt-layihe.az")}},
        {"owner", {QStringLiteral("nurlan@nurlan-tikinti.az")}, true},
        {"company", {}, true},
    };
    int written = 0;
    for (const Scene &scene : scenes) {
        if (!harness.start(scene.mailboxes, scene.company)) {
            std::fprintf(stderr, "%s: could not sign in\n", scene.name);
            return 1;
        }
        for (const char *view : {"page", "tab"}) {
            for (const char *mode : {"light", "dark"}) {
                for (const int width : sovra::testing::shotWidths(argc, argv, {420, 1280})) {
                    window->setProperty("mode", QString::fromLatin1(mode));
                    window->setProperty("view", QString::fromLatin1(view));
                    window->setWidth(width);
                    window->setHeight(1400);
                    window->setProperty("generation", window->property("generation").toInt() + 1);
                    QTest::qWait(1200);
                    const QImage image = window->grabWindow();
                    const QString file = QStringLiteral("%1/%2-%3-%4-%5.png")
                                             .arg(out, QString::fromLatin1(scene.name), QString::fromLatin1(view),
                                                  QString::fromLatin1(mode))
                                             .arg(width);
                    if (image.isNull() || !image.save(file)) {
                        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                        return 1;
                    }
                    ++written;
                }
            }
        }
    }
    std::printf("%d pictures in %s\n", written, qPrintable(out));
    return 0;
}
