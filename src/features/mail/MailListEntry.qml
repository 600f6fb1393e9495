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
        slide.easing.type = Easing.InCubic
        slide.duration = Theme.animate ? 160 : 0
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

    // The drag's speed, in pixels per millisecond, positive towards the end edge.
    property real _lastX: 0
    property real _speed: 0
    property double _lastTime: 0
    function _settle() {
        if (!swipeable || dismissing)
            return
        const x = slider.x
        const flung = Math.abs(_speed) > 1.0 && Math.abs(x) > 24 && (_speed > 0) === (x > 0)
        if (Math.abs(x) > swipeBox.width * 0.4 || flung) {
            dismiss(x > 0 ? "archive" : "trash")
        } else if (x !== 0) {
            slide.to = 0
            slide.easing.type = Easing.OutCubic
            slide.duration = Theme.animate ? 150 : 0
            slide.restart()
        }
    }

    ListView.onReused: resetSwipe()
    onSwipeableChanged: if (!swipeable && !dismissing) slider.x = 0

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

    // The row slides on the list's background, over the swipe's colour. The swipe area
    // is the row's box itself: one item fewer per row.
    MouseArea {
        id: swipeBox
        objectName: "swipeArea"
        y: labelBox.height
        width: parent.width
        height: mailRow.height
        clip: true
        drag.target: entry.swipeable && !entry.dismissing ? slider : null
        drag.axis: Drag.XAxis
        drag.filterChildren: true
        drag.threshold: 12

        // Press and release (or cancel) in one handler.
        onPressedChanged: {
            if (pressed) {
                // The limits as the row's width stands when a drag can start.
                drag.minimumX = -width
                drag.maximumX = width
                entry._lastX = slider.x
                entry._lastTime = Date.now()
                entry._speed = 0
            } else {
                entry._settle()
            }
        }
        onPositionChanged: {
            const now = Date.now()
            if (now > entry._lastTime) {
                entry._speed = (slider.x - entry._lastX) / (now - entry._lastTime)
                entry._lastX = slider.x
                entry._lastTime = now
            }
        }

        // What a swipe uncovers, made while the row is off its place.
        Loader {
            anchors.fill: parent
            active: slider.x !== 0
            sourceComponent: Rectangle {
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

    // One animation for both ways: back to the place (not dismissing) and away.
    NumberAnimation {
        id: slide
        target: slider
        property: "x"
        onFinished: if (entry.dismissing) entry.swiped(entry.destination)
    }
}
