// What the C++ view items that place and style plain Text items share: the Text properties
// they write, looked up once per type; a write that skips an unchanged value; the centre of a
// length as anchors take it; and whether a focus reason shows the keyboard focus.
#pragma once

#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

namespace sovra {

/// The properties of a Text item that frames write, looked up once per type.
struct TextProperties {
    const QMetaObject *type = nullptr;
    QMetaProperty font, color, lineHeight, text, lineCount;

    static const TextProperties &of(const QObject *item)
    {
        static TextProperties p;
        const QMetaObject *mo = item->metaObject();
        if (mo != p.type) {
            p.type = mo;
            p.font = mo->property(mo->indexOfProperty("font"));
            p.color = mo->property(mo->indexOfProperty("color"));
            p.lineHeight = mo->property(mo->indexOfProperty("lineHeight"));
            p.text = mo->property(mo->indexOfProperty("text"));
            p.lineCount = mo->property(mo->indexOfProperty("lineCount"));
        }
        return p;
    }
};

/// Writes `value` unless the property holds it already (a Text lays itself out again on
/// every write of its font or text).
template<class T>
void writeIfChanged(const QMetaProperty &property, QObject *object, const T &value)
{
    if (property.read(object).template value<T>() != value)
        property.write(object, QVariant::fromValue(value));
}

/// The centre of a length as anchors take it: an odd whole length's is rounded up.
inline double centreOf(double length)
{
    return int(length) % 2 ? (length + 1) / 2 : length / 2;
}

/// Focus given by the keyboard shows its ring; focus given by the pointer does not.
inline bool showsFocus(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

} // namespace sovra
