import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Signature

// The designed signature's controls and its live preview: side by side from 900 px (the
// controls left, the preview right, each scrolling), else one list with the preview first.
Item {
    id: root
    objectName: "templateEditor"
    required property SignatureEditorModel editor
    /// The logo button was tapped; the page asks what to do.
    signal logoRequested(bool hasLogo)

    readonly property bool wide: width >= 900
    /// The first text field (the name), once made.
    property Item firstField: null
    /// Puts the keyboard on the name field.
    function focusFirstField() {
        if (root.firstField)
            root.firstField.forceActiveFocus(Qt.TabFocusReason)
    }

    // The keyboard's focus never goes out of sight, in either layout's column.
    KeepInView { within: root }

    // ---- the two columns' contents ---------------------------------------------------------
    Component {
        id: previewPanel
        SignaturePreviewPanel { editor: root.editor }
    }
    Component {
        id: controls
        SignatureDesignControls {
            editor: root.editor
            onLogoRequested: (hasLogo) => root.logoRequested(hasLogo)
            Component.onCompleted: root.firstField = firstField
        }
    }

    // ---- the two layouts -------------------------------------------------------------------
    Loader {
        anchors.fill: parent
        sourceComponent: root.wide ? wideLayout : narrowLayout
    }
    Component {
        id: wideLayout
        Row {
            objectName: "wideLayout"
            Flickable {
                objectName: "controlsColumn"
                width: parent.width * 5 / 11
                height: parent.height
                contentHeight: leftCol.height + 48
                clip: true
                T.ScrollBar.vertical: T.ScrollBar {}
                Loader {
                    id: leftCol
                    x: 16
                    y: 16
                    width: parent.width - 28
                    sourceComponent: controls
                }
            }
            Flickable {
                objectName: "previewColumn"
                width: parent.width * 6 / 11
                height: parent.height
                contentHeight: rightCol.height + 48
                clip: true
                Loader {
                    id: rightCol
                    x: 12
                    y: 16
                    width: parent.width - 28
                    sourceComponent: previewPanel
                }
            }
        }
    }
    Component {
        id: narrowLayout
        Flickable {
            objectName: "narrowLayout"
            contentHeight: col.height + 48
            clip: true
            Column {
                id: col
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 24
                Loader {
                    width: parent.width
                    sourceComponent: previewPanel
                }
                Loader {
                    width: parent.width
                    sourceComponent: controls
                }
            }
        }
    }
}
