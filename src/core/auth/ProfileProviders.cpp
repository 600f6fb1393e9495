#include "ProfileProviders.h"

#include "core/auth/SessionProviders.h"
#include "core/api/SovraApi.h"
#include "core/auth/AuthController.h"

#include <QLoggingCategory>

#include <QCoroSignal>

#include <exception>

namespace sovra {

namespace {
// The profile's log: debug lines, off unless the logging rules switch them on
// ("sovra.profile.debug=true").
Q_LOGGING_CATEGORY(lcProfile, "sovra.profile", QtInfoMsg)

/// Fires when the build that created it is disposed.
class BuildEnd : public QObject {
    Q_OBJECT
signals:
    void ended();
};

/// Thrown inside a build that was disposed while it waited; its outcome is dropped.
struct Superseded {};

/// The settled outcome of another asynchronous holder, watched: the calling build is
/// redone whenever that holder yields a new outcome. While the holder is still loading,
/// this waits until the calling build is disposed (which the holder's next outcome
/// causes) and then throws `Superseded`.
template<class T>
QCoro::Task<T> settledOutcome(state::Ref ref, const state::FutureProvider<T> &provider)
{
    const state::AsyncValue<T> outcome = ref.watch(provider);
    if (!outcome.isLoading) {
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        if (outcome.value)
            co_return *outcome.value;
    }
    auto end = std::make_shared<BuildEnd>();
    ref.onDispose([end] { emit end->ended(); });
    co_await qCoro(end.get(), &BuildEnd::ended);
    throw Superseded{};
}

/// The bytes of one of the profile's pictures: none without its address in the profile
/// (the address itself is never fetched: it only tells that the picture exists), and none
/// when the download fails.
QCoro::Task<std::optional<QByteArray>> profilePicture(state::Ref ref, bool logo)
{
    ref.watch(sessionKeyProvider);
    const std::shared_ptr<SovraApi> api = ref.read(apiProvider);
    const AccountInfo profile = co_await settledOutcome(ref, meProvider);
    if (!(logo ? profile.logoUrl() : profile.avatarUrl()))
        co_return std::nullopt;
    const char *what = logo ? "logo" : "own photo";
    // A build that was disposed meanwhile (another identity, a new profile) is no longer
    // asked for: it sends nothing, and what its download brings is not kept.
    if (!ref.mounted())
        co_return std::nullopt;
    try {
        std::optional<QByteArray> bytes = logo ? co_await api->logoBytes() : co_await api->avatarBytes();
        if (!ref.mounted())
            co_return std::nullopt;
        co_return bytes;
    } catch (const std::exception &e) {
        qCDebug(lcProfile).noquote() << "[sovra-profile]" << what << "not fetched:" << e.what();
    } catch (...) {
        qCDebug(lcProfile).noquote() << "[sovra-profile]" << what << "not fetched";
    }
    co_return std::nullopt;
}

} // namespace

const state::FutureProvider<AccountInfo> meProvider(
    QStringLiteral("meProvider"), [](state::Ref ref) -> QCoro::Task<AccountInfo> {
        ref.watch(sessionKeyProvider);
        const std::shared_ptr<SovraApi> api = ref.watch(apiProvider);
        co_return co_await api->me();
    });

const state::FutureProvider<std::optional<QByteArray>> myAvatarProvider(
    QStringLiteral("myAvatarProvider"),
    [](state::Ref ref) -> QCoro::Task<std::optional<QByteArray>> { return profilePicture(ref, false); });

const state::FutureProvider<std::optional<QByteArray>> myLogoProvider(
    QStringLiteral("myLogoProvider"),
    [](state::Ref ref) -> QCoro::Task<std::optional<QByteArray>> { return profilePicture(ref, true); });

const state::FutureProvider<QJsonObject> statsProvider(
    QStringLiteral("statsProvider"), [](state::Ref ref) -> QCoro::Task<QJsonObject> {
        ref.watch(sessionKeyProvider);
        const std::shared_ptr<SovraApi> api = ref.watch(apiProvider);
        co_return co_await api->stats();
    });

const state::FutureProvider<std::optional<Signature>> primarySignatureProvider(
    QStringLiteral("primarySignatureProvider"), [](state::Ref ref) -> QCoro::Task<std::optional<Signature>> {
        ref.watch(sessionKeyProvider);
        const std::shared_ptr<SovraApi> api = ref.watch(apiProvider);
        const QList<Signature> stored = co_await api->signatures();
        if (stored.isEmpty())
            co_return std::nullopt;
        co_return stored.first();
    });

} // namespace sovra

#include "ProfileProviders.moc"
