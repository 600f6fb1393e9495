// The parts few mail rows show (the marks, the file chips, the schedule chip, the day
// heading, what a swipe uncovers) are QML files of this module that a row's C++ base makes
// only while the row shows them, from one component per file that every row shares: an
// idle Loader, and a component of its own, in every row cost more than most rows show.
#pragma once

#include <QString>
#include <QVariantMap>

class QObject;
class QQmlComponent;
class QQmlEngine;
class QQuickItem;

namespace sovra {

/// The component of this module's QML file `file` ("MailRowMarks.qml") for `engine`,
/// compiled once per engine; null without an engine.
QQmlComponent *mailPart(QQmlEngine *engine, const QString &file);

/// Makes `component`'s item as a child of `parent`, right after `after` when that is a
/// child of `parent` too, with its `property` set to `owner` (which also owns it) and the
/// `more` initial properties; null when the component cannot be made.
QQuickItem *makeMailPart(QQmlComponent *component, QObject *owner, const char *property, QQuickItem *parent,
                         QQuickItem *after, const QVariantMap &more = {});

} // namespace sovra
