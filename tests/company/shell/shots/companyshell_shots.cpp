// companyshell-shots: renders the company shell and the company page into PNG files so that
// they can be looked at, against the stand-in.
//
//   companyshell-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, at 999, 1000 and 1400 pixels, it
// writes <scene>-<palette>-<width>.png. The scenes: the manager's shell on its first tab
// and on the profile tab, the company page of the manager (with the sign-in hint), and the
// company page of a co-manager with his mailbox.
#include "../CompanyShellHarness.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

namespace {

struct Scene {
    const char *name;
    QStringList mailboxes;
    bool company;
    int tab;
    bool companyPage;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(COMPANYSHELL_SHOTS_OUT);
    QDir().mkpath(out);

    companyshelltest::CompanyShellHarness harness;
    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/companyshell-shots/CompanyShellShotsWindow.qml"));
    if (!window)
        return 1;

    const QList<Scene> scenes = {
        {"shell", {}, true, 0, false},
        {"profile", {}, true, 4, false},
        {"company", {}, true, 0, true},
        {"company-comanager", {authtest::kRashad}, false, 0, true},
    };
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {999, 1000, 1400}));
    for (const Scene &scene : scenes) {
        if (!harness.start(scene.mailboxes, scene.company)) {
            std::fprintf(stderr, "%s: could not sign in\n", scene.name);
            return 1;
        }
        const bool taken = shots.shootEachPaletteAndWidth(QString::fromLatin1(scene.name), [&](const QString &mode, int width) {
            window->setProperty("mode", mode);
            window->setProperty("tab", scene.tab);
            window->setProperty("companyPage", scene.companyPage);
            window->setWidth(width);
            window->setHeight(800);
            window->setProperty("generation", window->property("generation").toInt() + 1);
            QTest::qWait(1500);
            return true;
        });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
