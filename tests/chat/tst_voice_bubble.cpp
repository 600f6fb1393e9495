// Qt Quick tests of the voice bubble (qml/tst_voice_bubble.qml) against the stand-in's
// demo conversation; `Voice` hands out its voice messages and slows their downloads.
#include "QuickSession.h"

#include "core/platform/AttachmentFiles.h"
#include "core/platform/UrlOpener.h"

#include "DemoState.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

using namespace sovra;

namespace {

// Records every URL it is asked to open and reports success each time, so a test counts openings
// without starting anything.
struct RecordingOpener : UrlOpener {
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

} // namespace

class VoiceHarness : public QObject {
    Q_OBJECT
public:
    VoiceHarness()
    {
        server.listenLoopback(0);
        // The container takes the recording opener and a downloads folder inside the temporary
        // directory, so downloads land in dir.
        app = std::make_unique<authtest::App>(server, std::make_shared<MemoryProtectedStore>(), [this](state::Container &c) {
            c.overrideWith(urlOpenerProvider, [this](state::Ref) -> std::shared_ptr<UrlOpener> { return opener; });
            c.overrideWithValue(attachmentRootProvider, dir.filePath(QStringLiteral("downloads")));
        });
        // Only requests whose path contains /chat-file/ are delayed; delayMs is read at reply
        // time, so slowDownloads affects the next download.
        server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
            if (r.path.contains(QLatin1String("/chat-file/")))
                reply.delayMs = delayMs;
        });
    }

    /// The n-th stored voice message of the signed-in user (0, 1 ...), as the service
    /// gives it; with `withLength` false, the same without its length.
    Q_INVOKABLE QVariant voice(int n, bool withLength = true) const
    {
        // Walks the server's stored chat in order, skipping messages that are not voice or that
        // the signed-in identity neither sent nor received, and returns the n-th match; n = 1
        // skips the first.
        int seen = 0;
        for (const standin::ChatMessage &m : const_cast<standin::StandinServer &>(server).state().chat) {
            if (m.kind != QLatin1String("voice") || (m.from != authtest::kNurlan && m.to != authtest::kNurlan))
                continue;
            if (seen++ < n)
                continue;
            ChatMessage::Fields f;
            f.id = m.id;
            f.from = m.from;
            f.to = m.to;
            f.kind = m.kind;
            f.createdAt = m.createdAt;
            f.isRead = m.read;
            // Without withLength no duration is set on the message.
            if (withLength)
                f.durationMs = m.durationMs;
            return QVariant::fromValue(ChatMessage(f));
        }
        // An invalid QVariant when fewer than n + 1 voice messages match.
        return {};
    }
    Q_INVOKABLE void slowDownloads(int ms) { delayMs = ms; }
    Q_INVOKABLE int opened() const { return int(opener->opened.size()); }

    standin::StandinServer server;
    QTemporaryDir dir;
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::unique_ptr<authtest::App> app;
    int delayMs = 0;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { m_harness = sovratest::signedInHarness<VoiceHarness>(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        sovratest::exposeHarness(engine, QStringLiteral("Voice"), m_harness.get());
    }
    void cleanupTestCase() { sovratest::endHarness(m_harness); }

private:
    std::unique_ptr<VoiceHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(voice_bubble, Setup)
#include "tst_voice_bubble.moc"
