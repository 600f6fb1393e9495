// account-shots: renders the password and deletion pages into PNG files so that they can be
// looked at, against the stand-in.
//
//   account-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, narrow (420) and wide (1280), it
// writes <scene>-<palette>-<width>.png. The scenes: the empty password form, its checks, a
// refused current password; the deletion page, ticked, refused, and the manager's page.
#include "../AccountHarness.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ACCOUNT_SHOTS_OUT);
    QDir().mkpath(out);

    accounttest::AccountHarness harness;
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("Account"), &harness);
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/account-shots/AccountShotsWindow.qml"));
    if (!window)
        return 1;

    const QStringList scenes = {QStringLiteral("password"), QStringLiteral("password-errors"),
                                QStringLiteral("password-refused"), QStringLiteral("delete"),
                                QStringLiteral("delete-ticked"), QStringLiteral("delete-refused"),
                                QStringLiteral("manager")};
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {420, 1280}));
    for (const QString &scene : scenes) {
        const bool taken = shots.shootEachPaletteAndWidth(scene, [&](const QString &mode, int width) {
            QMetaObject::invokeMethod(window, "clear");
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            harness.reset();
            const bool signedIn = scene == QStringLiteral("manager") ? harness.companySignIn()
                                                                     : harness.signIn(accounttest::kNurlan);
            if (!signedIn) {
                std::fprintf(stderr, "%s: could not sign in\n", qPrintable(scene));
                return false;
            }
            if (scene == QStringLiteral("delete-refused"))
                harness.fail(QStringLiteral("DELETE"), QStringLiteral("/me"), 403,
                             QStringLiteral(R"({"message":"This account cannot be deleted now."})"));
            window->setProperty("mode", mode);
            window->setProperty("scene", scene);
            window->setWidth(width);
            window->setHeight(900);
            window->setProperty("generation", window->property("generation").toInt() + 1);
            QTest::qWait(200);
            return sovra::testing::showScene(window, 900);
        });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
