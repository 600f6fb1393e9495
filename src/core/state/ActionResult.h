// How an action that a view waits on ended. Actions return a QCoro::QmlTask that
// resolves to an ActionResult, so that a screen can write
//     vm.signIn(email, password).then(function (r) { if (!r.ok) ... })
// and never sees an exception.
#pragma once

#include "core/errors/ApiError.h"

#include <QMetaType>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <memory>
#include <optional>

namespace sovra {

class L;

class ActionResult {
    Q_GADGET
    Q_PROPERTY(bool ok MEMBER ok CONSTANT)
    Q_PROPERTY(bool hasError READ hasError CONSTANT)
    Q_PROPERTY(QVariant error READ qmlError CONSTANT)
    /// What the action gives back when it returns something (its own type), else empty.
    Q_PROPERTY(QVariant value MEMBER value CONSTANT)
public:
    bool ok = false;
    std::optional<ApiError> error;
    QVariant value;

    bool hasError() const { return error.has_value(); }
    static ActionResult success(QVariant value = {}) { return {true, std::nullopt, std::move(value)}; }
    static ActionResult failure(ApiError error) { return {false, std::move(error)}; }

private:
    QVariant qmlError() const { return error ? QVariant::fromValue(*error) : QVariant(); }
};

/// Runs the task to its end and turns its outcome into an ActionResult: an ApiError is
/// kept as it is, any other failure becomes kind unknown with the unexpected-error text.
/// `texts` words that fallback in the interface language.
QCoro::Task<ActionResult> settle(QCoro::Task<void> task, std::shared_ptr<const L> texts);
/// The task as QML awaits it: resolves to an ActionResult.
QCoro::QmlTask toQmlTask(QCoro::Task<ActionResult> task);

} // namespace sovra

Q_DECLARE_METATYPE(sovra::ActionResult)
