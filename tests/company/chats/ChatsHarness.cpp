#include "ChatsHarness.h"

#include "CompanyChatDemo.h"
#include "core/storage/PreferencesStore.h"

namespace chatstest {

using namespace sovra;

namespace {
bool isThread(const standin::ReceivedRequest &r)
{
    return r.method == "GET" && r.path.endsWith(QLatin1String("/company/chats/thread"));
}
bool isPairs(const standin::ReceivedRequest &r)
{
    return r.method == "GET" && r.path.endsWith(QLatin1String("/company/chats"));
}
} // namespace

ChatPair longThreadPair()
{
    return ChatPair(ChatPair::Fields{.aEmail = standin::kLongThreadA,
                                     .bEmail = standin::kLongThreadB,
                                     .aName = QStringLiteral("Aysel Quliyeva"),
                                     .bName = QStringLiteral("Leyla Məmmədova"),
                                     .messages = standin::kLongThreadSize});
}

ChatsHarness::ChatsHarness()
{
    m_server.listenLoopback(0);
    m_app = std::make_unique<authtest::App>(m_server, m_keychain, [](state::Container &c) {
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
    });
    m_server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        Script *script = isThread(r) ? &m_thread : isPairs(r) ? &m_pairs : nullptr;
        // times 0 turns the script off and a negative count never runs down. For example, times 2
        // scripts two requests, then later ones pass through untouched.
        if (!script || script->times == 0)
            return;
        if (script->times > 0)
            --script->times;
        reply.delayMs = script->delayMs;
        // Status 0 keeps the service's own answer, but the delay above still applies.
        if (script->status == 0)
            return;
        reply.status = script->status;
        reply.body = script->body;
        // The service's headers are dropped along with its body, so they never go out with the
        // scripted body.
        reply.headers.clear();
    });
    state::Container::setApp(&m_app->c);
    if (!m_app->restored())
        qWarning("the session was not restored");
}

ChatsHarness::~ChatsHarness()
{
    m_server.setReplyHook({});
    // The app container is cleared only if it still points here, so one set later by someone else
    // stays.
    if (state::Container::app() == &m_app->c)
        state::Container::setApp(nullptr);
}

bool ChatsHarness::start(bool company)
{
    m_thread = {};
    m_pairs = {};
    if (!m_app->startOver({}, company))
        return false;
    m_app->c.flush();
    m_server.clearRequests();
    // Fails when the session differs from what was asked, e.g. company requested but no company
    // session exists.
    return m_app->s().company.has_value() == company;
}

QVariant ChatsHarness::longPair() const
{
    return QVariant::fromValue(longThreadPair());
}

void ChatsHarness::answerThread(int status, const QString &body, int delayMs, int times)
{
    m_thread = Script{status, body.toUtf8(), delayMs, times};
}

void ChatsHarness::answerPairs(int status, const QString &body, int delayMs, int times)
{
    m_pairs = Script{status, body.toUtf8(), delayMs, times};
}

QStringList ChatsHarness::threadBefores() const
{
    QStringList out;
    for (const standin::ReceivedRequest &r : m_server.requests())
        if (isThread(r))
            out << (r.hasQuery(QStringLiteral("before")) ? r.queryValue(QStringLiteral("before")) : QString());
    return out;
}

} // namespace chatstest
