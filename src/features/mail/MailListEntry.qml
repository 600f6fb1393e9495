import QtQuick
import Sovra
import Sovra.Mail

// One entry of the mail list: the day label when the row starts a day, then the row,
// which can be swiped (a pointer drag too): towards the end edge to archive, towards the
// start edge to delete. A swipe past 40 % of the width, or a quick fling, goes through.
//
// The entry's base (MailListEntryFrame) makes the day label (MailDayHeading) only for rows
// that start a day, puts the swipe box under it and takes the height of both; the swipe
// box makes what a swipe uncovers (MailSwipeBackground) only while the row is off its place.
MailListEntryFrame {
    id: entry
    // The model's roles.
    required property int index
    required property real uid
    required property messageSummary message
    required property string dateText
    required dayLabel
    required firstDay
    required property bool selected
    // The draft's scheduledMessage, or null for a message not scheduled: a value type
    // cannot be null.
    required property var scheduled

    property bool outgoing: false
    property bool selecting: false
    property bool swipeable: true
    property list<string> openingKeys: []
    property bool highlighted: false

    signal tapped()
    signal longPressed()
    signal attachmentTapped(var attachment)
    /// The row was swiped away: MailMove.Archive or MailMove.Trash.
    signal swiped(int target)

    width: ListView.view ? ListView.view.width : 392
    body: swipeBox

    /// Swipes the row away as a gesture would (the Delete key).
    function dismiss(target) {
        swipeBox.dismiss(target)
    }
    /// Brings the row back when its move did not happen.
    function resetSwipe() {
        swipeBox.reset()
    }

    ListView.onReused: swipeBox.reset()

    // The row slides on the list's background, over the swipe's colour.
    MailSwipeBox {
        id: swipeBox
        objectName: "swipeArea"
        width: parent.width
        height: mailRow.height
        clip: true
        target: slider
        swipeable: entry.swipeable
        onSwiped: (target) => entry.swiped(target)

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
