// person-shots: renders the person sheet into PNG files so that it can be looked at,
// against the stand-in, signed in as the demo company's owner.
//
//   person-shots [output folder [width ...]]
//
// For a person of another company who is a contact, and a colleague who is not (with the
// address just copied), in the light and the dark palette, as a bottom sheet (420) and a
// dialog (1200), it writes <scene>-<palette>-<width>.png.
#include "PersonHarness.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

using namespace sovra;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(PERSON_SHOTS_OUT);
    QDir().mkpath(out);

    persontest::PersonHarness harness;
    if (!harness.start({QStringLiteral("nurlan@nurlan-tikinti.az")}))
        return 1;

    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/person-shots/PersonShotsWindow.qml"));
    if (!window)
        return 1;

    struct Scene {
        const char *name;
        MailAddress address;
        bool copied;
    };
    const QList<Scene> scenes = {
        {"contact", harness.address(QStringLiteral("orxan.seferli@memar-studio-demo.az"), QStringLiteral("Orxan Səfərli")),
         false},
        {"colleague", harness.address(QStringLiteral("leyla@nurlan-tikinti.az"), QStringLiteral("Leyla Məmmədova")), true},
    };

    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {420, 1200}));
    for (const Scene &scene : scenes) {
        const bool taken = shots.shootEachPaletteAndWidth(
            QString::fromLatin1(scene.name),
            [&](const QString &mode, int width) {
                window->setProperty("mode", mode);
                window->setWidth(width);
                window->setHeight(width >= 1000 ? 800 : 860);
                QTest::qWait(100);
                QMetaObject::invokeMethod(window, "show", Q_ARG(QVariant, QVariant::fromValue(scene.address)),
                                          Q_ARG(QVariant, scene.copied));
                QTest::qWaitFor([&] { return harness.contactsSettled(); }, 5000);
                QTest::qWait(600);
                return true;
            },
            [&] {
                QMetaObject::invokeMethod(window, "hide");
                QTest::qWait(300);
            });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
