import QtQuick
import Sovra
import Sovra.People
import Sovra.Tasks

// One progress note: the writer's avatar and name, how long ago, the text, and a bin for
// a note the user may delete.
Item {
    id: tile
    property string authorName: ""
    property string avatarName: "?"
    property string avatarEmail: ""
    // A date-time, or undefined for a note without one: no QML type holds either.
    property var createdAt
    property string body: ""
    property bool canDelete: false
    signal deleteRequested(Item control)

    readonly property textStyle nameStyle: AppTypography.adjust(AppTypography.rowTitle, { size: 14.5, weight: 600 })
    readonly property textStyle bodyStyle: AppTypography.adjust(AppTypography.body, { size: 14.5, lineHeight: 1.45 })

    implicitHeight: card.height + 8

    Rectangle {
        id: card
        x: 16
        width: tile.width - 32
        height: Math.max(avatar.height, content.implicitHeight) + 24
        radius: 8
        color: AppColors.surface
        border.width: 0.5
        border.color: AppColors.border

        PersonAvatar {
            id: avatar
            x: 12
            y: 12
            size: 32
            width: 32
            height: 32
            name: tile.avatarName
            email: tile.avatarEmail
        }
        Column {
            id: content
            x: avatar.x + avatar.width + 12
            y: 12
            width: trailing.x - x
            spacing: 4
            Item {
                width: parent.width
                height: author.height
                StyledText {
                    id: author
                    objectName: "updateAuthor"
                    width: Math.min(implicitWidth, parent.width - ago.implicitWidth - 8)
                    textStyle: tile.nameStyle
                    text: tile.authorName
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                StyledText {
                    id: ago
                    objectName: "updateAgo"
                    x: author.width + (author.width > 0 ? 8 : 0)
                    y: author.baselineOffset - baselineOffset
                    textStyle: AppTypography.meta
                    text: TaskTextsModel.ago(tile.createdAt, I18n.l, TaskTextsModel.zone)
                }
            }
            StyledText {
                objectName: "updateBody"
                width: parent.width
                textStyle: tile.bodyStyle
                text: tile.body
                wrapMode: Text.Wrap
            }
        }
        Item {
            id: trailing
            x: card.width - width - 4
            y: 4
            width: tile.canDelete ? 40 : 8
            height: 40
            SovraIconButton {
                id: bin
                objectName: "deleteUpdate"
                visible: tile.canDelete
                anchors.fill: parent
                iconName: "delete_outline"
                iconSize: 18
                iconColor: AppColors.textMuted
                tooltip: I18n.l.taskUiDelete
                onClicked: tile.deleteRequested(bin)
            }
        }
    }
}
