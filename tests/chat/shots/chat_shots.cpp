// chat-shots: renders the chat thread screen into PNG files so that it can be looked at,
// against the stand-in, signed in as the demo company's owner.
//
//   chat-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, narrow (420) and wide (1200), it
// writes <scene>-<palette>-<width>.png.
#include "AuthFixture.h"
#include "../ChatViewsFixture.h"

#include "core/theme/Fonts.h"
#include "features/chat/ChatThreadCache.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <QVariantList>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace sovra;

namespace {

// One text message in the map form that chatviewstest::converse reads. minutesAgo counts back from
// the current UTC time.
QVariantMap said(bool mine, const QString &body, int minutesAgo, bool unread = false)
{
    return {{QStringLiteral("mine"), mine}, {QStringLiteral("body"), body},
            {QStringLiteral("minutesAgo"), minutesAgo}, {QStringLiteral("unread"), unread}};
}

// A voice message has no body. converse asks the demo state for a recording of durationMs, and
// would use 3000 if the key were missing.
QVariantMap voice(bool mine, int minutesAgo, int durationMs)
{
    return {{QStringLiteral("mine"), mine}, {QStringLiteral("voice"), true},
            {QStringLiteral("minutesAgo"), minutesAgo}, {QStringLiteral("durationMs"), durationMs}};
}

struct Scene {
    const char *name;
    QVariantList messages;
    /// Texts sent from the screen: the first fails, the second stays on its way.
    QStringList sent;
    // When set, loading the thread fails with 503.
    bool failLoad = false;
    // Left in the message field without being sent.
    QString typed;
    /// Tab presses from the message field (Shift+Tab when negative): the focus ring.
    int tabs = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    // A GUI application so the QML window can be created and rendered.
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(CHAT_SHOTS_OUT);
    QDir().mkpath(out);

    standin::StandinServer server;
    server.listenLoopback(0);
    auto keychain = std::make_shared<MemoryProtectedStore>();
    authtest::App client(server, keychain);
    // The client's container becomes the app's container for the QML side. It is unset again
    // before exit.
    state::Container::setApp(&client.c);
    if (!client.restored())
        return 1;
    client.signIn(authtest::kNurlan);

    // Read by the reply hook on every request. While true, POSTs to a path containing "/chat/" are
    // held for 60 s, so a send stays pending in the picture.
    bool slowSend = false;
    server.setReplyHook([&](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        if (slowSend && r.method == "POST" && r.path.contains(QLatin1String("/chat/")))
            reply.delayMs = 60000;
    });

    QQmlApplicationEngine engine;
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/chat-shots/ChatShotsWindow.qml"));
    if (!window)
        return 1;

    const QString peer = authtest::kLeyla;
    const standin::Person *person = server.state().person(peer);
    const ChatPeer chatPeer({.email = peer, .name = person ? std::optional(person->name) : std::nullopt,
                             .position = person && !person->position.isEmpty() ? std::optional(person->position)
                                                                                : std::nullopt});
    window->setProperty("peer", QVariant::fromValue(chatPeer));

    const QDateTime now = QDateTime::currentDateTime();
    // Minutes since local midnight. At 14:30 it is 870, so yesterday is 870 + 1440 − 540 = 1770
    // minutes ago, which is yesterday at 09:00.
    const int today = now.time().hour() * 60 + now.time().minute();
    const int yesterday = today + 24 * 60 - 9 * 60;     // yesterday at 09:00
    const int older = today + 3 * 24 * 60 - 10 * 60;     // three days back at 10:00
    // Caps a "minutes ago" at today, so a message meant for today cannot fall before midnight. At
    // 00:20, soon(50) gives 20.
    const auto soon = [&](int minutes) { return std::min(minutes, today); };
    // Oldest first. older − 3 is three minutes later than older, and only the last message is
    // unread.
    const QVariantList conversation = {
        said(false, QStringLiteral("Salam! Sabahkı yoxlama üçün sənədlər hazırdır?"), older),
        said(true, QStringLiteral("Salam, bəli. Akt və çertyojlar məndədir."), older - 3),
        said(true, QStringLiteral("Axşama qədər hamısını göndərəcəyəm."), older - 4),
        voice(false, yesterday, 7400),
        said(false, QStringLiteral("Beton qəbulu saat 10-da olacaq, podratçı da orada olacaq. Zəhmət olmasa "
                                   "təhlükəsizlik jurnalını da gətirin, müfəttiş onu soruşacaq."),
             yesterday - 2),
        said(true, QStringLiteral("Oldu 👍"), yesterday - 30),
        voice(true, soon(50), 12800),
        said(false, QStringLiteral("Gəldim, girişdəyəm."), soon(12)),
        said(true, QStringLiteral("Bir dəqiqəyə düşürəm"), soon(10), true),
    };
    // thread sends two texts, typing leaves a long draft, empty has no messages, error fails the
    // load, and the focus scenes press Tab once or Shift+Tab once after one failed send.
    const QList<Scene> scenes = {
        {"thread", conversation, {QStringLiteral("Yolda tıxac var, bir az gecikəcəyəm"), QStringLiteral("Gəlirəm")}},
        {"typing", conversation, {}, false,
         QStringLiteral("Sabah üçün siyahı:\n1. Akt\n2. Çertyojlar\n3. Jurnal\n4. Fotolar\n5. Qəbz")},
        {"empty", {}},
        {"error", {}, {}, true},
        {"focus-record", conversation, {}, false, {}, 1},
        {"focus-retry", conversation, {QStringLiteral("Yolda tıxac var, bir az gecikəcəyəm")}, false, {}, -1},
    };

    // Widths come from the arguments, with 420 and 1200 as the default.
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {420, 1200}));
    for (const Scene &scene : scenes) {
        const bool taken = shots.shootEachPaletteAndWidth(QString::fromLatin1(scene.name), [&](const QString &mode, int width) {
            // Invalidated before the server's conversation is rewritten, so the rebuilt thread
            // loads it again instead of reusing the earlier one.
            client.c.invalidate(chatThreadCacheProvider);
            chatviewstest::converse(server, authtest::kNurlan, peer, scene.messages);
            // Failures from the previous picture are dropped first, so only this scene's ones
            // apply.
            server.state().chatFailures.clear();
            if (scene.failLoad)
                server.state().chatFailures.insert(QStringLiteral("load"), {503, -1});
            slowSend = false;
            window->setProperty("mode", mode);
            window->setWidth(width);
            // 1200 gives a height of 900 and 420 gives 860.
            window->setHeight(width > 600 ? 900 : 860);
            // The bump rebuilds the screen. Its thread object is then looked up afresh, and a
            // missing one makes the callback fail, which ends the program with status 1.
            window->setProperty("generation", window->property("generation").toInt() + 1);
            auto *screen = window->property("screen").value<QObject *>();
            auto *thread = screen ? screen->property("thread").value<QObject *>() : nullptr;
            if (!thread)
                return false;
            // Waits up to 8 s for the thread to leave view 0 before anything is sent.
            QTest::qWaitFor([&] { return thread->property("view").toInt() != 0; }, 8000);
            for (int i = 0; i < scene.sent.size(); ++i) {
                // Only the first text meets the 500 send failure. Every later text is held by
                // slowSend.
                if (i == 0)
                    server.state().chatFailures.insert(QStringLiteral("send"), {500, 1});
                slowSend = i > 0;
                thread->setProperty("input", scene.sent[i]);
                QMetaObject::invokeMethod(thread, "sendText");
                // 600 ms for the failure to show on the first text, 100 ms for later ones.
                QTest::qWait(i == 0 ? 600 : 100);
            }
            if (!scene.typed.isEmpty())
                thread->setProperty("input", scene.typed);
            if (scene.tabs) {
                QTest::qWait(300);
                QQuickItem *input = sovra::testing::findNamed(qobject_cast<QQuickItem *>(screen), QStringLiteral("messageInput"));
                if (!input)
                    return false;
                // Focus is put on the message field first, so every Tab counts from there.
                input->forceActiveFocus(Qt::TabFocusReason);
                for (int i = 0; i < std::abs(scene.tabs); ++i)
                    QTest::keyClick(window, Qt::Key_Tab, scene.tabs < 0 ? Qt::ShiftModifier : Qt::NoModifier);
            }
            QTest::qWait(500);
            return true;
        });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    // The hook cannot hold a request after this, and the container is unset before the client is
    // destroyed.
    slowSend = false;
    state::Container::setApp(nullptr);
    return 0;
}
