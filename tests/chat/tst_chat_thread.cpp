// An open chat thread against the stand-in: whose token its requests carry, sending and
// sending again, voice uploads and their files, what a poll changes, answers that come late
// or out of order, the thread's identity and the cache, and the record button's operations
// over a capture that only pretends. Also the rows' sides, day pills and tails, and day keys.
#include "AuthFixture.h"

#include "core/i18n/DateFormat.h"
#include "core/platform/AccountForgetters.h"
#include "core/platform/AttachmentFiles.h"
#include "core/platform/Haptics.h"
#include "core/widgets/states/SnackHost.h"
#include "features/chat/ChatProviders.h"
#include "features/chat/ChatRows.h"
#include "features/chat/ChatThreadCache.h"
#include "features/chat/ChatThreadModel.h"
#include "features/chat/VoiceRecorder.h"

#include "DemoState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTimer>

using namespace sovra;
using authtest::kAysel;
using authtest::kNurlan;
using authtest::kRashad;
using sovra::testing::await;
using standin::ReceivedRequest;
using standin::ScriptedReply;
using standin::StandinServer;

namespace {

// Password given with kNurlan to loginWithCorvana, which opens a company session without any
// mailbox; tokenRule and cacheBelongsToItsIdentity both require that login to succeed.
const QString kCorvanaPassword = QStringLiteral("corvana-demo-1");

/// The session controller, with a state the test may set outright.
class TestAuth : public AuthController {
public:
    using AuthController::AuthController;
    // Exposes the protected setState, so cacheBelongsToItsIdentity can install an ended or
    // replaced company session directly instead of going through a login.
    void put(AuthState s) { setState(std::move(s)); }
};

/// A microphone that records nothing: the file holds a few bytes, the level is fixed.
class FakeCapture : public AudioCapture {
public:
    // The answer of hasPermission. recordingOperations sets it to false to reach the path where
    // the snack reads "No audio input device was found.".
    bool permitted = true;
    // When true, start throws before path is set or any file is written, so a failed start leaves
    // no file for the voice folder check to find.
    bool failStart = false;
    // Milliseconds that stop waits before it answers. recordingFinishedAfterThePageClosed uses 200
    // so the thread model is destroyed while a finish is still awaiting the capture.
    int stopDelayMs = 0;
    // The file of the latest started capture. Tests read it to check whether the recorder later
    // deleted or kept that file.
    QString path;

    QCoro::Task<bool> hasPermission() override { co_return permitted; }
    // Writes a few bytes that are not audio to the given path, so a real file exists that a send
    // must upload or a cleanup must delete. The CaptureConfig is ignored.
    QCoro::Task<void> start(QString p, CaptureConfig) override
    {
        if (failStart)
            throw std::runtime_error("no input device");
        path = p;
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("not really audio");
        co_return;
    }
    // Returns the path of the last start, or nullopt when none was set.
    QCoro::Task<std::optional<QString>> stop() override
    {
        // The delay goes through QCoro's timer, so the event loop keeps running and the test can
        // destroy the model while stop is still waiting.
        if (stopDelayMs > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(stopDelayMs));
        co_return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    }
    // A fixed level, so every read of the level gives the same value.
    QCoro::Task<double> levelDbfs() override { co_return -20.0; }
    void release() override {}
};

// Records each impulse by name in call order, so recordingOperations can compare whole sequences,
// such as medium then light for a start followed by a cancel.
struct CountingHaptics : Haptics {
    QStringList calls;
    void medium() override { calls << QStringLiteral("medium"); }
    void light() override { calls << QStringLiteral("light"); }
    void selection() override { calls << QStringLiteral("selection"); }
};

// Builds a ChatPeer that carries only an email. That is enough for setPeer, whose email ends the
// thread's request paths, as isThreadLoad matches.
ChatPeer peerOf(const QString &email)
{
    ChatPeer::Fields f;
    f.email = email;
    return ChatPeer(std::move(f));
}

// Matches by method as well as by path suffix, so a text send (a POST to the same path) and the
// "/voice" upload are not counted. The peer defaults to kRashad.
bool isThreadLoad(const ReceivedRequest &r, const QString &peer = kRashad)
{
    return r.method == "GET" && r.path.endsWith(QStringLiteral("/chat/") + peer);
}
// A text send is a POST to the same path as the load. The voice upload ends in "/voice", so it
// does not match.
bool isTextSend(const ReceivedRequest &r) { return r.method == "POST" && r.path.endsWith(QStringLiteral("/chat/") + kRashad); }
// The chat list endpoint. Counting these requests shows when an action of the thread made the chat
// list reload.
bool isPeerList(const ReceivedRequest &r) { return r.method == "GET" && r.path.endsWith(QLatin1String("/api/v1/chat")); }

// Collects the KeyRole of every row in order. Pending messages show under their negative id, for
// example "-1", and stored ones under the server's id.
QStringList keysOf(const KeyedListModelBase *rows)
{
    QStringList out;
    for (int i = 0; i < rows->count(); ++i)
        out << rows->data(rows->index(i), KeyedListModelBase::KeyRole).toString();
    return out;
}

// Shorthand for the loaded view, the target of most waits below.
const ChatThreadModel::View kList = ChatThreadModel::List;

} // namespace

// Each test builds its own client with boot(). The server, its port and the temporary directory
// persist for the whole run, so cleanup clears the server's scripted replies and failures between
// tests.
class TestChatThread : public QObject {
    Q_OBJECT

    StandinServer server;
    // A new in-memory store on each boot, so sessions saved by an earlier test are not restored.
    std::shared_ptr<MemoryProtectedStore> keychain;
    std::unique_ptr<authtest::App> app;
    // Root of the account attachment folders and of the recorder's working directory. initTestCase
    // checks once that it is valid.
    QTemporaryDir dir;
    // Shared with the container's recorder override, so the test can steer the capture and also
    // read the path it wrote.
    std::shared_ptr<FakeCapture> capture;
    std::shared_ptr<CountingHaptics> haptics;
    // Microseconds returned by the recorder's clock. Tests advance it between start and finish to
    // set a recording's length: adding 2'345'678 gives a 2345 ms voice message, and adding 600 ms
    // counts as too short.
    std::chrono::microseconds clock{1'700'000'000'000'000};
    // Poll period handed to the container at boot. It is an hour by default, so no poll fires on
    // its own during a test. lateAnswerAfterASwitchIsDropped lowers it to 100 before booting, and
    // cleanup restores it.
    int pollMs = 60 * 60 * 1000;
    // While false, the file remover refuses as if something held the file open, so tests can see
    // which later step deletes it.
    bool removable = true;
    // Listeners kept alive for the current test. They are cleared before the app is reset, so no
    // subscription outlives its container.
    std::vector<state::Subscription> watching;
    // A separate network manager used only by probe, outside the client under test.
    QNetworkAccessManager nam;

    state::Container &c() { return app->c; }
    // The static cast holds only because boot overrides authControllerProvider with a TestAuth.
    // Calling this before boot has no such guarantee.
    std::shared_ptr<TestAuth> auth() { return std::static_pointer_cast<TestAuth>(c().notifier(authControllerProvider)); }

    /// A fresh client run against the stand-in, nobody signed in yet.
    void boot()
    {
        // Subscriptions are dropped before the container they belong to, and the old app is
        // destroyed before a new one is built.
        watching.clear();
        app.reset();
        keychain = std::make_shared<MemoryProtectedStore>();
        capture = std::make_shared<FakeCapture>();
        haptics = std::make_shared<CountingHaptics>();
        removable = true;
        // The overrides install TestAuth, fix the poll period, place attachment folders under dir,
        // pass in the counting haptics, and give the recorder the fake capture and the test's
        // clock.
        app = std::make_unique<authtest::App>(server, keychain, [this](state::Container &c) {
            c.overrideWith(authControllerProvider, [](state::Ref ref) { return std::make_shared<TestAuth>(ref); });
            c.overrideWithValue(chatPollPeriodProvider, pollMs);
            c.overrideWithValue(attachmentRootProvider, dir.filePath(QStringLiteral("accounts")));
            c.overrideWithValue(hapticsProvider, std::shared_ptr<Haptics>(haptics));
            // The recorder reads time through this lambda, so each read sees the latest value of
            // clock.
            c.overrideWith(recorderProvider, [this](state::Ref ref) {
                return std::make_shared<VoiceRecorder>(ref, capture, [this] { return clock; }, dir.path());
            });
            // Deletes only while removable is true. The boolean result tells the caller whether
            // the file is gone.
            c.overrideWithValue(chatFileRemoverProvider, FileRemover([this](const QString &path) {
                                    return removable && QFile::remove(path);
                                }));
        });
        QVERIFY(app->restored());
        // The shells keep the chat list shown: an invalidation reloads it at once.
        watching.push_back(c().listen(chatPeersProvider, [] {}));
        // Forgets the requests of the restore and of the chat list's first load, so later counts
        // start from the test's own actions.
        server.clearRequests();
    }
    /// Signs in, then waits for the chat list's own load, and forgets the requests so far.
    void signIn(const QString &email = kNurlan)
    {
        app->signIn(email);
        QVERIFY(c().read(authControllerProvider).hasActiveMailbox());
        c().flush(); // the list's rebuild for the new identity begins now
        // The list's load must end before the log is cleared; otherwise its late request would
        // land in the test's counts.
        QVERIFY(QTest::qWaitFor([&] { return !c().read(chatPeersProvider).isLoading; }, 5000));
        server.clearRequests();
    }

    // Returns without waiting for the first answer, so tests can see the Loading view or attach
    // spies before the first load ends.
    std::unique_ptr<ChatThreadModel> open(const QString &peer = kRashad)
    {
        auto model = std::make_unique<ChatThreadModel>(c());
        model->setPeer(peerOf(peer));
        return model;
    }
    /// Opens the thread and waits for its first load.
    std::unique_ptr<ChatThreadModel> opened(const QString &peer = kRashad)
    {
        auto model = open(peer);
        // A timeout only logs a warning, so the test carries on and fails at its own checks.
        if (!QTest::qWaitFor([&] { return model->view() == kList; }, 5000))
            qWarning("the thread did not load");
        return model;
    }

    // Counts logged requests that match the predicate. boot, signIn and some tests clear the log,
    // so every count is relative to the last clear.
    int count(const std::function<bool(const ReceivedRequest &)> &which) const
    {
        int n = 0;
        for (const ReceivedRequest &r : server.requests())
            n += which(r) ? 1 : 0;
        return n;
    }

    /// A probe of the stand-in, over HTTP as a person would use it: the status.
    int probe(const QString &path, const QJsonObject &body)
    {
        // Probes sit under "/api/v1/_probe/" on the same server. Here "chat/fail" scripts failures
        // and answers 204, and "chat/send" stores a message on another person's behalf and answers
        // 201.
        QNetworkRequest request(QUrl(server.baseUrl().toString() + QStringLiteral("/api/v1/_probe/") + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = nam.post(request, QJsonDocument(body).toJson());
        // The spy is made before isFinished is checked, so a finish between the two is not missed.
        // A reply that is already finished skips the wait.
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            done.wait(5000);
        // A reply that never finished within 5 s has no status attribute, and toInt then gives 0,
        // which matches no expected status.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status;
    }
    /// Messages of the conversation as the stand-in holds them.
    int storedBetween(const QString &a, const QString &b)
    {
        int n = 0;
        for (const standin::ChatMessage &m : server.state().chat)
            n += (m.from == a && m.to == b) || (m.from == b && m.to == a) ? 1 : 0;
        return n;
    }

    // Writes bytes to a named file under dir. Tests pass that file to queue as an already finished
    // recording.
    QString recordingFile(const QString &name, const QByteArray &bytes = "m4a bytes")
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Builds an outgoing voice message in the sending state that points at a local file. Like
    // other pending messages its id is negative, and from is left unset.
    ChatMessage voice(qint64 id, const QString &path, qint64 ms)
    {
        ChatMessage::Fields f;
        f.id = id;
        f.to = kRashad;
        f.kind = QStringLiteral("voice");
        f.createdAt = QDateTime::currentDateTime();
        f.durationMs = ms;
        f.sendState = ChatSendState::sending;
        f.localPath = path;
        return ChatMessage(std::move(f));
    }
    // Waits until nothing is pending. A failed message stays pending, so this times out while any
    // send has failed and not been retried.
    bool settled(ChatThreadModel &m, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return m.content().pending().isEmpty(); }, ms);
    }
    QString snackText() { return c().read(snackHostProvider)->text(); }

private slots:
    void initTestCase()
    {
        // One server for the whole run, on a loopback port picked from 0. A result of zero fails
        // the run.
        QVERIFY(dir.isValid());
        QVERIFY(server.listenLoopback(0) != 0);
    }

    // Runs after every test. Reply hooks and queued failures on the shared server would otherwise
    // carry into the next test, and pollMs must be back to an hour before the next boot reads it.
    void cleanup()
    {
        server.setReplyHook({});
        server.state().chatFailures.clear();
        pollMs = 60 * 60 * 1000;
        watching.clear();
        app.reset();
    }

    // --- whose token -------------------------------------------------------------------------

    void tokenRule_data()
    {
        // Rows choose which session exists when the thread opens: a signed-in mailbox, only a
        // company login, or neither. In the last case expected stays empty.
        QTest::addColumn<QString>("session");
        QTest::newRow("mailbox") << QStringLiteral("mailbox");
        QTest::newRow("company only") << QStringLiteral("company");
        QTest::newRow("neither") << QStringLiteral("neither");
    }
    void tokenRule()
    {
        QFETCH(QString, session);
        boot();
        QString expected;
        if (session == u"mailbox") {
            signIn();
            expected = app->tokenOf(kNurlan);
        } else if (session == u"company") {
            QVERIFY(await(app->company()->loginWithCorvana(kNurlan, kCorvanaPassword)));
            QVERIFY(!c().read(authControllerProvider).hasActiveMailbox());
            // The company token as the auth state holds it after login. With no mailbox active, it
            // is the token the thread's requests must carry.
            expected = c().read(authControllerProvider).company->token();
        }
        server.clearRequests();
        auto model = open();
        if (session == u"neither") {
            // Nobody to ask as: no request goes out, and the thread says why.
            QTRY_COMPARE(model->view(), ChatThreadModel::Error);
            QCOMPARE(model->error().value<ApiError>().kind(), ApiErrorKind::unauthorized);
            // The predicate is wrapped in a lambda because count takes a one-argument function and
            // isThreadLoad has a defaulted second parameter.
            QCOMPARE(count([](const ReceivedRequest &r) { return isThreadLoad(r); }), 0);
            QVERIFY(!model->token().isValid());
            return;
        }
        QTRY_COMPARE(model->view(), kList);
        QCOMPARE(model->me(), kNurlan);
        // The token handed to the bubbles: the company session's only without a mailbox.
        QCOMPARE(model->token(), session == u"company" ? QVariant(expected) : QVariant());
        // Every request of the thread carries the identity's token: the load and a send.
        model->setInput(QStringLiteral("  Salam  "));
        model->sendText();
        QVERIFY(settled(*model));
        // Only "/chat/" paths are taken, which leaves out the chat list's plain "/chat". The load
        // and the one send make exactly two requests.
        QStringList tokens;
        for (const ReceivedRequest &r : server.requests())
            if (r.path.contains(QStringLiteral("/chat/")))
                tokens << QString::fromUtf8(r.bearerToken());
        QCOMPARE(tokens.size(), 2);
        QCOMPARE(tokens, QStringList({expected, expected}));
    }

    // The container is made app-wide before the QML model is created so that the model can find
    // it, and is unset only after the engine's inner scope has ended.
    void boundFromQml()
    {
        boot();
        signIn();
        state::Container::setApp(&c());
        {
            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/"));
            QQmlComponent component(&engine);
            // Each property is derived in QML from view, recording, messages or peer, and is read
            // back below through QObject::property.
            component.setData(R"(
                import QtQuick
                import Sovra.Chat
                ChatThreadModel {
                    property bool listShown: view === ChatThreadModel.List
                    property bool recordingNow: recording.recording
                    property int rows: messages.count
                    property string firstBody: messages.count > 0 ? messages.get(0).message.body : ""
                    property string label: peer.email
                }
            )",
                              QUrl(QStringLiteral("qrc:/chat-test/Thread.qml")));
            QScopedPointer<QObject> model(component.create());
            QVERIFY2(model, qPrintable(component.errorString()));
            // The peer goes in through the QML property as a ChatPeer variant, and label then
            // reads its email back.
            model->setProperty("peer", QVariant::fromValue(peerOf(kRashad)));
            QCOMPARE(model->property("label").toString(), kRashad);
            QTRY_VERIFY(model->property("listShown").toBool());
            // Relies on the server's conversation between kNurlan and kRashad holding more than 20
            // messages.
            QVERIFY(model->property("rows").toInt() > 20);
            QVERIFY(!model->property("firstBody").toString().isEmpty());
            QVERIFY(!model->property("recordingNow").toBool());
        }
        state::Container::setApp(nullptr);
    }

    // --- sending -----------------------------------------------------------------------------

    void failedSendIsSentAgainWithItsId()
    {
        boot();
        signIn();
        auto model = opened();
        // Rows before the send. The failed message must add exactly one, and the retry must not
        // add another.
        const int shown = model->messages()->count();
        // Scripts text sends to fail with 500. The retry below succeeds, so the scripted failure
        // is used up by the first attempt.
        QCOMPARE(probe(QStringLiteral("chat/fail"), {{"action", "send"}, {"status", 500}}), 204);

        // Blanks send nothing and stay in the field.
        model->setInput(QStringLiteral("   "));
        QVERIFY(!model->hasText());
        model->sendText();
        QCOMPARE(model->input(), QStringLiteral("   "));
        QVERIFY(model->content().pending().isEmpty());

        QSignalSpy scrolls(model.get(), &ChatThreadModel::scrollToEndRequested);
        model->setInput(QStringLiteral("  Sabah görüşək  "));
        QVERIFY(model->hasText());
        model->sendText();
        QCOMPARE(model->input(), QString());
        QVERIFY(!model->hasText());
        // The own message goes to the end wherever the list is.
        QCOMPARE(scrolls.size(), 1);
        QCOMPARE(scrolls.at(0).at(0).toBool(), true);
        QCOMPARE(model->content().pending().size(), 1);
        const ChatMessage first = model->content().pending().first();
        // The first pending message of the thread gets id -1, and the next one below gets -2, so
        // ids count down.
        QCOMPARE(first.id(), -1);
        QCOMPARE(first.body(), QStringLiteral("Sabah görüşək"));
        QCOMPARE(wireName(first.sendState()), wireName(ChatSendState::sending));
        QVERIFY(model->isMine(first));
        QCOMPARE(keysOf(model->messages()).last(), QStringLiteral("-1"));

        // A failed message stays pending under its id and stays on screen, one row more than
        // before.
        QTRY_COMPARE(wireName(model->content().pending().first().sendState()), wireName(ChatSendState::failed));
        QCOMPARE(model->messages()->count(), shown + 1);

        // The tap sends it again under the same id, shown as sending first.
        model->retry(-1);
        QCOMPARE(model->content().pending().first().id(), -1);
        QCOMPARE(wireName(model->content().pending().first().sendState()), wireName(ChatSendState::sending));
        QVERIFY(settled(*model));
        QCOMPARE(model->messages()->count(), shown + 1);
        // After the retry, the server's copy takes the pending one's place: a positive id, the
        // sent state, and the "-1" key gone, while the row count stays shown + 1.
        const ChatMessage stored = model->content().loaded()->last();
        QVERIFY(stored.id() > 0);
        QCOMPARE(stored.body(), QStringLiteral("Sabah görüşək"));
        QCOMPARE(wireName(stored.sendState()), wireName(ChatSendState::sent));
        QVERIFY(!keysOf(model->messages()).contains(QStringLiteral("-1")));
        // The next message takes the next id; a retry of a message no longer pending does nothing.
        model->retry(-1);
        model->setInput(QStringLiteral("İkinci"));
        model->sendText();
        QCOMPARE(model->content().pending().first().id(), -2);
        QVERIFY(settled(*model));
        // Three POSTs: the failed send, its retry, and "İkinci". The stray retry(-1) in between
        // sent nothing.
        QCOMPARE(count(isTextSend), 3);
    }

    void voiceUploadAndItsFile()
    {
        boot();
        signIn();
        auto model = opened();
        // Known content, so the upload's file part can be compared byte for byte below.
        const QString path = recordingFile(QStringLiteral("sovra-voice-1.m4a"), "AAC in MP4");
        // Scripts voice uploads to fail with 503. The retry below succeeds, so the failure is used
        // up by the first attempt.
        QCOMPARE(probe(QStringLiteral("chat/fail"), {{"action", "voice"}, {"status", 503}}), 204);

        model->queue(voice(-1, path, 4321));
        QTRY_COMPARE(wireName(model->content().pending().first().sendState()), wireName(ChatSendState::failed));
        // A failed upload keeps the file for the next attempt.
        QVERIFY(QFile::exists(path));

        // Forgets the failed attempt, so exactly one upload, the retry's, is inspected below.
        server.clearRequests();
        model->retry(-1);
        QVERIFY(settled(*model));
        // A successful upload deletes the local recording.
        QVERIFY(!QFile::exists(path));
        const ChatMessage stored = model->content().loaded()->last();
        QVERIFY(stored.isVoice());
        QCOMPARE(stored.durationMs(), std::optional<qint64>(4321));

        // The form as the service received it: the recording as "voice.m4a", and its length.
        QList<ReceivedRequest> posts;
        for (const ReceivedRequest &r : server.requests())
            if (r.method == "POST" && r.path.endsWith(QStringLiteral("/chat/") + kRashad + QStringLiteral("/voice")))
                posts << r;
        QCOMPARE(posts.size(), 1);
        const QList<standin::MultipartPart> parts = standin::parseMultipart(posts.first());
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].name, QByteArray("audio"));
        QCOMPARE(parts[0].filename, QByteArray("voice.m4a"));
        QCOMPARE(parts[0].contentType, QByteArray("audio/mp4"));
        QCOMPARE(parts[0].data, QByteArray("AAC in MP4"));
        QCOMPARE(parts[1].name, QByteArray("duration_ms"));
        QCOMPARE(parts[1].data, QByteArray("4321"));
    }

    void fileThatStaysLeavesTheMessageSent()
    {
        boot();
        signIn();
        auto model = opened();
        const QString held = recordingFile(QStringLiteral("sovra-voice-2.m4a"));
        removable = false; // a player holds the file

        model->queue(voice(-1, held, 1500));
        QVERIFY(settled(*model));
        // The message counts as sent even though its file could not be removed.
        QCOMPARE(wireName(model->content().loaded()->last().sendState()), wireName(ChatSendState::sent));
        QVERIFY(QFile::exists(held));
        // voiceLeftovers lists the file that stayed, under kNurlan's account.
        QCOMPARE(voiceLeftovers(kNurlan), QStringList{held});
        // Nothing is left to send again.
        const int uploads = storedBetween(kNurlan, kRashad);
        model->retry(-1);
        QTest::qWait(100);
        QCOMPARE(storedBetween(kNurlan, kRashad), uploads);

        // The file goes when the thread closes...
        removable = true;
        model.reset();
        QVERIFY(!QFile::exists(held));
        QVERIFY(voiceLeftovers().isEmpty());

        // ...or when its mailbox leaves.
        model = opened();
        const QString second = recordingFile(QStringLiteral("sovra-voice-3.m4a"));
        removable = false;
        model->queue(voice(-1, second, 900));
        QVERIFY(settled(*model));
        QVERIFY(QFile::exists(second));
        removable = true;
        // Forgetting another account leaves kNurlan's file, and only forgetting kNurlan removes
        // it.
        forgetAccountData(c(), kAysel);
        QVERIFY(QFile::exists(second));
        forgetAccountData(c(), kNurlan);
        QVERIFY(!QFile::exists(second));
        QVERIFY(voiceLeftovers().isEmpty());
    }

    // --- polling -----------------------------------------------------------------------------

    void onlyANewCountScrollsAndReloadsTheList()
    {
        boot();
        signIn();
        // Uses open rather than opened, so the scroll spy is in place before the first load
        // answers.
        auto model = open();
        QSignalSpy scrolls(model.get(), &ChatThreadModel::scrollToEndRequested);
        QTRY_COMPARE(model->view(), kList);
        // The first load: a list where there was none, shown at its end.
        QCOMPARE(scrolls.size(), 1);
        QCOMPARE(scrolls.at(0).at(0).toBool(), true);
        QTRY_COMPARE(count(isPeerList), 1);

        KeyedListModelBase *rows = model->messages();
        // Spies on every kind of row change, so the repeat loads below can prove that nothing was
        // touched.
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);

        // The same messages again: no scroll, no reload of the chat list, no row touched.
        await(model->loadNow(false));
        QCOMPARE(scrolls.size(), 1);
        // Gives a list reload that should not happen time to reach the server.
        QTest::qWait(50);
        QCOMPARE(count(isPeerList), 1);
        QCOMPARE(changed.size() + inserted.size() + removed.size() + reset.size(), 0);
        // The same count, asked to scroll: only the scroll.
        await(model->loadNow(true));
        QCOMPARE(scrolls.size(), 2);
        QCOMPARE(scrolls.at(1).at(0).toBool(), true);
        QCOMPARE(count(isPeerList), 1);

        // Rashad reads a message of mine: the same count, one row changed, nothing else.
        for (standin::ChatMessage &m : server.state().chat)
            if (m.from == kNurlan && m.to == kRashad)
                m.read = !m.read;
        await(model->loadNow(false));
        QVERIFY(changed.size() >= 1);
        QCOMPARE(inserted.size() + removed.size() + reset.size(), 0);
        QCOMPARE(scrolls.size(), 2);
        QTest::qWait(50);
        QCOMPARE(count(isPeerList), 1);

        // A colleague writes: the count differs, so both.
        const int before = rows->count();
        // Stores a message from kRashad directly on the server, so the thread's count grows only
        // through the load that follows.
        QCOMPARE(probe(QStringLiteral("chat/send"), {{"from", kRashad}, {"to", kNurlan}, {"text", "Salam!"}}), 201);
        await(model->loadNow(false));
        QCOMPARE(rows->count(), before + 1);
        // Into view only where the list's end was in view.
        QCOMPARE(scrolls.size(), 3);
        QCOMPARE(scrolls.at(2).at(0).toBool(), false);
        // The new count also makes the chat list reload, now twice in all.
        QTRY_COMPARE(count(isPeerList), 2);
        QCOMPARE(inserted.size(), 1);
    }

    // A message sent just before Back: the chat list still shows it as the last message.
    void aMessageSentJustBeforeBackReachesTheChatList()
    {
        boot();
        signIn();
        auto model = opened();
        // Holds back every POST by 300 ms, so the send is still in flight when the model is
        // destroyed.
        server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "POST")
                reply.delayMs = 300;
        });
        // Something keeps the list, as the chat list's page does.
        auto listening = c().listen(chatPeersProvider, [] {});
        // The list's own first load is done before the send: only a later load counts.
        QTRY_VERIFY(!c().read(chatPeersProvider).isLoading);
        // Only loads after this point count, so the reload must come from the send.
        const int listsBefore = count(isPeerList);
        model->setInput(QStringLiteral("Just before Back"));
        model->sendText();
        // Destroys the model straight after sendText. The send must still complete and make the
        // chat list reload with the message.
        model.reset();
        QTRY_VERIFY(count(isPeerList) > listsBefore);
        QTRY_VERIFY(!c().read(chatPeersProvider).isLoading);
        std::optional<QString> last;
        for (const ChatPeer &p : c().read(chatPeersProvider).value->peers)
            if (p.email() == kRashad)
                last = p.lastMessage();
        QCOMPARE(last, std::optional<QString>(QStringLiteral("Just before Back")));
    }

    void pollDuringDeliveryKeepsOneRowPerId()
    {
        boot();
        signIn();
        auto model = opened();
        // The send's answer waits: a poll fetches the stored message meanwhile.
        server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isTextSend(r))
                reply.delayMs = 400;
        });
        model->setInput(QStringLiteral("Yoldayam"));
        model->sendText();
        // The send has reached the server and its message is stored, but its answer is still held
        // back.
        QTRY_COMPARE(count(isTextSend), 1);
        // This load returns the stored message while the send that made it is still pending.
        await(model->loadNow(false));
        const qint64 storedId = model->content().loaded()->last().id();
        QCOMPARE(model->content().loaded()->last().body(), QStringLiteral("Yoldayam"));
        QVERIFY(settled(*model));

        const QStringList keys = keysOf(model->messages());
        // The stored id appears once, and the pending "-1" row is gone, so one message never shows
        // as two rows.
        QCOMPARE(keys.count(QString::number(storedId)), 1);
        QVERIFY(!keys.contains(QStringLiteral("-1")));
        int withId = 0;
        for (const ChatMessage &m : *model->content().loaded())
            withId += m.id() == storedId ? 1 : 0;
        QCOMPARE(withId, 1);
        QCOMPARE(keys.size(), model->content().loaded()->size());
    }

    void answersOutOfOrder()
    {
        boot();
        signIn();
        auto model = opened();
        const int shown = model->messages()->count();

        // An older load answers last: it is dropped.
        int loads = 0;
        // Only the first thread load after this is delayed, by 500 ms. The counter sees every
        // load.
        server.setReplyHook([&loads](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "GET" && isThreadLoad(r) && ++loads == 1)
                reply.delayMs = 500;
        });
        bool slowDone = false;
        // An immediately invoked coroutine starts the slow load without waiting for it and sets
        // the flag when it ends.
        [](ChatThreadModel *m, bool *done) -> QCoro::Task<void> {
            co_await m->loadNow(false);
            *done = true;
        }(model.get(), &slowDone);
        // Stored while the slow load is still in flight, so only the fast load that follows sees
        // it.
        QCOMPARE(probe(QStringLiteral("chat/send"), {{"from", kRashad}, {"to", kNurlan}, {"text", "Təzə"}}), 201);
        await(model->loadNow(false));
        QCOMPARE(model->messages()->count(), shown + 1);
        QTRY_VERIFY(slowDone);
        // The slow answer arrived after the newer one and did not take the row away.
        QCOMPARE(model->messages()->count(), shown + 1);

        // A load that began before a send stored its message keeps it when its answer lacks it.
        loads = 0;
        slowDone = false;
        [](ChatThreadModel *m, bool *done) -> QCoro::Task<void> {
            co_await m->loadNow(false);
            *done = true;
        }(model.get(), &slowDone);
        QTRY_COMPARE(loads, 1); // the answer is made now, without what follows
        model->setInput(QStringLiteral("Gəlirəm"));
        model->sendText();
        QVERIFY(settled(*model));
        // The send completed while the delayed load was still unanswered.
        QVERIFY(!slowDone);
        const qint64 sent = model->content().loaded()->last().id();
        QTRY_VERIFY(slowDone);
        // The older answer lacks the message that was just sent, yet the message stays shown.
        QVERIFY(keysOf(model->messages()).contains(QString::number(sent)));
        QCOMPARE(model->messages()->count(), shown + 2);
        // The next load has the last word.
        await(model->loadNow(false));
        QCOMPARE(model->messages()->count(), shown + 2);
    }

    void loadFailures()
    {
        boot();
        signIn();
        // An answer of the wrong shape is an unexpected answer, shown as such.
        server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isThreadLoad(r))
                reply.body = R"({"data":{"not":"a list"}})";
        });
        auto model = open();
        QTRY_COMPARE(model->view(), ChatThreadModel::Error);
        const ApiError error = model->error().value<ApiError>();
        QCOMPARE(error.kind(), ApiErrorKind::unknown);
        QCOMPARE(error.message(), QStringLiteral("Unexpected response received."));

        // Its retry loads and scrolls to the end.
        server.setReplyHook({});
        QSignalSpy scrolls(model.get(), &ChatThreadModel::scrollToEndRequested);
        // Retries with true, which asks for a scroll to the end once the list is there.
        model->load(true);
        QTRY_COMPARE(model->view(), kList);
        QVERIFY(!model->error().isValid());
        QCOMPARE(scrolls.size(), 1);

        // With messages on screen a failed load changes nothing.
        const int shown = model->messages()->count();
        // Scripts the next thread load to fail with 500 while rows are on screen.
        QCOMPARE(probe(QStringLiteral("chat/fail"), {{"action", "load"}, {"status", 500}}), 204);
        await(model->loadNow(false));
        QCOMPARE(model->view(), kList);
        QVERIFY(!model->error().isValid());
        QCOMPARE(model->messages()->count(), shown);
    }

    // --- identity ----------------------------------------------------------------------------

    void lateAnswerAfterASwitchIsDropped()
    {
        // Set before boot, because boot reads pollMs into the container.
        pollMs = 100;
        boot();
        // kAysel signs in first, so switchTo below has a second mailbox to go to.
        signIn(kAysel);
        signIn(kNurlan);
        // Delays every thread load by 400 ms, so answers are still on their way when the identity
        // changes.
        server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isThreadLoad(r))
                reply.delayMs = 400;
        });
        auto model = open();
        QSignalSpy closed(model.get(), &ChatThreadModel::closed);
        // The poll does not wait for the load before it.
        QTRY_VERIFY(count([](const ReceivedRequest &r) { return isThreadLoad(r); }) >= 2);
        await(auth()->switchTo(kAysel));
        // The switch closes the open thread, exactly once.
        QCOMPARE(closed.size(), 1);
        // Snapshot of the thread requests so far. Nothing may be added after the close.
        const int asked = count([](const ReceivedRequest &r) { return r.path.contains(u"/chat/"); });
        // Long enough for the delayed answers of 400 ms to come back and be dropped.
        QTest::qWait(700);
        // The answers for nurlan@ came and went: nothing shown, nothing cached, no more polls,
        // and nothing more is asked or sent.
        QCOMPARE(model->view(), ChatThreadModel::Loading);
        QCOMPARE(model->messages()->count(), 0);
        QVERIFY(c().read(chatThreadCacheProvider)->isEmpty());
        // After the close, neither a load nor a send may leave.
        model->load(true);
        model->setInput(QStringLiteral("Salam"));
        model->sendText();
        QTest::qWait(100);
        QCOMPARE(count([](const ReceivedRequest &r) { return r.path.contains(u"/chat/"); }), asked);
        QCOMPARE(closed.size(), 1);
    }

    void cacheBelongsToItsIdentity_data()
    {
        // Rows differ only in whether a logged-out state comes between company A and company B.
        QTest::addColumn<bool>("expiryBetween");
        QTest::newRow("company A, expiry, company B under the same key") << true;
        QTest::newRow("company A, then company B under the same key") << false;
    }
    void cacheBelongsToItsIdentity()
    {
        QFETCH(bool, expiryBetween);
        boot();
        // Company A's session, with no mailbox.
        QVERIFY(await(app->company()->loginWithCorvana(kNurlan, kCorvanaPassword)));
        const AuthState a = c().read(authControllerProvider);
        {
            auto model = opened();
            QVERIFY(model->messages()->count() > 0);
            // Opened again under the same identity: the last list shows at once.
            auto again = open();
            // A second model for the same identity shows the cached list at once, with no load.
            QCOMPARE(again->view(), kList);
            QCOMPARE(again->messages()->count(), model->messages()->count());
            QCOMPARE(again->me(), QString()); // until its own load answers
        }
        // Delays loads, so the new model's Loading view can be seen before any answer arrives.
        server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isThreadLoad(r))
                reply.delayMs = 300;
        });
        if (expiryBetween) {
            // The expiry step: company gone, logged out, and session key 0.
            AuthState ended = a;
            ended.company.reset();
            ended.stage = AuthStage::loggedOut;
            ended.sessionKey = 0;
            auth()->put(ended);
        }
        // Company B, with its own token and email.
        CompanySession::Fields b;
        b.token = QStringLiteral("company-b-token");
        b.jwt = QStringLiteral("jwt-b");
        b.email = QStringLiteral("samir@xezer-dizayn.az");
        AuthState other = a;
        other.company = CompanySession(std::move(b));
        // B keeps A's session key, so only the company identity tells the two apart.
        other.sessionKey = a.sessionKey;
        auth()->put(other);

        auto model = open();
        // Even with the same session key, A's cached list is not shown for B.
        QCOMPARE(model->view(), ChatThreadModel::Loading);
        QCOMPARE(model->messages()->count(), 0);
        QCOMPARE(model->token(), QVariant(QStringLiteral("company-b-token")));
    }

    // --- recording ---------------------------------------------------------------------------

    void recordingOperations()
    {
        boot();
        signIn();
        auto model = opened();
        const int stored = storedBetween(kNurlan, kRashad);
        const auto recorder = c().notifier(recorderProvider);

        // No input device says so; the lifted finger then finds nothing and says how.
        capture->permitted = false;
        // A drag set before the failed start must be reset by that start.
        model->setDrag(QPointF(-30, -4));
        await(model->startRecordingNow());
        QCOMPARE(model->drag(), QPointF());
        QCOMPARE(snackText(), QStringLiteral("No audio input device was found."));
        await(model->finishRecordingNow());
        // A finish with nothing recorded shows the hold-to-record hint.
        QCOMPARE(snackText(), QStringLiteral("Hold the mic to record, release to send."));
        capture->permitted = true;

        // 0.6 s is too short: nothing is sent, the file goes, the hint shows.
        c().read(snackHostProvider)->hide();
        await(model->startRecordingNow());
        QVERIFY(model->recording().recording);
        const QString shortFile = capture->path;
        // 600 ms on the test clock between start and finish.
        clock += std::chrono::milliseconds(600);
        await(model->finishRecordingNow());
        QVERIFY(!model->recording().recording);
        QVERIFY(!QFile::exists(shortFile));
        QCOMPARE(snackText(), QStringLiteral("Hold the mic to record, release to send."));

        // Locked and then sent after 2.345 s: a voice message of that length.
        haptics->calls.clear();
        await(model->startRecordingNow());
        // Dragging up and then locking resets the drag.
        model->setDrag(QPointF(0, -60));
        model->lockRecording();
        QVERIFY(model->recording().locked);
        QCOMPARE(model->drag(), QPointF());
        const QString kept = capture->path;
        // 2'345'678 µs becomes 2345 ms: the part below a millisecond is dropped.
        clock += std::chrono::microseconds(2'345'678);
        await(model->finishRecordingNow());
        QCOMPARE(model->content().pending().size(), 1);
        const ChatMessage outgoing = model->content().pending().first();
        QVERIFY(outgoing.isVoice());
        QCOMPARE(outgoing.durationMs(), std::optional<qint64>(2345));
        QCOMPARE(outgoing.localPath(), std::optional<QString>(kept));
        QVERIFY(settled(*model));
        QVERIFY(!QFile::exists(kept));
        QCOMPARE(storedBetween(kNurlan, kRashad), stored + 1);
        // A locked recording that is sent gives medium, medium, selection in that order.
        QCOMPARE(haptics->calls, QStringList({"medium", "medium", "selection"}));

        // Cancelled: light impulse, file gone, nothing sent.
        haptics->calls.clear();
        await(model->startRecordingNow());
        const QString dropped = capture->path;
        // Dragging aside before the cancel. The cancel must reset the drag and delete the file.
        model->setDrag(QPointF(-90, 0));
        await(model->cancelRecordingNow());
        QVERIFY(!QFile::exists(dropped));
        QCOMPARE(model->drag(), QPointF());
        // Medium when the recording starts, light when it is cancelled.
        QCOMPARE(haptics->calls, QStringList({"medium", "light"}));

        // A capture that cannot start: idle, nothing said, no file left.
        c().read(snackHostProvider)->hide();
        capture->failStart = true;
        // Cleared, so a start that never set path can be told apart from one that did.
        capture->path.clear();
        await(model->startRecordingNow());
        capture->failStart = false;
        QVERIFY(!model->recording().recording);
        QVERIFY(!c().read(snackHostProvider)->isOpen());
        // Where recordings for kNurlan go. A failed start must leave no file there.
        const QString voiceFolder = privateAccountFolder(dir.filePath(QStringLiteral("accounts")), kNurlan, {QStringLiteral("voice")});
        QCOMPARE(QDir(voiceFolder).entryList({QStringLiteral("sovra-voice-*")}, QDir::Files), QStringList());

        // Leaving during a recording drops it and its file.
        await(model->startRecordingNow());
        const QString left = capture->path;
        QVERIFY(QFile::exists(left));
        // Destroying the model while it records must stop the recorder and delete the file without
        // sending it.
        model.reset();
        QTRY_VERIFY(!recorder->state().recording);
        QTRY_VERIFY(!QFile::exists(left));
        // Still only the one voice message sent earlier in this test.
        QCOMPARE(storedBetween(kNurlan, kRashad), stored + 1);
    }

    // A recording belongs to the thread that started it: another thread neither sends it
    // nor records over it, and leaving its page (another tab) drops it. It is written to
    // the account's private folder, where a failed one stays until the account goes.
    void aRecordingBelongsToItsThread()
    {
        boot();
        signIn();
        const auto recorder = c().notifier(recorderProvider);
        // Two open threads share one recorder. Ownership decides which of them may act on a
        // recording.
        auto rashad = opened(kRashad);
        auto aysel = opened(kAysel);
        const int toRashad = storedBetween(kNurlan, kRashad);
        const int toAysel = storedBetween(kNurlan, kAysel);

        await(rashad->startRecordingNow());
        rashad->lockRecording();
        QVERIFY(recorder->state().locked);
        const QString file = capture->path;
        const QString accountFolder = accountAttachmentFolder(dir.filePath(QStringLiteral("accounts")), kNurlan);
        // The recording lies inside kNurlan's attachment folder.
        QVERIFY2(file.startsWith(accountFolder + u'/'), qPrintable(file));
        // Every group and other permission bit. None of them may be set on the folder holding the
        // file.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(QFileInfo(file).absolutePath()).permissions() & others, QFile::Permissions());
        clock += std::chrono::seconds(2);

        // Finish, start, lock and cancel from the other thread all leave kRashad's thread's
        // recording running and owned by it.
        await(aysel->finishRecordingNow());
        await(aysel->startRecordingNow());
        aysel->lockRecording();
        await(aysel->cancelRecordingNow());
        QVERIFY(recorder->state().recording && recorder->ownedBy(rashad->recordingOwner()));
        QVERIFY(QFile::exists(file));
        QVERIFY(aysel->content().pending().isEmpty());

        // Leaving the page drops the recording and its file, and sends nothing.
        rashad->leave();
        QTRY_VERIFY(!recorder->state().recording);
        QTRY_VERIFY(!QFile::exists(file));
        QVERIFY(settled(*aysel) && settled(*rashad));
        QCOMPARE(storedBetween(kNurlan, kRashad), toRashad);
        QCOMPARE(storedBetween(kNurlan, kAysel), toAysel);

        // A recording whose send failed stays for a retry until the account goes.
        QCOMPARE(probe(QStringLiteral("chat/fail"), {{"action", "voice"}, {"status", 503}}), 204);
        await(aysel->startRecordingNow());
        const QString failed = capture->path;
        clock += std::chrono::seconds(2);
        await(aysel->finishRecordingNow());
        QTRY_VERIFY(!aysel->content().pending().isEmpty()
                    && aysel->content().pending().first().sendState() == ChatSendState::failed);
        QVERIFY(QFile::exists(failed));
        // Forgetting the account removes the failed recording that was kept for a retry.
        forgetAccountData(c(), kNurlan);
        QVERIFY(!QFile::exists(failed));
    }

    void recordingFinishedAfterThePageClosed()
    {
        boot();
        signIn();
        auto model = opened();
        await(model->startRecordingNow());
        const QString file = capture->path;
        clock += std::chrono::seconds(3);
        // stop waits 200 ms, so the model is destroyed while the finish is still awaiting it.
        capture->stopDelayMs = 200;
        bool done = false;
        [](ChatThreadModel *m, bool *d) -> QCoro::Task<void> {
            co_await m->finishRecordingNow();
            *d = true;
        }(model.get(), &done);
        // Destroyed before the finish completes. The recording must be neither sent nor kept.
        model.reset();
        QTRY_VERIFY(done);
        // Nobody sends it, and it is not left behind.
        QVERIFY(!QFile::exists(file));
        QCOMPARE(count([](const ReceivedRequest &r) { return r.path.endsWith(u"/voice"); }), 0);
    }

    // --- rows and day keys -------------------------------------------------------------------

    void rows_data()
    {
        // Each message: side (m: mine, p: peer, -: being sent), then its day ("1", "2", or
        // "_" for none). Expected per message: pill ("D" or "."), tail ("T" or ".").
        QTest::addColumn<QString>("messages");
        QTest::addColumn<QString>("pills");
        QTest::addColumn<QString>("tails");
        // Worked example for "sides take turns": the runs are m, p p, m, and the last message of
        // each run gets the tail, which gives T.TT. Only the first message of the day shows the
        // pill.
        QTest::newRow("one run") << "m1 m1 m1" << "D.." << "..T";
        QTest::newRow("sides take turns") << "m1 p1 p1 m1" << "D..." << "T.TT";
        QTest::newRow("a new day ends a run") << "p1 p1 p2 p2" << "D.D." << ".T.T";
        QTest::newRow("without a time") << "p1 p_ p1 p2" << "D..D" << "TTTT";
        QTest::newRow("none has a time") << "p_ p_" << ".." << ".T";
        // The first m1 has a tail because the day changes after it. The two sending messages join
        // one run of their own, with the pill on the first and the tail on the last.
        QTest::newRow("sending joins my run") << "m1 -2 -2" << "DD." << "T.T";
    }
    void rows()
    {
        QFETCH(QString, messages);
        QFETCH(QString, pills);
        QFETCH(QString, tails);
        // me differs from kNurlan only in letter case, so rows marked m count as mine only if the
        // comparison ignores case.
        const QString me = QStringLiteral("Nurlan@Nurlan-Tikinti.az");
        QList<ChatMessage> list;
        qint64 id = 100;
        for (const QString &code : messages.split(u' ')) {
            ChatMessage::Fields f;
            // A "-" message gets a negative id, which marks it as being sent.
            f.id = code[0] == u'-' ? -id : id;
            ++id;
            f.from = code[0] == u'm' ? kNurlan : kRashad;
            if (code[1] != u'_')
                f.createdAt = QDateTime(QDate(2024, 3, 4 + code[1].digitValue()), QTime(10, int(id % 60)));
            list << ChatMessage(std::move(f));
        }
        const QList<ChatRow> rows = chatRows(list, me);
        QString gotPills, gotTails;
        for (const ChatRow &r : rows) {
            gotPills += r.showDay() ? u'D' : u'.';
            gotTails += r.tail() ? u'T' : u'.';
            // A row is mine when its id is negative or its sender is kNurlan.
            QCOMPARE(r.mine(), r.message().id() < 0 || r.message().from() == kNurlan);
        }
        QCOMPARE(gotPills, pills);
        QCOMPARE(gotTails, tails);
    }

    void dayKeys_data()
    {
        QTest::addColumn<QDateTime>("time"); // invalid: an invalid time, and none
        QTest::addColumn<QString>("key");
        // The key is year-month-day with no zero padding.
        QTest::newRow("5 March 2024") << QDateTime(QDate(2024, 3, 5), QTime(9, 30)) << "2024-3-5";
        QTest::newRow("none") << QDateTime() << "";
        // 22:30 UTC is already the next day in Baku (the tests' zone).
        QTest::newRow("an instant in UTC") << QDateTime(QDate(2024, 12, 31), QTime(22, 30), Qt::UTC) << "2025-1-1";
        // A UTC time late in the evening falls on the next day in the tests' zone, so parsing must
        // keep the instant rather than the UTC date.
        QTest::newRow("a record's date")
            << *ChatMessage::parse(QJsonObject{{"created_at", "2024-10-09T21:15:00Z"}}).createdAt() << "2024-10-10";
    }
    void dayKeys()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, key);
        // An invalid time and an empty optional both give the empty key.
        QCOMPARE(dayKey(time), key);
        if (!time.isValid())
            QCOMPARE(dayKey(std::optional<QDateTime>()), key);
    }

    // --- the stand-in's probes ---------------------------------------------------------------

    void probesRefuseWhatTheyCannotDo_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        // A refused probe answers 422 and stores nothing.
        QTest::newRow("send: unknown sender") << "chat/send" << QJsonObject{{"from", "x@y.az"}, {"to", kNurlan}, {"text", "a"}} << 422;
        QTest::newRow("send: no mailbox") << "chat/send"
                                          << QJsonObject{{"from", "gunel@nurlan-tikinti.az"}, {"to", kNurlan}, {"text", "a"}} << 422;
        QTest::newRow("send: another company") << "chat/send"
                                               << QJsonObject{{"from", "samir@xezer-dizayn.az"}, {"to", kNurlan}, {"text", "a"}} << 422;
        QTest::newRow("send: to oneself") << "chat/send" << QJsonObject{{"from", kNurlan}, {"to", kNurlan}, {"text", "a"}} << 422;
        QTest::newRow("send: blank") << "chat/send" << QJsonObject{{"from", kRashad}, {"to", kNurlan}, {"text", "  "}} << 422;
        QTest::newRow("send") << "chat/send" << QJsonObject{{"from", kRashad}, {"to", kNurlan}, {"text", "Salam"}} << 201;
        QTest::newRow("fail: unknown action") << "chat/fail" << QJsonObject{{"action", "list"}, {"status", 500}} << 422;
        QTest::newRow("fail: bad status") << "chat/fail" << QJsonObject{{"action", "send"}, {"status", 200}} << 422;
        QTest::newRow("fail: no status") << "chat/fail" << QJsonObject{{"action", "send"}} << 422;
        QTest::newRow("fail: bad count") << "chat/fail" << QJsonObject{{"action", "send"}, {"status", 500}, {"times", 0}} << 422;
        // A status of 0 is accepted with 204, yet leaves no failure queued.
        QTest::newRow("fail: clear") << "chat/fail" << QJsonObject{{"action", "file"}, {"status", 0}} << 204;
    }
    void probesRefuseWhatTheyCannotDo()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        // Server messages before the probe. Only an accepted send (201) may add one.
        const int before = int(server.state().chat.size());
        QCOMPARE(probe(path, body), status);
        QCOMPARE(int(server.state().chat.size()), before + (status == 201 ? 1 : 0));
        QVERIFY(server.state().chatFailures.isEmpty());
    }

    void scriptedFailuresCountDown()
    {
        boot();
        signIn();
        // Two scripted failures. The third call must reach the real answer.
        QCOMPARE(probe(QStringLiteral("chat/fail"), {{"action", "load"}, {"status", 502}, {"times", 2}}), 204);
        // Calls the API directly, so each call is one request with no retry by the thread model.
        auto api = c().read(apiProvider);
        QCOMPARE(sovra::testing::failureOf(api->chat(kRashad)).status(), std::optional<int>(502));
        QCOMPARE(sovra::testing::failureOf(api->chat(kRashad)).status(), std::optional<int>(502));
        // After two 502 answers the count is used up and the conversation loads.
        QVERIFY(!await(api->chat(kRashad)).messages.isEmpty());
    }
};

// Runs every private slot of TestChatThread as a test, with the _data slots supplying rows.
QTEST_MAIN(TestChatThread)
#include "tst_chat_thread.moc"
