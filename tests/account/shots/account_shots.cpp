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

// Each picture is a fresh pass over one scene, palette and width; the run stops with exit code 1
// at the first failed sign-in or unwritable picture, and ends with 0 and a count.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The first argument names the output folder; without it the folder fixed at build time is
    // used, and mkpath makes any missing parent folders.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ACCOUNT_SHOTS_OUT);
    QDir().mkpath(out);

    accounttest::AccountHarness harness;
    QQmlApplicationEngine engine;
    // The harness is set as the context property "Account" before the window is loaded, so the
    // views find it when they are created.
    engine.rootContext()->setContextProperty(QStringLiteral("Account"), &harness);
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/account-shots/AccountShotsWindow.qml"));
    if (!window)
        return 1;

    const QStringList scenes = {QStringLiteral("password"), QStringLiteral("password-errors"),
                                QStringLiteral("password-refused"), QStringLiteral("delete"),
                                QStringLiteral("delete-ticked"), QStringLiteral("delete-refused"),
                                QStringLiteral("manager")};
    // With the default widths this reaches 7 scenes × 2 palettes × 2 widths = 28.
    int written = 0;
    for (const QString &scene : scenes) {
        for (const char *mode : {"light", "dark"}) {
            // Widths come from the command line after the folder, with 420 and 1280 when none are
            // given.
            for (const int width : sovra::testing::shotWidths(argc, argv, {420, 1280})) {
                QMetaObject::invokeMethod(window, "clear");
                // Objects queued for deletion, such as the previous scene's, are destroyed now
                // rather than on a later turn of the event loop, before the harness is reset.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                harness.reset();
                // The manager scene needs a company session; every other scene signs in a personal
                // account.
                const bool signedIn = scene == QStringLiteral("manager") ? harness.companySignIn()
                                                                         : harness.signIn(accounttest::kNurlan);
                if (!signedIn) {
                    std::fprintf(stderr, "%s: could not sign in\n", qPrintable(scene));
                    return 1;
                }
                // The deletion request is scripted to fail with 403 and a message, which the
                // refused deletion page shows.
                if (scene == QStringLiteral("delete-refused"))
                    harness.fail(QStringLiteral("DELETE"), QStringLiteral("/me"), 403,
                                 QStringLiteral(R"({"message":"This account cannot be deleted now."})"));
                window->setProperty("mode", QString::fromLatin1(mode));
                window->setProperty("scene", scene);
                window->setWidth(width);
                window->setHeight(900);
                // The generation grows by one on every pass, so the views see a change even where
                // mode and scene stay the same.
                window->setProperty("generation", window->property("generation").toInt() + 1);
                // QTest::qWait keeps handling events while it waits: the new size and properties
                // apply first, and after showScene the page gets 900 ms before it is grabbed.
                QTest::qWait(200);
                QMetaObject::invokeMethod(window, "showScene");
                QTest::qWait(900);
                const QImage image = window->grabWindow();
                const QString file = QStringLiteral("%1/%2-%3-%4.png").arg(out, scene, QString::fromLatin1(mode)).arg(width);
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
