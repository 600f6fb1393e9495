// Qt Quick tests of the message screen, the body view and the map watermark (qml/tst_*.qml),
// against the stand-in's demo mailbox; `Reader` picks messages and shapes the service's
// answers.
#include "QuickSession.h"

#include "core/cache/MailStore.h"
#include "core/platform/DownloadMark.h"
#include "core/platform/UrlOpener.h"
#include "features/mail/AttachmentOpener.h"
#include "features/mail/MessageRef.h"
#include "features/mail/RemoteImages.h"

#include "DemoState.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

using namespace sovra;
using standin::MailMessage;

namespace {

// Records each URL handed to it instead of opening it and reports success, so a test can count
// opens through opened() and the body view carries on as if the link had opened.
struct RecordingOpener : UrlOpener {
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

} // namespace

class ReaderHarness : public QObject {
    Q_OBJECT
public:
    ReaderHarness()
    {
        server.listenLoopback(0);
        // The cache file lives in the temporary directory, so every run starts from an empty store
        // that the harness can also reach directly.
        store = std::make_shared<MailStore>(dir.filePath(QStringLiteral("cache.db")));
        auto keychain = std::make_shared<MemoryProtectedStore>();
        // The overrides give the app the harness's own mail store and recording opener, and put
        // downloaded attachments under the temporary directory.
        app = std::make_unique<authtest::App>(server, keychain, [this](state::Container &c) {
            c.overrideWith(mailStoreProvider, [this](state::Ref) -> QCoro::Task<std::shared_ptr<MailStore>> {
                // Hands out a copy of the shared pointer, so the app and the harness share one
                // MailStore.
                std::shared_ptr<MailStore> shared = store;
                co_return shared;
            });
            c.overrideWith(urlOpenerProvider, [this](state::Ref) -> std::shared_ptr<UrlOpener> { return opener; });
            c.overrideWithValue(attachmentRootProvider, dir.filePath(QStringLiteral("downloads")));
        });
        // Runs for every request, so the flags below take effect on the next reply without
        // restarting the app.
        server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
            if (r.method == "GET" && r.path.endsWith(QLatin1String("/settings")) && blockImages)
                reply.body = R"({"data":{"payload":{"iface":{"blockImages":true}}}})";
            // A uid of -1 turns failure off; the path must end with the uid, so failBody(42) fails
            // "/messages/42" but not its attachments, and, since no method is checked, the
            // read-mark PATCH fails too.
            if (failingUid > 0 && r.path.endsWith(QStringLiteral("/messages/%1").arg(failingUid))) {
                reply.status = 503;
                reply.body = R"({"message":"Down for maintenance."})";
            }
            if (r.path.contains(QLatin1String("/attachments/")))
                reply.delayMs = attachmentDelayMs;
            // Pictures that the body may load come from the stand-in, never from elsewhere.
            if (r.path.contains(QLatin1String("/messages/")))
                reply.body.replace("https://tikinti-xeber-demo.az", server.baseUrl().toString().toUtf8());
        });
    }

    /// The uid of an inbox message of a kind: "plain", "remoteImages", "attachments",
    /// "replyAll", "thread".
    Q_INVOKABLE double uidOf(const QString &kind) const
    {
        // The loop only reads the mailbox; the cast lets this const method reach state().
        const standin::Mailbox &box = *const_cast<standin::StandinServer &>(server).state().mailbox(authtest::kNurlan);
        for (const MailMessage &m : box.messages) {
            if (m.folderId != QLatin1String("inbox"))
                continue;
            // Attachments with a content id are inline pictures, so only those without one count
            // as visible.
            const int visible = int(std::count_if(m.attachments.begin(), m.attachments.end(),
                                                  [](auto &a) { return a.contentId.isEmpty(); }));
            // The count includes the message itself, so 1 means it stands alone and 3 means at
            // least two others share its thread.
            const int inThread = int(std::count_if(box.messages.begin(), box.messages.end(),
                                                   [&](const MailMessage &o) { return o.threadId == m.threadId; }));
            // The first inbox message in mailbox order that fits wins, even when it fits other
            // kinds too.
            if ((kind == u"plain" && m.bodyHtml.isEmpty() && visible == 0 && m.to.size() + m.cc.size() == 1 && inThread == 1)
                || (kind == u"remoteImages" && m.hasRemoteImages) || (kind == u"attachments" && visible >= 2)
                || (kind == u"replyAll" && m.to.size() + m.cc.size() > 1) || (kind == u"thread" && inThread >= 3))
                return m.uid;
        }
        // No inbox message fits that kind.
        return -1;
    }
    /// The reference of that message, opened from no list.
    Q_INVOKABLE sovra::MessageRef refOf(const QString &kind) const
    {
        return MessageRef{qint64(uidOf(kind)), QStringLiteral("inbox"), {}};
    }
    Q_INVOKABLE void setBlockImages(bool on)
    {
        blockImages = on;
        // The hook reads blockImages when it answers, so invalidating the provider makes the app
        // ask for the settings again and see the new value.
        app->c.invalidate(blockImagesProvider);
    }
    Q_INVOKABLE void failBody(double uid) { failingUid = int(uid); }
    Q_INVOKABLE void delayAttachments(int ms) { attachmentDelayMs = ms; }
    // Requests are cleared last, so counts after a reset start from zero.
    Q_INVOKABLE void reset()
    {
        setBlockImages(false);
        failingUid = -1;
        attachmentDelayMs = 0;
        opener->opened.clear();
        server.clearRequests();
    }
    /// Requests whose path contains `part`.
    Q_INVOKABLE int count(const QString &part) const
    {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.path.contains(part) ? 1 : 0;
        return n;
    }
    /// A query value of the last request whose path ends with `end`.
    Q_INVOKABLE QString lastQuery(const QString &end, const QString &key) const
    {
        // Body requests only: the read mark goes to the same path (a PATCH) and may come later.
        QString value;
        // Later matches overwrite earlier ones, so the last GET wins; the result is empty when
        // none matched.
        for (const auto &r : server.requests())
            if (r.method == "GET" && r.path.endsWith(end))
                value = r.queryValue(key);
        return value;
    }
    Q_INVOKABLE int opened() const { return int(opener->opened.size()); }
    Q_INVOKABLE QString ownAddress() const { return authtest::kNurlan; }

    // Members are destroyed in reverse order, so the app goes before the store, opener, directory
    // and server it uses.
    standin::StandinServer server;
    QTemporaryDir dir;
    std::shared_ptr<MailStore> store;
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::unique_ptr<authtest::App> app;
    bool blockImages = false;
    int failingUid = -1;
    int attachmentDelayMs = 0;
};

// Creates the signed-in harness once the application exists, exposes it to QML as Reader, and ends
// it after the last test.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { m_harness = sovratest::signedInHarness<ReaderHarness>(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        sovratest::exposeHarness(engine, QStringLiteral("Reader"), m_harness.get());
    }
    void cleanupTestCase() { sovratest::endHarness(m_harness); }

private:
    std::unique_ptr<ReaderHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(reader, Setup)
#include "tst_reader_qml.moc"
