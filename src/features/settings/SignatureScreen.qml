import QtQuick

// Filled in by its own change.
Item {
    // The shell's page stack, for the pages this one opens.
    property var stack: null
}
