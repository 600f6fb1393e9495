import QtQuick
import Sovra
import Sovra.Chat

// The time of a message and, for the user's own, its delivery mark (see MessageMetaItem):
// the one item of it that every bubble makes. Also used inside the voice bubble.
MessageMetaItem {
    objectName: "messageMeta"
    font: ChatStyles.metaFont
    texts: I18n.l
}
