// Opening a downloaded file in its default application.
#pragma once

#include "core/state/Container.h"

#include <QString>

#include <QCoroTask>

namespace sovra {

/// True when the system opened the local file in its default application. Callers show
/// their own message when it did not. Goes through `urlOpenerProvider`.
QCoro::Task<bool> openDownloadedFile(state::Container &container, QString path);

} // namespace sovra
