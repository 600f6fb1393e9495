import QtQuick
import Sovra

// The spinner over a file chip's badge while the file is being opened; the chip makes it
// the first time it is busy.
SovraSpinner {
    objectName: "busySpinner"
    required property Item chip
    x: 14
    y: 14
    width: 16
    height: 16
    color: "#FFFFFF"
}
