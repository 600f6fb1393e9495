// What a view's `then` receives from an action's QmlTask, for C++ tests.
#pragma once

#include "core/state/ActionResult.h"

#include <QJSEngine>
#include <QObject>
#include <QTest>
#include <QVariant>

#include <QCoroQmlTask>

#include <stdexcept>

namespace sovra::testing {

class QmlTaskSink : public QObject {
    Q_OBJECT
public:
    QVariant last;
    bool got = false;
    Q_INVOKABLE void take(const QVariant &v)
    {
        last = v;
        got = true;
    }
};

/// Waits (at most 10 s) for the task as a view would, and gives what it resolved to, which
/// must be an ActionResult.
inline ActionResult qmlTaskResult(QCoro::QmlTask task)
{
    QJSEngine engine;
    QmlTaskSink sink;
    QJSEngine::setObjectOwnership(&sink, QJSEngine::CppOwnership);
    engine.globalObject().setProperty(QStringLiteral("sink"), engine.newQObject(&sink));
    task.then(engine.evaluate(QStringLiteral("(function (r) { sink.take(r) })")));
    if (!QTest::qWaitFor([&] { return sink.got; }, 10000))
        throw std::runtime_error("the action did not resolve");
    if (!sink.last.canConvert<ActionResult>())
        throw std::runtime_error("the action did not resolve to an ActionResult");
    return sink.last.value<ActionResult>();
}

} // namespace sovra::testing
