import QtQuick
import Sovra
import Sovra.Company

// One step of the activation: a 28 px marker (empty circle, spinner, accent check or danger
// cross), the line down to the next step (unless `last`), the title and the text of its
// state.
Item {
    id: step

    property int stepState: ActivationModel.Waiting
    property string title
    property string doneText
    property string workingText
    property bool last: false

    implicitHeight: Math.max(28, texts.implicitHeight) + (step.last ? 0 : 24)

    Item {
        id: marker
        objectName: "stepMarker"
        width: 28
        height: 28
        Rectangle {
            visible: step.stepState === ActivationModel.Waiting
            anchors.fill: parent
            radius: 14
            color: "transparent"
            border.width: 2
            border.color: AppColors.borderStrong
        }
        SovraSpinner {
            objectName: "stepSpinner"
            visible: step.stepState === ActivationModel.Active
            anchors.fill: parent
            anchors.margins: 4
            strokeWidth: 2.4
            color: AppColors.accent
        }
        Rectangle {
            visible: step.stepState === ActivationModel.Done || step.stepState === ActivationModel.Failed
            anchors.fill: parent
            radius: 14
            color: step.stepState === ActivationModel.Done ? AppColors.accent : AppColors.danger
            AppIcon {
                anchors.centerIn: parent
                name: step.stepState === ActivationModel.Done ? "check" : "close"
                size: 18
                color: step.stepState === ActivationModel.Done ? AppColors.onAccent : "white"
            }
        }
    }
    Rectangle {
        visible: !step.last
        x: 13
        y: 32
        width: 2
        height: step.height - 36
        color: step.stepState === ActivationModel.Done ? AppColors.accent : AppColors.border
    }
    Column {
        id: texts
        x: 44
        width: step.width - 44
        spacing: 2
        StyledText {
            objectName: "stepTitle"
            width: parent.width
            textStyle: AppTypography.adjust(AppTypography.rowTitle, { weight: 600 })
            color: step.stepState === ActivationModel.Waiting ? AppColors.textMuted : AppColors.text
            text: step.title
        }
        StyledText {
            objectName: "stepText"
            visible: step.stepState !== ActivationModel.Waiting
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: AppTypography.rowSubtitle
            color: step.stepState === ActivationModel.Failed ? AppColors.danger : AppColors.textSecondary
            text: step.stepState === ActivationModel.Done ? step.doneText
                : step.stepState === ActivationModel.Failed ? I18n.l.payFailed : step.workingText
        }
    }
}
