#include "RemoteImages.h"

#include "core/api/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/state/SettledValue.h"
#include "core/storage/AsyncGuards.h"

#include <chrono>

namespace sovra {

using namespace std::chrono_literals;

bool settingsBlockImages(const QJsonObject &settings)
{
    const QJsonValue iface = settings.value(QLatin1String("iface"));
    return iface.isObject() && iface.toObject().value(QLatin1String("blockImages")) == QJsonValue(true);
}

const state::FutureProvider<bool> blockImagesProvider(
    QStringLiteral("blockImagesProvider"), [](state::Ref ref) -> QCoro::Task<bool> {
        ref.watch(sessionKeyProvider);
        const std::shared_ptr<SovraApi> api = ref.read(apiProvider);
        co_return settingsBlockImages(co_await api->settings());
    });

QCoro::Task<bool> remoteImagesOn(state::Container &container)
{
    try {
        const std::optional<bool> blocked = co_await withTimeout(state::settledValue(container, blockImagesProvider), 2s);
        co_return blocked.has_value() && !*blocked;
    } catch (...) {
        co_return false;
    }
}

} // namespace sovra
