import QtQuick
import Sovra
import Sovra.People

// A plain mail row with the interface of the mail list's row, for the search tests and
// pictures while that row is not in the build: avatar, who, date, subject, snippet, and
// one chip per file attachment.
Item {
    id: row
    required property var message
    property string dateText: ""
    property bool outgoing: false
    property bool selected: false
    property bool selecting: false
    property var scheduled: null
    property var openingKeys: []
    signal tapped()
    signal longPressed()
    signal attachmentTapped(var attachment)

    readonly property var _to: message && message.to ? message.to : []
    readonly property var _from: message ? message.from : undefined
    readonly property string who: outgoing
        ? (_to.length === 0 ? I18n.l.mailNoRecipient
           : _to[0].display + (_to.length > 1 ? " +" + (_to.length - 1) : ""))
        : (_from ? _from.display : I18n.l.mailUnknownSender)
    readonly property string address: outgoing ? (_to.length > 0 ? _to[0].email : "")
                                               : (_from ? _from.email : "")
    readonly property var files: {
        var out = []
        var all = message && message.attachments ? message.attachments : []
        for (var i = 0; i < all.length; ++i)
            if (all[i].kind !== "inline")
                out.push(all[i])
        return out
    }

    implicitHeight: column.implicitHeight + 24
    height: implicitHeight

    MouseArea {
        objectName: "rowTapArea"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.tapped()
        onPressAndHold: row.longPressed()
        Rectangle {
            anchors.fill: parent
            color: parent.containsMouse ? AppColors.hover : "transparent"
        }
    }
    PersonAvatar {
        x: 16
        y: 12
        size: 40
        width: 40
        height: 40
        name: row.who
        email: row.address
    }
    Column {
        id: column
        x: 68
        y: 12
        width: row.width - 68 - 16
        spacing: 2
        Row {
            width: parent.width
            spacing: 8
            StyledText {
                width: parent.width - date.width - 8
                textStyle: AppTypography.adjust(AppTypography.rowTitle,
                                                { weight: row.message.isUnread ? 700 : 500 })
                text: row.who
                elide: Text.ElideRight
            }
            StyledText {
                id: date
                textStyle: AppTypography.listTime
                text: row.dateText
            }
        }
        StyledText {
            width: parent.width
            textStyle: AppTypography.adjust(AppTypography.rowSubtitle,
                                            { size: 14, color: AppColors.text, weight: row.message.isUnread ? 700 : 500 })
            text: row.message.subject.trim() !== "" ? row.message.subject.trim() : I18n.l.notifyNoSubject
            elide: Text.ElideRight
        }
        StyledText {
            visible: text !== ""
            width: parent.width
            textStyle: AppTypography.listSnippet
            text: row.message.snippet.trim()
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Row {
            visible: row.files.length > 0
            spacing: 6
            topPadding: 4
            Repeater {
                model: row.files.slice(0, 3)
                Rectangle {
                    objectName: "attachmentChip"
                    required property var modelData
                    width: Math.min(150, chipText.implicitWidth + 20)
                    height: 28
                    radius: 6
                    color: "transparent"
                    border.color: AppColors.border
                    StyledText {
                        id: chipText
                        anchors.centerIn: parent
                        width: parent.width - 20
                        textStyle: AppTypography.listTime
                        text: modelData.name
                        elide: Text.ElideMiddle
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: row.attachmentTapped(modelData)
                    }
                }
            }
        }
    }
}
