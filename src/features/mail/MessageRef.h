// One message as it travels from a list row to the reader: its number within its folder,
// the folder's id, and the key of the list it was opened from ("" when it was opened from
// no list, as from a notification). The value goes unchanged from the row through the
// shell to the reader; nothing re-derives it on the way.
#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sovra {

struct MessageRef {
    Q_GADGET
    QML_VALUE_TYPE(messageRef)
    Q_PROPERTY(qint64 uid MEMBER uid)
    Q_PROPERTY(QString folderId MEMBER folderId)
    Q_PROPERTY(QString listKey MEMBER listKey)
    Q_PROPERTY(bool valid READ valid)

public:
    qint64 uid = 0;
    QString folderId;
    /// The list the message was opened from, "" for none.
    QString listKey;

    bool valid() const { return uid > 0 && !folderId.isEmpty(); }
    /// The same message without the list it came from: what keys the message's state.
    MessageRef message() const { return MessageRef{uid, folderId, {}}; }

    bool operator==(const MessageRef &) const = default;
};

inline size_t qHash(const MessageRef &ref, size_t seed = 0)
{
    return qHashMulti(seed, ref.uid, ref.folderId, ref.listKey);
}

} // namespace sovra

Q_DECLARE_METATYPE(sovra::MessageRef)
