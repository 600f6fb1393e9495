#include "ChatProviders.h"

#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"
#include "core/state/SettledValue.h"

#include <QCoroTimer>

#include <chrono>

namespace sovra {

namespace {

/// The client of these lists, watching what decides it: the session's while a mailbox is
/// active (its requests carry that mailbox's token), else one with the company session's
/// mail-service token; none without either.
std::shared_ptr<SovraApi> clientFor(const state::Ref &ref)
{
    ref.watch(sessionKeyProvider);
    const AuthState auth = ref.watch(authControllerProvider);
    std::shared_ptr<SovraApi> api = ref.watch(apiProvider);
    if (auth.hasActiveMailbox())
        return api;
    if (auth.company)
        return apiWithToken(ref.container(), auth.company->token());
    return nullptr;
}

} // namespace

const state::FutureProvider<ChatPeerList> chatPeersProvider(
    QStringLiteral("chatPeersProvider"), [](state::Ref ref) -> QCoro::Task<ChatPeerList> {
        const std::shared_ptr<SovraApi> api = clientFor(ref);
        if (!api)
            co_return ChatPeerList{};
        co_return co_await api->chatPeers();
    });

const state::FutureProvider<qint64> chatUnreadProvider(
    QStringLiteral("chatUnreadProvider"), [](state::Ref ref) -> QCoro::Task<qint64> {
        const state::AsyncValue<ChatPeerList> peers = ref.watch(chatPeersProvider);
        if (!peers.isLoading) {
            if (peers.hasError()) {
                // Failed from the event loop: a build that fails before it first waits ends
                // inside its own building, where the container reads the holder back.
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
                std::rethrow_exception(peers.error);
            }
            co_return peers.value ? peers.value->unreadTotal : 0;
        }
        // The list's next value builds this holder again; this build's answer is dropped.
        co_await state::detail::NextChange<ChatPeerList>{ref.container(), chatPeersProvider, {}};
        co_return 0;
    });

const state::Provider<ChatClock> chatClockProvider(QStringLiteral("chatClockProvider"), [](state::Ref) {
    return ChatClock([] { return QDateTime::currentDateTime(); });
});

ChatDay::ChatDay(state::Ref ref) : Notifier(std::move(ref))
{
    m_midnight.setSingleShot(true);
    connect(&m_midnight, &QTimer::timeout, this, &ChatDay::check);
    check();
}

QDateTime ChatDay::now() const
{
    const ChatClock clock = ref().read(chatClockProvider);
    return clock ? clock() : QDateTime::currentDateTime();
}

void ChatDay::check()
{
    const QDate today = now().date();
    if (today != state())
        setState(today);
    arm();
}

void ChatDay::arm()
{
    // Just after midnight; capped so that a clock change or a suspended machine is caught
    // up with within the hour.
    const QDateTime at = now();
    const QDateTime midnight(at.date().addDays(1), QTime(0, 0));
    m_midnight.start(int(qBound(qint64(1000), at.msecsTo(midnight) + 500, qint64(60 * 60 * 1000))));
}

const state::NotifierProvider<ChatDay> chatDayProvider(QStringLiteral("chatDayProvider"),
                                                       [](state::Ref ref) { return std::make_shared<ChatDay>(ref); });

} // namespace sovra
