// packages-shots: renders the package catalogue, its order sheet and each state of the
// activation screen into PNG files so that they can be looked at, against the stand-in.
//
//   packages-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, narrow (420) and wide (1280), it
// writes <scene>-<palette>-<width>.png. The activation's states come from scripted answers
// of the payment's status; the polling's pauses are real (long) for the states that wait,
// and none for those that end.
#include "AuthFixture.h"

#include "ShotsProgram.h"

#include "features/company/packages/ActivationModel.h"

#include <QCoroTimer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>

#include <cstdio>

using namespace sovra;

namespace {

// Scripted pauses for the activation screen: with `instant` set, every pause returns at once, so
// the polling runs straight to its end; otherwise each requested delay is slept a hundredfold, so
// the screen is still waiting when the picture is taken.
class ShotWait : public ActivationWait {
public:
    bool instant = true;
    // Sleeps only when `instant` is false, and then for 100 times the asked delay; a 40 ms pause,
    // for example, becomes 4 s.
    QCoro::Task<void> wait(std::chrono::milliseconds delay) override
    {
        if (!instant)
            co_await QCoro::sleepFor(delay * 100);
    }
};

// One picture set. The list in `main` fills it by position, so the field order (name, kind,
// status, domain, instant, package) must stay as it is.
struct Scene {
    const char *name;
    QString kind;           // catalogue, order, activation
    // An empty value leaves the payment-status replies of the loopback server untouched.
    QByteArray status;      // the payment status answered ("" none)
    QString domain;         // the ordered domain
    bool instant = true;    // the pauses
    // Passed to the window's `showOrder` only for the order scenes; the other kinds ignore it.
    qint64 package = 32;
};

} // namespace

// Takes the output folder from the first argument and any widths from the rest. Returns 1 when the
// sign-in fails, the window does not load, or any scene cannot be shot.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(PACKAGES_SHOTS_OUT);
    // Creates the folder along with any missing parent folders.
    QDir().mkpath(out);

    standin::StandinServer server;
    // Port 0 lets the server pick any free loopback port.
    server.listenLoopback(0);
    // Shared by reference with the reply hook. Each scene's setup writes it before the scene
    // starts, so the hook answers status reads with that scene's payment status.
    QByteArray status;
    server.setReplyHook([&status](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        // Only payment-status paths are rewritten, and only while a status is set. The catalogue
        // and order scenes leave it empty and get the server's own replies.
        if (!status.isEmpty() && r.path.contains(QLatin1String("/epoint/status/"))) {
            reply.status = 200;
            // For the status "pending", for example, the body becomes
            // {"status":"success","order_status":"pending"}.
            reply.body = R"({"status":"success","order_status":")" + status + R"("})";
            reply.headers.clear();
        }
    });
    auto keychain = std::make_shared<MemoryProtectedStore>();
    auto wait = std::make_shared<ShotWait>();
    authtest::App client(server, keychain, [wait](state::Container &c) {
        // The container gets the same `ShotWait` object that each scene switches between instant
        // and slow.
        c.overrideWithValue<std::shared_ptr<ActivationWait>>(activationWaitProvider, wait);
    });
    // Made the global container before the sign-in and the QML load, and cleared again before
    // `client` is destroyed at the end of `main`.
    state::Container::setApp(&client.c);
    if (!client.restored() || !authtest::await(client.company()->loginWithCorvana(authtest::kNurlan, QStringLiteral("corvana-demo-1"))))
        return 1;

    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/packages-shots/PackagesShotsWindow.qml"));
    if (!window)
        return 1;
    window->setProperty("session", QVariant::fromValue(*client.s().company));

    // For example, "order-yearly-only" sets `instant` and package 33. The two scenes with
    // `instant` false wait on long pauses, so they are shot mid-step, while the "slow" scenes poll
    // without pauses until they run out.
    const QList<Scene> scenes = {
        {"catalogue", QStringLiteral("catalogue"), {}, {}},
        {"order", QStringLiteral("order"), {}, {}},
        {"order-yearly-only", QStringLiteral("order"), {}, {}, true, 33},
        {"activation-payment", QStringLiteral("activation"), "pending", QStringLiteral("yeni-obyekt.az"), false},
        {"activation-hosting", QStringLiteral("activation"), "success", QStringLiteral("yeni-obyekt.az"), false},
        {"activation-allset", QStringLiteral("activation"), "success", QStringLiteral("nurlan-tikinti.az")},
        {"activation-failed", QStringLiteral("activation"), "failed", QStringLiteral("fail-kart.az")},
        {"activation-slow-payment", QStringLiteral("activation"), "pending", QStringLiteral("yeni-obyekt.az")},
        {"activation-slow-hosting", QStringLiteral("activation"), "success", QStringLiteral("yeni-obyekt.az")},
    };
    // The widths default to 420 and 1280 when none are given on the command line.
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {420, 1280}));
    for (const Scene &scene : scenes) {
        // Calls the first lambda for each palette and width, then the second to reset. A false
        // result ends the program with 1.
        const bool taken = shots.shootEachPaletteAndWidth(
            QString::fromLatin1(scene.name),
            [&](const QString &mode, int width) {
                // Set before `generation` changes, so the run the new generation starts already
                // sees this scene's status and pauses.
                status = scene.status;
                wait->instant = scene.instant;
                window->setProperty("mode", mode);
                window->setProperty("scene", scene.kind);
                window->setProperty("orderId", QStringLiteral("EP1000007919"));
                window->setProperty("domain", scene.domain);
                window->setWidth(width);
                window->setHeight(scene.kind == u"catalogue" ? 1000 : 820);
                // Incremented every time so the property always changes, even when the scene and
                // mode repeat those of the previous shot.
                window->setProperty("generation", window->property("generation").toInt() + 1);
                // Activation scenes get longer, so the polling has reached its state before the
                // picture.
                QTest::qWait(scene.kind == u"activation" ? 1500 : 600);
                if (scene.kind == u"order") {
                    QVariant started;
                    // Opens the order sheet for the scene's package; the returned value is not
                    // used.
                    QMetaObject::invokeMethod(window, "showOrder", Q_RETURN_ARG(QVariant, started),
                                              Q_ARG(QVariant, scene.package));
                    QTest::qWait(700);
                }
                return true;
            },
            [&] {
                // Closes a sheet left open.
                window->setProperty("scene", QStringLiteral("catalogue"));
                // The same bump as in the setup, so the return to the catalogue is seen even when
                // the scene was already "catalogue".
                window->setProperty("generation", window->property("generation").toInt() + 1);
                QTest::qWait(100);
            });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    state::Container::setApp(nullptr);
    return 0;
}
