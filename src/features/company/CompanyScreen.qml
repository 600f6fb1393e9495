import QtQuick
import Sovra

// Stub: replaced by its owner.
Item {
}
