import QtQuick
import Sovra
import Sovra.Mail

// One entry of the mail list: the day label when the row starts a day, then the row,
// which can be swiped (a pointer drag too): towards the end edge to archive, towards the
// start edge to delete. A swipe past 40 % of the width, or a quick fling, goes through.
Item {
    id: entry
    // The model's roles.
    required property int index
    required property var uid
    required property var message
    required property string dateText
    required property string dayLabel
    required property bool firstDay
    required property bool selected
    required property var scheduled

    property bool outgoing: false
    property bool selecting: false
    property bool swipeable: true
    property var openingKeys: []
    property bool highlighted: false

    signal tapped()
    signal longPressed()
    signal attachmentTapped(var attachment)
    /// The row was swiped away: "archive" or "trash".
    signal swiped(string target)

    width: ListView.view ? ListView.view.width : 392
    height: swipeBox.y + swipeBox.height

    /// Swipes the row away as a gesture would (the Delete key).
    function dismiss(target) {
        swipeBox.dismiss(target)
    }
    /// Brings the row back when its move did not happen.
    function resetSwipe() {
        swipeBox.reset()
    }

    ListView.onReused: swipeBox.reset()

    // A Loader keeps the height of the item it last made after it lets it go, and a
    // reused entry often drops its label: only an active one counts.
    Loader {
        id: labelBox
        width: parent.width
        active: entry.dayLabel !== ""
        sourceComponent: Item {
            objectName: "dayLabelBox"
            height: dayText.y + dayText.height + 8
            StyledText {
                id: dayText
                objectName: "dayLabel"
                x: 16
                y: entry.firstDay ? 12 : 24
                width: parent.width - 32
                textStyle: MailRowStyles.dayHeader
                text: entry.dayLabel
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
    }

    // The row slides on the list's background, over the swipe's colour.
    MailSwipeBox {
        id: swipeBox
        objectName: "swipeArea"
        y: labelBox.active ? labelBox.height : 0
        width: parent.width
        height: mailRow.height
        clip: true
        target: slider
        swipeable: entry.swipeable
        onSwiped: (target) => entry.swiped(target)

        // What a swipe uncovers, made by the box while the row is off its place.
        background: Component {
            Rectangle {
                objectName: slider.x > 0 ? "archiveBackground" : "deleteBackground"
                color: slider.x > 0 ? AppColors.textSecondary : AppColors.danger
                Row {
                    x: slider.x > 0 ? 20 : parent.width - width - 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: slider.x > 0 ? "archive_rounded" : "delete_rounded"
                        size: 22
                        color: "#FFFFFF"
                    }
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: MailRowStyles.swipeLabel
                        text: slider.x > 0 ? I18n.l.mailArchive : I18n.l.mailDelete
                    }
                }
            }
        }

        // The row paints the page's background under itself, so that the swipe's colour
        // shows only beside it.
        Item {
            id: slider
            objectName: "slider"
            width: swipeBox.width
            height: mailRow.height

            MailRow {
                id: mailRow
                objectName: "mailRow"
                width: swipeBox.width
                backdrop: true
                message: entry.message
                dateText: entry.dateText
                outgoing: entry.outgoing
                selected: entry.selected
                selecting: entry.selecting
                scheduled: entry.scheduled
                openingKeys: entry.openingKeys
                highlighted: entry.highlighted
                onTapped: entry.tapped()
                onLongPressed: entry.longPressed()
                onAttachmentTapped: (attachment) => entry.attachmentTapped(attachment)
            }
        }
    }
}
