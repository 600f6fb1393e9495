import QtQuick

// The chevron at the end of a tappable settings row without a trailing view, made by the row
// (SettingsRowFrame) only for such a row; the row gives its glyph, colour and place.
Text {
    objectName: "chevron"
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
