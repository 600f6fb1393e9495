import QtQuick

// A settings row's subtitle (two lines at most), made by the row (SettingsRowFrame) only when
// it has one; the row gives its text, font, colour, line height, width and place.
Text {
    textFormat: Text.PlainText
    lineHeightMode: Text.FixedHeight
    wrapMode: Text.Wrap
    maximumLineCount: 2
    elide: Text.ElideRight
}
