// Parts a C++ view item shows only now and then (a mail row's marks, a chat bubble's day
// pill) are QML files that the item makes only while it shows them, from one component per
// file that every item shares: an idle Loader, and a component of its own, in every item
// cost more than most items show.
#pragma once

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

class QObject;
class QQmlComponent;
class QQmlContext;
class QQmlEngine;
class QQuickItem;

namespace sovra {

/// The component of the QML file at `url` for `engine`, compiled once per engine (a test's
/// engine replaces the cache); null without an engine.
QQmlComponent *sharedViewPart(QQmlEngine *engine, const QUrl &url);

/// Makes `component`'s item with the `initial` properties, owned by `owner` and shown in
/// `parent`, right after `after` when that is a child of `parent` too; in `context`, else the
/// engine's root context. Null when the component cannot be made.
QQuickItem *makeViewPart(QQmlComponent *component, QObject *owner, QQuickItem *parent,
                         const QVariantMap &initial = {}, QQmlContext *context = nullptr,
                         QQuickItem *after = nullptr);

/// Takes a part that makeViewPart made out of the view at once and deletes it on the next
/// turn of the event loop (a tooltip dropped from inside its own hover handler); `part` is
/// null afterwards.
void dropViewPart(QPointer<QQuickItem> &part);

} // namespace sovra
