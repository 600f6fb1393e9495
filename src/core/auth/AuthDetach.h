// Runs one of the auth controller's tasks without waiting for it; its failure is only
// logged. Shared by AuthController.cpp and AuthAccounts.cpp.
#pragma once

#include "core/errors/Log.h"

#include <QDebug>

#include <QCoroTask>

#include <exception>
#include <utility>

namespace sovra::authdetail {

/// Runs a task without waiting for it; its failure is only logged.
inline void detach(QCoro::Task<void> task, const char *what)
{
    [](QCoro::Task<void> t, const char *w) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qCDebug(lcAuth).noquote() << "[sovra-auth]" << w << "failed:" << e.what();
        } catch (...) {
            qCDebug(lcAuth).noquote() << "[sovra-auth]" << w << "failed";
        }
    }(std::move(task), what);
}

} // namespace sovra::authdetail
