/*
 * Turns state holders into objects QML can bind to. A HolderHandle keeps a snapshot taken from its
 * reader, rereads it whenever the subscription it made on construction reports a change, and then
 * emits changed. refresh hands off to the invalidate callback. StateBridge looks makers up in the
 * process-wide HolderRegistry and caches one handle per name and argument, so repeated watch calls
 * return the same object. errorToQml turns any exception into an ApiError gadget.
 */
#include "StateBridge.h"

#include "core/errors/ApiError.h"

#include <QDebug>
#include <QQmlEngine>

namespace sovra::state {

HolderHandle::HolderHandle(Reader reader, Subscriber subscriber, std::function<void()> invalidate, QObject *parent)
    : QObject(parent), m_reader(std::move(reader)), m_invalidate(std::move(invalidate))
{
    m_snapshot = m_reader();
    // The first snapshot is read before subscribing, so the properties hold values from the start.
    // Each later notification rereads the whole snapshot through update.
    m_subscription = subscriber([this]() { update(); });
}

void HolderHandle::update()
{
    m_snapshot = m_reader();
    emit changed();
}

void HolderHandle::refresh()
{
    if (m_invalidate)
        m_invalidate();
}

HolderRegistry &HolderRegistry::instance()
{
    static HolderRegistry registry;
    return registry;
}

QVariant errorToQml(std::exception_ptr error)
{
    try {
        // A null exception_ptr skips the rethrow and falls through to the generic result.
        // Non-ApiError exceptions also end as an unknown error with an empty message.
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiError &e) {
        return QVariant::fromValue(e);
    } catch (const std::exception &e) {
        return QVariant::fromValue(ApiError(ApiErrorKind::unknown, QString()));
    } catch (...) {
    }
    return QVariant::fromValue(ApiError(ApiErrorKind::unknown, QString()));
}

StateBridge::StateBridge(Container *container, QObject *parent) : QObject(parent), m_container(container) {}

StateBridge *StateBridge::create(QQmlEngine *engine, QJSEngine *)
{
    auto *bridge = new StateBridge(Container::app(), nullptr);
    // The singleton has no parent. C++ ownership keeps the QML engine from deleting it.
    QQmlEngine::setObjectOwnership(bridge, QQmlEngine::CppOwnership);
    Q_UNUSED(engine);
    return bridge;
}

HolderHandle *StateBridge::watch(const QString &name)
{
    return watchFamily(name, QVariant());
}

HolderHandle *StateBridge::watchFamily(const QString &name, const QVariant &arg)
{
    if (!m_container) {
        qWarning() << "[sovra-state] no application container";
        return nullptr;
    }
    // The key is the name, the 0x1f separator and the argument's text form. watch passes an
    // invalid QVariant whose text is empty, so watch("x") and watchFamily("x", "") share key
    // "x\x1f". Arguments 1 and "1" also share one handle.
    const QString key = name + QLatin1Char('\x1f') + arg.toString();
    if (auto *h = m_handles.value(key))
        return h;
    const auto *maker = HolderRegistry::instance().find(name);
    if (!maker) {
        qWarning() << "[sovra-state] no holder named" << name << "is exposed to views";
        return nullptr;
    }
    // The handle is a child of the bridge and cached. C++ ownership stops the QML garbage
    // collector from deleting an object the cache will hand out again.
    HolderHandle *h = (*maker)(*m_container, arg, this);
    QQmlEngine::setObjectOwnership(h, QQmlEngine::CppOwnership);
    m_handles.insert(key, h);
    return h;
}

} // namespace sovra::state
