/*
 * Registers a named provider whose value joins the build-time mail base and the API path.
 */
#include "ServiceAddresses.h"

#include "BuildConfig.h"

namespace sovra {

const state::Provider<QString> mailApiBaseProvider(QStringLiteral("mailApiBaseProvider"), [](state::Ref) {
    return QString::fromUtf8(build::kMailBase) + QStringLiteral("/api/v1");
});

} // namespace sovra
