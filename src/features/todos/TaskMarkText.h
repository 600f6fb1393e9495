// A task's mark count (notes, checklist, files) as cards and table rows show it: a
// TaskMarkText made the first time a row shows that mark, in the row's own context.
#pragma once

#include "core/widgets/ViewParts.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

namespace sovra {

inline QQuickItem *makeTaskMarkText(QQuickItem *row)
{
    QQmlEngine *engine = qmlEngine(row);
    if (!engine)
        return nullptr;
    return makeViewPart(sharedViewPart(engine, QUrl(QStringLiteral("qrc:/Sovra/Todos/TaskMarkText.qml"))), row, row,
                        {}, qmlContext(row));
}

} // namespace sovra
