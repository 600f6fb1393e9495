import QtQuick
import Sovra

// The capsule above the record button that shows how far the finger is from locking.
Item {
    /// 0 at rest, 1 at the lock distance.
    property real progress: 0
    implicitWidth: 36
    implicitHeight: 76
}
