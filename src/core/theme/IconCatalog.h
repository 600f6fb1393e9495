// The icons of the interface: names of the bundled Material icon fonts mapped to their
// code points. A name may end in "_outlined" or "_rounded" to take that variant's
// font ("mail_outline_rounded", "dark_mode_outlined"); a bare name is the filled one.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace sovra {

class IconCatalog : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Icons)
    QML_SINGLETON
public:
    explicit IconCatalog(QObject *parent = nullptr);
    static IconCatalog *create(QQmlEngine *, QJSEngine *);

    /// The code point of an icon name (variant suffix allowed), or 0 when unknown.
    static char32_t codePoint(const QString &name);
    /// The icon as a one-character text, or "" when unknown.
    Q_INVOKABLE static QString glyph(const QString &name);
    /// The font family that draws the name's variant.
    Q_INVOKABLE static QString family(const QString &name);
    Q_INVOKABLE static bool has(const QString &name) { return codePoint(name) != 0; }

private:
    static const QHash<QString, char32_t> &table();
};

} // namespace sovra
