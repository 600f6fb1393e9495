/*
 * Opens settings pages on a QML page stack and keeps track of which kinds are open. `open` builds
 * the QML `SettingsPages` object from `Sovra.More` once and calls its `push` with the stack, the
 * kind and the properties. It then records the returned item with its kind. When a recorded page
 * is destroyed, `ended` removes it from the record and announces the closed kinds. `setStack` must
 * be given a stack created by a QML engine before `open` can do anything.
 */
#include "SettingsNavigation.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>

#include <algorithm>

namespace sovra {

namespace {

/// Makes the QML object of `type` in `module` (its page components) in `engine`'s root context.
QObject *makeComponents(QQmlEngine *engine, const char *module, const char *type, QObject *owner)
{
    // The component is built from inline source, "import <module>" followed by "<type> {}", with
    // an empty URL.
    QQmlComponent maker(engine);
    maker.setData(QByteArray("import ") + module + "\n" + type + " {}\n", QUrl());
    QObject *made = maker.create();
    if (!made) {
        qWarning() << "[sovra] the page components could not be made:" << maker.errorString();
        return nullptr;
    }
    // C++ ownership together with the parent keeps QML's garbage collector from deleting the
    // object, so it lives as long as `owner`.
    QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
    made->setParent(owner);
    return made;
}

} // namespace

SettingsNavigation::SettingsNavigation(QObject *parent) : QObject(parent) {}

void SettingsNavigation::setStack(QQuickItem *stack)
{
    if (stack == m_stack)
        return;
    m_stack = stack;
    emit stackChanged();
}

QVariantList SettingsNavigation::pages() const
{
    QVariantList kinds;
    for (const Open &open : m_pages)
        kinds.append(int(open.kind));
    return kinds;
}

bool SettingsNavigation::isOpen(Page kind) const
{
    // An entry whose page is already destroyed but not yet removed does not count as open.
    return std::any_of(m_pages.cbegin(), m_pages.cend(),
                       [kind](const Open &open) { return open.kind == kind && !open.page.isNull(); });
}

QQuickItem *SettingsNavigation::open(Page kind, const QVariantMap &props)
{
    // Without a stack, or with a stack not created by a QML engine, nothing opens and null is
    // returned.
    QQmlEngine *engine = m_stack ? qmlEngine(m_stack) : nullptr;
    if (!engine)
        return nullptr;
    // The pages' components are QML's; the views that open them only know this type.
    if (!m_components)
        m_components = makeComponents(engine, "Sovra.More", "SettingsPages", this);
    QObject *components = m_components;
    if (!components)
        return nullptr;
    QVariant pushed;
    QMetaObject::invokeMethod(components, "push", Q_RETURN_ARG(QVariant, pushed),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(m_stack.data())), Q_ARG(QVariant, int(kind)),
                              Q_ARG(QVariant, props));
    // If `push` returns anything but an item, nothing is recorded and null is returned.
    auto *page = qobject_cast<QQuickItem *>(pushed.value<QObject *>());
    if (!page)
        return nullptr;
    // A page that leaves the stack ends with it (PageStack): its end is its leaving.
    connect(page, &QObject::destroyed, this, &SettingsNavigation::ended);
    m_pages.append({kind, page});
    emit pagesChanged();
    return page;
}

void SettingsNavigation::ended(QObject *page)
{
    QList<Page> gone;
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        // Entries whose pointer has already gone null are dropped too, so one call can close
        // several kinds; a kind opened twice and gone twice is announced twice.
        if (it->page.isNull() || it->page == page) {
            gone.append(it->kind);
            it = m_pages.erase(it);
        } else {
            ++it;
        }
    }
    if (gone.isEmpty())
        return;
    // `pagesChanged` comes before the per-kind signals, so a `pageClosed` handler that reads
    // `pages()` already sees the shorter list.
    emit pagesChanged();
    for (Page kind : gone)
        emit pageClosed(kind);
}

} // namespace sovra
