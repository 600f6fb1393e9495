import QtQuick
import QtQuick.Templates as T
import Sovra

// A stand-alone call to action: a stadium 52 high, label + 32 on either side, filled
// with the call-to-action gradient, elevation 4 (shadow at 50 %), label 15.5 px
// weight 700 in #0A1616.
T.Button {
    id: control
    property string label: ""
    text: label
    implicitHeight: 52
    implicitWidth: labelText.implicitWidth + 64
    hoverEnabled: true
    Accessible.name: label

    contentItem: StyledText {
        id: labelText
        textStyle: AppTypography.adjust(AppTypography.buttonLabel, { weight: 700, color: "#0A1616" })
        text: control.label
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {
        SoftShadow {
            radius: height / 2
            elevation: 4
            color: AppColors.withOpacity(AppColors.shadow, 50)
        }
        CtaSurface {
            anchors.fill: parent
            radius: height / 2
            Ink {
                radius: parent.radius
                hovered: control.hovered
                focused: control.visualFocus
                ringGap: 2
                pressed: control.down
            }
        }
    }
}
