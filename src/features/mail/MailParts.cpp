/*
 * Resolves this module's QML part files to shared components and makes their items with the owner
 * passed in.
 */
#include "MailParts.h"

#include "core/widgets/painted/ViewParts.h"

#include <QQuickItem>
#include <QUrl>

namespace sovra {

QQmlComponent *mailPart(QQmlEngine *engine, const QString &file)
{
    return sharedViewPart(engine, QUrl(QStringLiteral("qrc:/Sovra/Mail/") + file));
}

QQuickItem *makeMailPart(QQmlComponent *component, QObject *owner, const char *property, QQuickItem *parent,
                         QQuickItem *after, const QVariantMap &more)
{
    // The owner is inserted last, so a `more` entry under the same name as `property` is replaced
    // by it.
    QVariantMap initial = more;
    initial.insert(QString::fromLatin1(property), QVariant::fromValue(owner));
    return makeViewPart(component, owner, parent, initial, nullptr, after);
}

} // namespace sovra
