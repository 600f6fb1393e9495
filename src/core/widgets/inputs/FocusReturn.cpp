#include "core/widgets/inputs/FocusReturn.h"

#include <QQuickWindow>

namespace sovra {

FocusReturnAttached *FocusReturn::qmlAttachedProperties(QObject *object) { return new FocusReturnAttached(object); }

FocusReturnAttached::FocusReturnAttached(QObject *owner) : QObject(owner), m_owner(owner) {}

void FocusReturnAttached::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_pages.clear();
    m_popupOpener = {};
    disconnect(m_windowConnection);
    m_window = nullptr;
    if (enabled) {
        if (m_owner->inherits("QQuickPopup")) {
            // Connected by name: the popup's class is not public.
            m_connections << connect(m_owner, SIGNAL(aboutToShow()), this, SLOT(popupShowing()));
            m_connections << connect(m_owner, SIGNAL(closed()), this, SLOT(popupClosed()));
        } else if (m_owner->inherits("QQuickStackView")) {
            m_connections << connect(m_owner, SIGNAL(currentItemChanged()), this, SLOT(pageChanged()));
            m_connections << connect(m_owner, SIGNAL(windowChanged(QQuickWindow*)), this, SLOT(windowChanged()));
            windowChanged();
            pageChanged();
        }
    }
    emit enabledChanged();
}

QQuickItem *FocusReturnAttached::ownerItem() const
{
    if (auto *item = qobject_cast<QQuickItem *>(m_owner))
        return item;
    return qobject_cast<QQuickItem *>(m_owner->property("parent").value<QObject *>());
}

FocusReturnAttached::Opener FocusReturnAttached::focusedNow(QQuickWindow *window)
{
    if (!window)
        return {};
    QQuickItem *item = window->activeFocusItem();
    if (!item || item == window->contentItem())
        return {};
    const QVariant ring = item->property("visualFocus");
    return {item, ring.isValid() && ring.toBool()};
}

bool FocusReturnAttached::giveBack(const Opener &opener)
{
    QQuickItem *item = opener.item;
    if (!item || !item->window() || !item->isVisible() || !item->isEnabled())
        return false;
    const Qt::FocusReason reason = opener.ring ? Qt::TabFocusReason : Qt::OtherFocusReason;
    item->forceActiveFocus(reason);
    // A control that got the focus back through its page's scope already has it, under
    // another reason: its ring follows the reason.
    if (opener.ring && item->hasActiveFocus() && item->metaObject()->indexOfProperty("focusReason") >= 0)
        item->setProperty("focusReason", int(reason));
    return item->hasActiveFocus();
}

void FocusReturnAttached::popupShowing()
{
    QQuickItem *anchor = ownerItem();
    m_popupOpener = focusedNow(anchor ? anchor->window() : nullptr);
}

void FocusReturnAttached::popupClosed()
{
    const Opener opener = std::exchange(m_popupOpener, {});
    QQuickItem *anchor = ownerItem();
    QQuickWindow *window = anchor ? anchor->window() : nullptr;
    if (!window)
        return;
    // Only when the focus has not gone somewhere on purpose meanwhile (another popup, a field).
    QQuickItem *now = window->activeFocusItem();
    if (now && now != window->contentItem() && now->isVisible())
        return;
    giveBack(opener);
}

void FocusReturnAttached::windowChanged()
{
    auto *stack = qobject_cast<QQuickItem *>(m_owner);
    QQuickWindow *window = stack ? stack->window() : nullptr;
    if (window == m_window)
        return;
    disconnect(m_windowConnection);
    m_window = window;
    m_lastFocus = m_previousFocus = {};
    if (window) {
        m_windowConnection = connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusReturnAttached::focusMoved);
        focusMoved();
    }
}

void FocusReturnAttached::settleReturn()
{
    disconnect(m_pendingConnection);
    if (!m_pendingPage || m_owner->property("currentItem").value<QQuickItem *>() != m_pendingPage) {
        m_pendingReturn = {};
        return;
    }
    if (!m_pendingPage->isVisible()) {
        m_pendingConnection = connect(m_pendingPage, &QQuickItem::visibleChanged, this, &FocusReturnAttached::settleReturn,
                                      Qt::SingleShotConnection);
        return;
    }
    if (!giveBack(m_pendingReturn))
        m_pendingPage->forceActiveFocus(Qt::OtherFocusReason);
    m_pendingReturn = {};
    m_pendingPage = nullptr;
}

void FocusReturnAttached::focusMoved()
{
    const Opener now = focusedNow(m_window);
    if (m_pendingReturn.item && now.item == m_pendingReturn.item) {
        // The page's scope gave the focus back first: only its ring is to be set.
        giveBack(std::exchange(m_pendingReturn, {}));
        disconnect(m_pendingConnection);
        m_pendingPage = nullptr;
    }
    if (now.item == m_lastFocus.item)
        return;
    m_previousFocus = m_lastFocus;
    m_lastFocus = now;
}

void FocusReturnAttached::pageChanged()
{
    auto *stack = qobject_cast<QQuickItem *>(m_owner);
    auto *page = stack ? m_owner->property("currentItem").value<QQuickItem *>() : nullptr;
    if (!stack)
        return;
    // Pages gone since the last change: every one above the current page, and any destroyed.
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i).page == page) {
            at = i;
            break;
        }
    }
    QQuickWindow *window = stack->window();
    if (at >= 0) {
        // A pop: the focus goes back to who opened the first page that went.
        Opener back;
        if (at + 1 < m_pages.size())
            back = m_pages.at(at + 1).opener;
        m_pages.resize(at + 1);
        QQuickItem *now = window ? window->activeFocusItem() : nullptr;
        const bool focusHere = !now || now == window->contentItem() || !now->isVisible() || stack->isAncestorOf(now) || now == stack;
        if (!focusHere)
            return;
        // The page below is shown again only once the stack has run its (empty) transition:
        // the focus goes back when it is, or when its scope hands it back by itself.
        m_pendingReturn = back;
        m_pendingPage = page;
        settleReturn();
        return;
    }
    m_pages.removeIf([](const Page &p) { return !p.page; });
    if (!page)
        return;
    // A push (or a replace): the page takes the focus while its stack is shown.
    const bool pageHasFocus = m_lastFocus.item && (m_lastFocus.item == page || page->isAncestorOf(m_lastFocus.item));
    m_pages << Page{page, pageHasFocus ? m_previousFocus : m_lastFocus};
    if (stack->isVisible())
        page->forceActiveFocus(Qt::OtherFocusReason);
}

} // namespace sovra
