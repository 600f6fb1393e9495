import QtQuick

// A page that counts itself: made and destroyed.
Rectangle {
    property var counter: null
    Component.onCompleted: if (counter) counter.made++
    Component.onDestruction: if (counter) counter.gone++
}
