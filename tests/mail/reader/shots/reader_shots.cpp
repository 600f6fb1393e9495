// reader-shots: renders the message screen into PNG files so that it can be looked at,
// against the stand-in's demo mailbox.
//
//   reader-shots [output folder]
//
// For every scene, in the dark and the light palette, wide (640) and narrow (400), it writes
// <scene>-<palette>-<width>.png.
#include "AuthFixture.h"

#include "core/cache/MailStore.h"
#include "features/mail/MessageRef.h"
#include "features/mail/RemoteImages.h"
#include "core/theme/Fonts.h"
#include "DemoState.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include "ShotsProgram.h"
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace sovra;
using standin::MailMessage;

namespace {

// One shot subject: a predicate that picks the message from the signed-in mailbox, plus switches
// for how the server answers and what the window shows.
struct Scene {
    const char *name;
    std::function<bool(const MailMessage &)> which;
    // Makes the settings reply ask for remote images to be blocked, through the reply hook in
    // `main`.
    bool blockImages = false;
    // Makes every request for the chosen message's path answer 503 with a service message.
    bool failing = false;
    bool expanded = false;
    bool watermark = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The first argument, if given, is the output folder; otherwise a path fixed at build time is
    // used.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(READER_SHOTS_OUT);
    QDir().mkpath(out);

    standin::StandinServer server;
    // Port 0 lets the system pick a free loopback port.
    server.listenLoopback(0);
    QTemporaryDir cacheDir;
    // The mail cache lives in a temporary folder, so each run starts with no cached mail and
    // leaves nothing behind.
    auto store = std::make_shared<MailStore>(cacheDir.filePath(QStringLiteral("cache.db")));
    auto keychain = std::make_shared<MemoryProtectedStore>();
    // The container hands out this one store instead of opening its own.
    authtest::App client(server, keychain, [store](state::Container &c) {
        c.overrideWith(mailStoreProvider, [store](state::Ref) -> QCoro::Task<std::shared_ptr<MailStore>> {
            std::shared_ptr<MailStore> shared = store;
            co_return shared;
        });
    });
    // The app's container is made global before any QML is loaded; it is cleared again before
    // `main` returns.
    state::Container::setApp(&client.c);
    if (!client.restored())
        return 1;
    client.signIn(authtest::kNurlan);

    bool blockImages = false;
    bool failing = false;
    int failingUid = -1;
    // The hook captures the three variables below by reference, so changing them between scenes
    // changes how later requests are answered.
    server.setReplyHook([&](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        if (r.method == "GET" && r.path.endsWith(QLatin1String("/settings")) && blockImages) {
            reply.body = R"({"data":{"payload":{"iface":{"blockImages":true}}}})";
        }
        if (failing && r.path.endsWith(QStringLiteral("/messages/%1").arg(failingUid))) {
            reply.status = 503;
            reply.body = R"({"message":"The mail service is being updated. Try again in a few minutes."})";
        }
    });

    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/reader-shots/ReaderShotsWindow.qml"));

    standin::Mailbox &box = *server.state().mailbox(authtest::kNurlan);
    // Counts attachments without a content id, i.e. those not referenced from the body.
    auto visible = [](const MailMessage &m) {
        return std::count_if(m.attachments.begin(), m.attachments.end(), [](auto &a) { return a.contentId.isEmpty(); });
    };
    // Flags are given in field order: blockImages, failing, expanded, watermark.
    const QList<Scene> scenes = {
        {"newsletter-blocked", [](const MailMessage &m) { return m.hasRemoteImages; }, true},
        {"plain", [](const MailMessage &m) { return m.bodyHtml.isEmpty() && m.attachments.isEmpty(); }},
        {"attachments", [&](const MailMessage &m) { return visible(m) >= 2; }, false, false, true},
        {"rich", [](const MailMessage &m) { return m.bodyHtml.contains(QLatin1String("<table")); }},
        {"thread", [&](const MailMessage &m) {
             // A thread scene needs a message whose thread has at least three messages anywhere in
             // the mailbox.
             return std::count_if(box.messages.begin(), box.messages.end(),
                                  [&](const MailMessage &o) { return o.threadId == m.threadId; }) >= 3;
         }},
        {"error", [](const MailMessage &m) { return m.bodyHtml.isEmpty(); }, false, true},
        {"watermark", [](const MailMessage &) { return true; }, false, false, false, true},
    };
    sovra::testing::ShotSeries shots(window, out, {640, 400}, {QStringLiteral("dark"), QStringLiteral("light")});
    for (const Scene &scene : scenes) {
        const MailMessage *message = nullptr;
        for (const MailMessage &m : box.messages)
            if (m.folderId == QLatin1String("inbox") && scene.which(m) && (!scene.failing || m.uid != 0)) {
                message = &m;
                if (!scene.failing)
                    break;
            }
        // A scene with no matching message ends the run with exit code 1 rather than skipping the
        // scene.
        if (!message) {
            std::fprintf(stderr, "no message for %s\n", scene.name);
            return 1;
        }
        blockImages = scene.blockImages;
        failing = scene.failing;
        failingUid = message->uid;
        // The cached block-images setting is dropped, so the next read asks the server again and
        // sees this scene's hook reply.
        client.c.invalidate(blockImagesProvider);
        const bool taken = shots.shootEachPaletteAndWidth(QString::fromLatin1(scene.name), [&](const QString &mode, int width) {
            window->setProperty("mode", mode);
            window->setWidth(width);
            // Wide shots are 900 px high and narrow ones 860.
            window->setHeight(width > 500 ? 900 : 860);
            window->setProperty("ref", QVariant::fromValue(MessageRef{message->uid, message->folderId, {}}));
            window->setProperty("expanded", scene.expanded);
            window->setProperty("watermark", scene.watermark);
            // The generation goes up by one on every shot, so the window sees a new value even
            // when the message ref is unchanged.
            window->setProperty("generation", window->property("generation").toInt() + 1);
            // Waits up to 8 s for a reader that has finished loading. The result is not checked,
            // so a timeout still takes the picture.
            QTest::qWaitFor([&] {
                auto *screen = window->property("screen").value<QObject *>();
                auto *reader = screen ? screen->property("reader").value<QObject *>() : nullptr;
                return reader && !reader->property("loading").toBool();
            }, 8000);
            QTest::qWait(400);
            return true;
        });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    state::Container::setApp(nullptr);
    return 0;
}
