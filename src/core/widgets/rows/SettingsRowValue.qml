import QtQuick

// A settings row's value after its texts, made by the row (SettingsRowFrame) only when it has
// one; the row gives its text, font, colour, line height and place.
Text {
    textFormat: Text.PlainText
    lineHeightMode: Text.FixedHeight
}
