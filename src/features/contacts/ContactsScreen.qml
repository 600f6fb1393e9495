import QtQuick
import Sovra

// The address book.
Item {
    objectName: "contactsScreen"
}
