import QtQuick
import Sovra

// An icon of the bundled icon fonts by name ("search", "mail_outline_rounded",
// "dark_mode_outlined"), `size` pixels square.
Text {
    property string name
    property real size: 24

    width: size
    height: size
    text: Icons.glyph(name)
    textFormat: Text.PlainText
    font.family: Icons.family(name)
    font.pixelSize: Math.round(size)
    color: AppColors.text
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
