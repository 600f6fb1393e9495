// scheduled-shots: renders the send-time picker into PNG files so that it can be looked
// at: the ready-made times, a custom time, its failures, busy, and the date and time
// pickers, in both palettes, as a dialog on a wide window and a sheet on a narrow one.
//
//   scheduled-shots [output folder [width ...]]
//
// Writes <scene>-<palette>-<width>.png for every scene.
#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

#include "ShotsProgram.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(SCHEDULED_SHOTS_OUT);
    QDir().mkpath(out);
    const QList<int> widths = sovra::testing::shotWidths(argc, argv, {1280, 400});

    // The language choice stays in memory: the program must not touch the user's.
    sovra::state::Container container;
    container.overrideWithValue(sovra::preferencesStoreProvider, std::shared_ptr<sovra::PreferencesStore>(
                                                                     std::make_shared<sovra::MemoryPreferencesStore>()));
    sovra::state::Container::setApp(&container);

    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/scheduled-shots/ShotsWindow.qml"));
    if (!window)
        return 1;

    struct Scene {
        const char *name;
        const char *language;
    };
    const QList<Scene> scenes = {{"presets", "en"}, {"presets-az", "az"}, {"custom", "en"}, {"errors", "en"},
                                 {"busy", "en"}, {"date", "en"}, {"time", "en"}, {"date-ru", "ru"}};

    sovra::testing::ShotSeries shots(window, out, widths, {QStringLiteral("dark"), QStringLiteral("light")});
    for (const Scene &scene : scenes) {
        const bool taken = shots.shootEachPaletteAndWidth(QString::fromLatin1(scene.name), [&](const QString &mode, int width) {
            QMetaObject::invokeMethod(window, "closeAll");
            QTest::qWait(50);
            window->setProperty("mode", mode);
            window->setWidth(width);
            window->setHeight(800);
            QTest::qWait(50);
            QString name = QString::fromLatin1(scene.name);
            if (name.contains(u'-'))
                name = name.section(u'-', 0, 0);
            QMetaObject::invokeMethod(window, "show", Q_ARG(QVariant, name),
                                      Q_ARG(QVariant, QString::fromLatin1(scene.language)));
            QTest::qWait(400);
            return true;
        });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
