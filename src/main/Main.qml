import QtQuick
import QtQuick.Window

Window {
    width: 1200
    height: 800
    visible: true
    title: "Sovra"
}
