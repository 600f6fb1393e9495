// mailboxes-shots: renders the mailboxes page into PNG files so that it can be looked at,
// against the stand-in.
//
//   mailboxes-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, narrow (392) and wide (1100), it
// writes <scene>-<palette>-<width>.png. The scenes: the main domain's people, a full
// package, a failed first load, the password-change dialog, the name-and-position sheet,
// the sign-in details after a password change, and the keyboard's focus ring on a row.
#include "../MailboxesHarness.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

using namespace sovra;

namespace {

struct Scene {
    const char *name;
    QString domain;
    QString scene = QStringLiteral("list");
    int limit = 3; // nt-layihe.az's
    int status = 0;
    QString body;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(MAILBOXES_SHOTS_OUT);
    QDir().mkpath(out);

    mailboxestest::MailboxesHarness harness;
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("Mailboxes"), &harness);
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/mailboxes-shots/MailboxesShotsWindow.qml"));
    if (!window)
        return 1;

    const QString main = QStringLiteral("nurlan-tikinti.az");
    const QList<Scene> scenes = {
        {"list", main},
        {"full", QStringLiteral("nt-layihe.az"), QStringLiteral("list"), 2},
        {"failed", main, QStringLiteral("list"), 3, 503, QStringLiteral(R"({"message":"The mail service is not available now."})")},
        {"password", main, QStringLiteral("password")},
        {"edit", main, QStringLiteral("menu")},
        {"credentials", main, QStringLiteral("credentials")},
        {"focus", main, QStringLiteral("focus")},
    };
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {392, 1100}));
    for (const Scene &scene : scenes) {
        harness.setLimit(QStringLiteral("nt-layihe.az"), scene.limit);
        if (!harness.start()) {
            std::fprintf(stderr, "%s: could not sign in\n", scene.name);
            return 1;
        }
        harness.answer(QStringLiteral("/company/members"), scene.status, scene.body);
        const bool taken = shots.shootEachPaletteAndWidth(QString::fromLatin1(scene.name), [&](const QString &mode, int width) {
            window->setProperty("mode", mode);
            window->setProperty("domainName", scene.domain);
            window->setProperty("scene", scene.scene);
            window->setWidth(width);
            window->setHeight(760);
            if (scene.scene == QLatin1String("focus")) {
                // Only an active window shows the keyboard's focus.
                window->requestActivate();
                QTest::qWaitForWindowActive(window);
            }
            return sovra::testing::renewAndWaitForView(window, scene.name) && sovra::testing::showScene(window, 900);
        });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
