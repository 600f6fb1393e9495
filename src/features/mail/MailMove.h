// Where a mail list sends rows: a swipe towards the end edge archives, one towards the start
// edge (or the Delete key) trashes, and the bulk bar also marks spam. QML names them
// `MailMove.Archive`, `MailMove.Trash` and `MailMove.Spam`.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sovra::MailMove {
Q_NAMESPACE
QML_ELEMENT

enum Target { Archive, Trash, Spam };
Q_ENUM_NS(Target)

/// The folder key the service moves rows to: "archive", "trash" or "spam".
inline QString folderKey(Target target)
{
    switch (target) {
    case Archive: return QStringLiteral("archive");
    case Trash: return QStringLiteral("trash");
    case Spam: return QStringLiteral("spam");
    }
    return QStringLiteral("trash");
}

} // namespace sovra::MailMove
