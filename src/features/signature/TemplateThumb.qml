import QtQuick
import Sovra
import "ChoiceKeys.js" as ChoiceKeys
import Sovra.Signature

// A template's tile: a 128 × 68 white box (accent border of 2 when selected) with the
// template drawn in the current style from sample details, scaled down to fit, and its
// label below.
Item {
    id: thumb
    /// The template drawn (a SignatureChoice template).
    property int template: SignatureChoice.Pro
    property signatureStyle style
    property string label: ""
    property bool selected: false
    signal tap()

    // Sample details, the same in every language but the name.
    readonly property signatureFields sample: SignatureFormat.fields({ name: "Aysel Məmmədova", title: "Vəzifə",
                                                            phone: "+994 50 …" })

    implicitWidth: 128
    implicitHeight: box.height + 4 + labelText.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: label
    Accessible.checked: selected
    Accessible.onPressAction: thumb.tap()
    Keys.onSpacePressed: (event) => { if (!event.isAutoRepeat) thumb.tap() }
    Keys.onReturnPressed: (event) => { if (!event.isAutoRepeat) thumb.tap() }
    Keys.onEnterPressed: (event) => { if (!event.isAutoRepeat) thumb.tap() }
    Keys.onPressed: (event) => ChoiceKeys.handle(thumb, event)

    Rectangle {
        id: box
        width: 128
        height: 68
        radius: 8
        color: "#FFFFFF"
        border.width: thumb.selected ? 2 : 1
        border.color: thumb.selected ? AppColors.accent : AppColors.border
        clip: true

        Item {
            id: inner
            x: 8
            y: 8
            width: parent.width - 16
            height: parent.height - 16
            readonly property real fit: Math.min(1, width / Math.max(1, preview.implicitWidth),
                                                 height / Math.max(1, preview.implicitHeight))
            SignaturePreview {
                id: preview
                objectName: "thumbPreview"
                template: SignatureFormat.templateName(thumb.template)
                fields: thumb.sample
                style: thumb.style
                framed: false
                width: implicitWidth
                height: implicitHeight
                transformOrigin: Item.TopLeft
                scale: inner.fit
                enabled: false
            }
        }
    }
    StyledText {
        id: labelText
        y: box.height + 4
        text: thumb.label
        textStyle: AppTypography.meta
        color: thumb.selected ? AppColors.accent : AppColors.textSecondary
    }
    // The keyboard's focus ring (only the Tab key gives this item the focus).
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: 11
        color: "transparent"
        visible: thumb.activeFocus
        border.width: Theme.focusRingWidth
        border.color: Theme.focusRing
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: thumb.tap()
    }
}
