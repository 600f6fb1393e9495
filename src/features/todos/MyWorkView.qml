import QtQuick
import Sovra
import Sovra.Todos

// My work: the tasks given to the user, by when they are due.
Item {
    id: myWork
}
