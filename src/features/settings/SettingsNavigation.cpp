#include "SettingsNavigation.h"

#include <QQmlEngine>

namespace sovra {

SettingsNavigation::SettingsNavigation(QObject *parent) : QObject(parent) {}

void SettingsNavigation::setStack(QQuickItem *stack)
{
    if (stack == m_stack)
        return;
    m_stack = stack;
    emit stackChanged();
}

QVariantList SettingsNavigation::pages() const { return m_pages.kinds(); }

bool SettingsNavigation::isOpen(Page kind) const { return m_pages.isOpen(kind); }

QQuickItem *SettingsNavigation::open(Page kind, const QVariantMap &props)
{
    QQmlEngine *engine = m_stack ? qmlEngine(m_stack) : nullptr;
    if (!engine)
        return nullptr;
    // The pages' components are QML's; the views that open them only know this type.
    QObject *components = m_pages.components(engine, this);
    if (!components)
        return nullptr;
    QVariant pushed;
    QMetaObject::invokeMethod(components, "push", Q_RETURN_ARG(QVariant, pushed),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(m_stack.data())), Q_ARG(QVariant, int(kind)),
                              Q_ARG(QVariant, props));
    auto *page = qobject_cast<QQuickItem *>(pushed.value<QObject *>());
    if (!page)
        return nullptr;
    // A page that leaves the stack ends with it (PageStack): its end is its leaving.
    connect(page, &QObject::destroyed, this, &SettingsNavigation::ended);
    m_pages.add(kind, page);
    emit pagesChanged();
    return page;
}

void SettingsNavigation::ended(QObject *page)
{
    const QList<OpenPages::Open> gone = m_pages.take(page);
    if (gone.isEmpty())
        return;
    emit pagesChanged();
    for (const OpenPages::Open &open : gone)
        emit pageClosed(Page(open.kind));
}

} // namespace sovra
