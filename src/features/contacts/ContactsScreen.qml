import QtQuick
import Sovra

// The address book: the user's contacts with a live filter; a contact's row writes to it
// (a compose page pushed on the stack this screen is on) or opens it for editing.
Item {
    objectName: "contactsScreen"
}
