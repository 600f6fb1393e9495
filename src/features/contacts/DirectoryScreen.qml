import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Chat

// The company's staff directory as a content view without a title bar.
Item {
    id: screen
    objectName: "directoryScreen"

    /// The page stack that the contacts screen and compose pages go onto; the StackView
    /// this screen is a page of when unset.
    property Item stack: null
    readonly property Item pageStack: stack ? stack : T.StackView.view

    /// The manager row was tapped: the shell pushes the manager dashboard.
    signal managerPanelRequested()
    /// A member's chat button: the conversation with `peer` (a ChatPeer) is wanted.
    signal threadRequested(var peer)

    StaffDirectory { id: staff }
    readonly property alias model: staff

    ListView {
        objectName: "directoryList"
        anchors.fill: parent
        clip: true
        model: staff.rows
        delegate: Item {
            required property var record
            width: ListView.view.width
            height: 56
            StyledText {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.rowTitle
                text: record.label
            }
        }
    }
}
