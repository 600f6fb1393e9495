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
    height: labelBox.height + swipeBox.height

    /// Swipes the row away as a gesture would (the Delete key).
    function dismiss(target) {
        if (!swipeable || dismissing)
            return
        dismissing = true
        destination = target
        slide.to = target === "archive" ? swipeBox.width : -swipeBox.width
        slide.restart()
    }
    /// Brings the row back when its move did not happen.
    function resetSwipe() {
        slide.stop()
        dismissing = false
        slider.x = 0
    }
    property bool dismissing: false
    property string destination: ""

    ListView.onReused: resetSwipe()
    onSwipeableChanged: if (!swipeable && !dismissing) slider.x = 0

    Item {
        id: labelBox
        objectName: "dayLabelBox"
        width: parent.width
        height: entry.dayLabel !== "" ? dayText.y + dayText.height + 8 : 0
        visible: entry.dayLabel !== ""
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

    Item {
        id: swipeBox
        y: labelBox.height
        width: parent.width
        height: mailRow.height
        clip: true

        Rectangle {
            objectName: "archiveBackground"
            anchors.fill: parent
            visible: slider.x > 0
            color: AppColors.textSecondary
            Row {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "archive_rounded"
                    size: 22
                    color: "#FFFFFF"
                }
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: MailRowStyles.swipeLabel
                    text: I18n.l.mailArchive
                }
            }
        }
        Rectangle {
            objectName: "deleteBackground"
            anchors.fill: parent
            visible: slider.x < 0
            color: AppColors.danger
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "delete_rounded"
                    size: 22
                    color: "#FFFFFF"
                }
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: MailRowStyles.swipeLabel
                    text: I18n.l.mailDelete
                }
            }
        }

        MouseArea {
            id: dragArea
            objectName: "swipeArea"
            anchors.fill: parent
            drag.target: entry.swipeable && !entry.dismissing ? slider : null
            drag.axis: Drag.XAxis
            drag.minimumX: -width
            drag.maximumX: width
            drag.filterChildren: true
            drag.threshold: 12

            property real lastX: 0
            property real speed: 0 // pixels per millisecond, positive towards the end edge
            property double lastTime: 0
            onPressed: {
                lastX = slider.x
                lastTime = Date.now()
                speed = 0
            }
            onPositionChanged: {
                const now = Date.now()
                if (now > lastTime) {
                    speed = (slider.x - lastX) / (now - lastTime)
                    lastX = slider.x
                    lastTime = now
                }
            }
            onReleased: settle()
            onCanceled: settle()
            function settle() {
                if (!entry.swipeable || entry.dismissing)
                    return
                const x = slider.x
                const flung = Math.abs(speed) > 1.0 && Math.abs(x) > 24 && (speed > 0) === (x > 0)
                if (Math.abs(x) > width * 0.4 || flung)
                    entry.dismiss(x > 0 ? "archive" : "trash")
                else if (x !== 0)
                    back.restart()
            }

            // The row slides on the list's background, over the swipe's colour.
            Rectangle {
                id: slider
                objectName: "slider"
                width: swipeBox.width
                height: mailRow.height
                color: AppColors.background

                MailRow {
                    id: mailRow
                    objectName: "mailRow"
                    width: swipeBox.width
                    message: entry.message
                    dateText: entry.dateText
                    outgoing: entry.outgoing
                    selected: entry.selected
                    selecting: entry.selecting
                    scheduled: entry.scheduled === undefined ? null : entry.scheduled
                    openingKeys: entry.openingKeys
                    highlighted: entry.highlighted
                    onTapped: entry.tapped()
                    onLongPressed: entry.longPressed()
                    onAttachmentTapped: (attachment) => entry.attachmentTapped(attachment)
                }
            }
        }
    }

    NumberAnimation {
        id: back
        target: slider
        property: "x"
        to: 0
        duration: Theme.animate ? 150 : 0
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: slide
        target: slider
        property: "x"
        duration: Theme.animate ? 160 : 0
        easing.type: Easing.InCubic
        onFinished: entry.swiped(entry.destination)
    }
}
