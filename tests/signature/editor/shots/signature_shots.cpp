// signature-shots: renders the signature page into PNG files so that it can be looked at,
// against the stand-in.
//
//   signature-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, at each width (420, 899, 900 and
// 1280 unless given), it writes <scene>-<palette>-<width>.png. The scenes: the owner's
// designed signature with photo and logo, a mailbox without photo, logo or signature, a
// failed load, the plain-text mode, the logo sheet, and the keyboard's focus ring on a chip.
#include "../EditorHarness.h"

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
    QString email;
    QString scene = QStringLiteral("design");
    bool photo = true;
    bool logo = true;
    bool stored = true;
    int status = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(SIGNATURE_SHOTS_OUT);
    QDir().mkpath(out);

    sigeditortest::EditorHarness harness;
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("SigEditor"), &harness);
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/signature-shots/SignatureShotsWindow.qml"));
    if (!window)
        return 1;

    const QString nurlan = QStringLiteral("nurlan@nurlan-tikinti.az");
    const QString aysel = QStringLiteral("aysel@nurlan-tikinti.az");
    const QList<Scene> scenes = {
        {"designed", nurlan},
        {"empty", aysel, QStringLiteral("design"), false, false, false},
        {"failed", aysel, QStringLiteral("design"), false, false, true, 503},
        {"plain", aysel, QStringLiteral("plain"), false, false, true},
        {"logo", nurlan, QStringLiteral("logo")},
        {"focus", nurlan, QStringLiteral("focus")},
    };
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {420, 899, 900, 1280}));
    for (const Scene &scene : scenes) {
        harness.setPictures(scene.email, scene.photo, scene.logo);
        if (scene.stored && scene.email == aysel)
            harness.storeDesigned(aysel, QStringLiteral("card"), QStringLiteral("blue"), false, false);
        else if (!scene.stored)
            harness.storeNone(scene.email);
        if (!harness.start(scene.email)) {
            std::fprintf(stderr, "%s: could not sign in\n", scene.name);
            return 1;
        }
        if (scene.status) {
            harness.answer(QStringLiteral("/signatures"), scene.status);
            harness.invalidateSignature();
        }
        const bool taken = shots.shootEachPaletteAndWidth(QString::fromLatin1(scene.name), [&](const QString &mode, int width) {
            window->setProperty("mode", mode);
            window->setProperty("scene", QString::fromLatin1(scene.name) == QLatin1String("plain")
                                             ? QStringLiteral("plain") : scene.scene);
            window->setWidth(width);
            window->setHeight(900);
            QObject *model = sovra::testing::renewScreen(window);
            if (!model)
                return false;
            if (!QTest::qWaitFor([&] { return !model->property("loading").toBool(); }, 8000))
                std::fprintf(stderr, "%s: the editor did not settle\n", scene.name);
            return sovra::testing::showScene(window, 700);
        });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
