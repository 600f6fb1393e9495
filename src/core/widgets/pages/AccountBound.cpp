#include "core/widgets/pages/AccountBound.h"

#include "core/auth/AuthController.h"
#include "core/auth/SessionProviders.h"

#include <QMetaObject>
#include <QQuickItem>
#include <QVariant>

namespace sovra {

namespace {

/// The nearest page stack that holds `item` (a PageStack offers `leavePage`), or null.
QQuickItem *stackOf(QQuickItem *item)
{
    for (QQuickItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        if (up->metaObject()->indexOfMethod("leavePage(QVariant)") >= 0)
            return up;
    }
    return nullptr;
}

} // namespace

AccountBoundAttached *AccountBound::qmlAttachedProperties(QObject *object) { return new AccountBoundAttached(object); }

AccountBoundAttached::AccountBoundAttached(QObject *owner) : QObject(owner), m_container(state::Container::app())
{
    if (!m_container)
        return;
    take();
    m_subscription = m_container->listen(sessionKeyProvider, [this] { keyChanged(); });
    // A popup belongs to the identity it is shown for, each time it shows.
    if (isPopup())
        connect(owner, SIGNAL(aboutToShow()), this, SLOT(take()));
}

AccountBoundAttached::~AccountBoundAttached()
{
    if (!m_container)
        m_subscription.release();
}

void AccountBoundAttached::setCloses(bool closes)
{
    if (m_closes == closes)
        return;
    m_closes = closes;
    emit closesChanged();
}

bool AccountBoundAttached::current() const { return !m_container || m_key == m_activeKey; }

void AccountBoundAttached::take()
{
    if (!m_container)
        return;
    const SessionIdentity identity = activeIdentity(m_container->read(authControllerProvider));
    const bool changed = identity.address != m_address || identity.sessionKey != m_key || m_activeKey != m_key;
    m_address = identity.address;
    m_key = identity.sessionKey;
    m_activeKey = m_key;
    if (changed)
        emit identityChanged();
}

void AccountBoundAttached::keyChanged()
{
    if (!m_container)
        return;
    const qint64 key = m_container->read(sessionKeyProvider);
    if (key == m_activeKey)
        return;
    // Only a view opened for someone leaves (not one opened while nobody was signed in).
    const bool wasCurrent = m_key != 0 && current();
    m_activeKey = key;
    emit identityChanged();
    if (!wasCurrent || m_leaving)
        return;
    // On the next turn: the change reaches every holder and view first, and a view that goes
    // with a page below it is never closed twice. A view gone by then is not called.
    m_leaving = true;
    QMetaObject::invokeMethod(this, [this] { leave(); }, Qt::QueuedConnection);
}

void AccountBoundAttached::leave()
{
    m_leaving = false;
    if (current())
        return; // shown again for the new identity (a popup) before its turn came
    emit left();
    if (!m_closes)
        return;
    QObject *owner = parent();
    if (isPopup()) {
        if (popupOpen())
            QMetaObject::invokeMethod(owner, "close");
        return;
    }
    auto *item = qobject_cast<QQuickItem *>(owner);
    if (QQuickItem *stack = stackOf(item))
        QMetaObject::invokeMethod(stack, "leavePage", Q_ARG(QVariant, QVariant::fromValue<QObject *>(item)));
}

bool AccountBoundAttached::isPopup() const { return parent() && parent()->inherits("QQuickPopup"); }

bool AccountBoundAttached::popupOpen() const { return parent() && parent()->property("visible").toBool(); }

} // namespace sovra
