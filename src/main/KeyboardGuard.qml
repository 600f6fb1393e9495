import QtQuick

// Wraps every route: shows its content unchanged. While shown it listens to the
// window's focus changes and takes no action.
Item {
    id: guard
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
    }
    Connections {
        target: guard.Window.window
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() {}
    }
}
