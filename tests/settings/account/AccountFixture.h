// The account pages' test bed: the stand-in, the client over protected storage and
// preferences in memory, answers that can be held back or replaced, and actions started
// without waiting for them.
#pragma once

#include "AuthFixture.h"
#include "QmlTaskResult.h"

#include "core/storage/PreferencesStore.h"

#include <QJSEngine>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace accounttest {

using namespace sovra;
using authtest::App;
using authtest::kAysel;
using authtest::kNurlan;
using authtest::kPassword;
using authtest::kRashad;
using sovra::testing::QmlTaskSink;
using standin::ReceivedRequest;
using standin::ScriptedReply;

/// An action's QmlTask as a view takes it, without waiting.
struct Started {
    // Hosts the JavaScript function that receives the task's result; as a member it lives as long
    // as the task's continuation can run.
    QJSEngine engine;
    QmlTaskSink sink;
    // Marks the sink as C++-owned so the engine's garbage collector never deletes a member object.
    // It then exposes the sink as the global `sink` and attaches a script function as the task's
    // continuation, the way a view does. The result lands in sink.take() without the test
    // blocking.
    explicit Started(QCoro::QmlTask task)
    {
        QJSEngine::setObjectOwnership(&sink, QJSEngine::CppOwnership);
        engine.globalObject().setProperty(QStringLiteral("sink"), engine.newQObject(&sink));
        task.then(engine.evaluate(QStringLiteral("(function (r) { sink.take(r) })")));
    }
    // Runs the event loop until the continuation has stored a result or `ms` runs out; false means
    // the view's callback has not run.
    bool resolved(int ms = 10000) { return QTest::qWaitFor([&] { return sink.got; }, ms); }
    // Only meaningful after resolved() returned true; before that `last` holds no result.
    ActionResult result() const { return sink.last.value<ActionResult>(); }
};

// Members are destroyed in reverse order, so `app` goes before `server` and the client never
// outlives the server it talks to.
struct Bed {
    standin::StandinServer server;
    // Shared with App, so an App rebuilt in a test (b.app = …) reads the same stored sign-ins.
    std::shared_ptr<MemoryProtectedStore> keychain = std::make_shared<MemoryProtectedStore>();
    // Handed to the container in the constructor and kept here, so a test can read what the app
    // wrote and give it to a restarted App.
    std::shared_ptr<MemoryPreferencesStore> prefs = std::make_shared<MemoryPreferencesStore>();
    std::unique_ptr<App> app;

    /// Requests "<method> …<suffix>" are held until release().
    QByteArray holdMethod;
    // Holding is on only while this suffix is non-empty.
    QString holdSuffix;
    /// Requests "<method> …<suffix>" get this status and body instead.
    QByteArray failMethod;
    QString failSuffix;
    // Zero turns the replacement off; once set, it applies to every matching request, not just the
    // next one.
    int failStatus = 0;
    QByteArray failBody;

    Bed()
    {
        // Port 0 lets the system pick a free port; requests go to server.baseUrl().
        server.listenLoopback(0);
        // Runs for each request. The release path is checked first and returns, so it is never
        // held or failed itself. Its reply lets go of every request held under the tag "held".
        server.setReplyHook([this](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.endsWith(QStringLiteral("/_release"))) {
                // Starts from an empty reply so nothing scripted for other requests leaks into the
                // release answer.
                reply = ScriptedReply{};
                reply.body = "{}";
                reply.release = {QStringLiteral("held")};
                return;
            }
            // Both checks run, so a request matching hold and fail is held and later answered with
            // the scripted status.
            if (!holdSuffix.isEmpty() && r.method == holdMethod && r.path.endsWith(holdSuffix))
                reply.hold = QStringLiteral("held");
            if (failStatus && r.method == failMethod && r.path.endsWith(failSuffix)) {
                reply.status = failStatus;
                reply.body = failBody;
                // Drops the headers of the normal answer so only the scripted status and body
                // remain.
                reply.headers.clear();
            }
        });
        // Built after the hook is set, so the app's own sign-in traffic already passes through it.
        app = std::make_unique<App>(server, keychain, [this](state::Container &c) {
            c.overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(prefs));
        });
        // Only a warning: the test goes on and its own checks show the failure.
        if (!app->restored())
            qWarning("the session was not restored");
    }
    // The hook captures `this`, and the hold and fail fields are destroyed before `app`. Clearing
    // it first keeps a request made during teardown from reading destroyed members.
    ~Bed() { server.setReplyHook({}); }

    void release()
    {
        // A separate network manager, so the release does not pass through the app's client or its
        // queue.
        QNetworkAccessManager nam;
        // The hook matches this path by its "/_release" suffix.
        QNetworkReply *r = nam.get(QNetworkRequest(QUrl(server.baseUrl().toString() + QStringLiteral("/api/v1/_release"))));
        // Spins the event loop for up to 5 s so the server can answer; a timeout is not reported.
        QTest::qWaitFor([r] { return r->isFinished(); }, 5000);
        r->deleteLater();
    }
    void failWith(const QByteArray &method, const QString &suffix, int status, const QByteArray &body)
    {
        failMethod = method;
        failSuffix = suffix;
        failStatus = status;
        failBody = body;
    }
    // Counts every recorded request since the server started (or since clearRequests()); each
    // match adds the bool as 0 or 1.
    int count(const QByteArray &method, const QString &suffix) const
    {
        int n = 0;
        for (const ReceivedRequest &r : server.requests())
            n += r.method == method && r.path.endsWith(suffix);
        return n;
    }
    // Keeps overwriting, so it returns the most recent match; empty when no request matched.
    std::optional<ReceivedRequest> last(const QByteArray &method, const QString &suffix) const
    {
        std::optional<ReceivedRequest> found;
        for (const ReceivedRequest &r : server.requests())
            if (r.method == method && r.path.endsWith(suffix))
                found = r;
        return found;
    }
};

} // namespace accounttest
