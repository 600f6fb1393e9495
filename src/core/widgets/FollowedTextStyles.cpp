/*
 * `follow` connects the notify signal of each property declared by the source's own class to
 * `_sourceChanged`, which marks the values stale and emits `changed`. The next `follow` call then
 * rereads them through `read`.
 */
#include "FollowedTextStyles.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace sovra {

void FollowedTextStyles::follow(QObject *source)
{
    if (source != m_source) {
        if (m_source)
            m_source->disconnect(this);
        m_source = source;
        m_stale = true;
        if (source) {
            // Every value of the source tells its change; any of them makes the items look again.
            const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("_sourceChanged()"));
            const QMetaObject *mo = source->metaObject();
            // Starting at `propertyOffset` skips properties declared by base classes; their
            // changes are not followed.
            for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
                const QMetaProperty property = mo->property(i);
                if (property.hasNotifySignal())
                    connect(source, property.notifySignal(), this, slot);
            }
        }
    }
    // Reading only when stale means that many items following one object cause one read per
    // change.
    if (m_stale && m_source) {
        m_stale = false;
        read(m_source);
    }
}

void FollowedTextStyles::_sourceChanged()
{
    m_stale = true;
    emit changed();
}

} // namespace sovra
