/*
 * Keeps a process-wide list of every FirstContent attached object, so start-up code can ask a
 * window which content kinds its visible items show and prompt them to open their first entry.
 * Each attached object adds itself in its constructor and removes itself in its destructor; both
 * queries walk the list in creation order, filtered by the owner item's window and visibility.
 */
#include "FirstContent.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <vector>

namespace sovra {

namespace {

/// Every attached object alive, in the order made. Views live on the interface thread only.
std::vector<FirstContentAttached *> &attachedObjects()
{
    static std::vector<FirstContentAttached *> all;
    return all;
}

} // namespace

FirstContentAttached *FirstContent::qmlAttachedProperties(QObject *object) { return new FirstContentAttached(object); }

FirstContent::Kinds FirstContent::shownIn(const QQuickWindow *window)
{
    Kinds shown;
    if (!window)
        return shown;
    for (const FirstContentAttached *a : attachedObjects())
        if (a->shows() != None && a->visibleIn(window))
            shown |= a->shows();
    return shown;
}

int FirstContent::openFirst(const QQuickWindow *window, Kind kind)
{
    // A handler may make or remove views: the ones to ask are chosen first.
    std::vector<QPointer<FirstContentAttached>> asked;
    for (FirstContentAttached *a : attachedObjects())
        if (a->shows() == kind && a->visibleIn(window))
            asked.emplace_back(a);
    for (const QPointer<FirstContentAttached> &a : asked)
        if (a)
            emit a->openFirst();
    return int(asked.size());
}

FirstContentAttached::FirstContentAttached(QObject *owner) : QObject(owner) { attachedObjects().push_back(this); }

FirstContentAttached::~FirstContentAttached()
{
    auto &all = attachedObjects();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void FirstContentAttached::setShows(FirstContent::Kind kind)
{
    if (kind == m_shows)
        return;
    m_shows = kind;
    emit showsChanged();
}

bool FirstContentAttached::visibleIn(const QQuickWindow *window) const
{
    const auto *item = qobject_cast<const QQuickItem *>(parent());
    return item && window && item->window() == window && item->isVisible();
}

} // namespace sovra
