import QtQuick
import QtQuick.Templates as T
import Sovra
import Sovra.Update

// Sits above every screen. While the update check offers a build that the user has not
// put off in this run, a card announces it, starts the installer on request and follows
// its progress; otherwise the banner takes no space.
Item {
    id: banner

    UpdateStatusModel { id: status }

    /// The offered DesktopUpdate, or null. A later check that is still running keeps
    /// the previous offer.
    // A DesktopUpdate (a gadget without a QML value type), or null without an offer.
    readonly property var offer: status.hasOffer ? status.offer : null
    /// The build the user put off; it lasts for the whole run.
    // A build number, or null while none was put off.
    property var putOffBuild: null
    readonly property int stage: status.stage
    /// A refused run withdraws its offer: the banner says so once, then goes (a later
    /// build that is offered shows as any offer does).
    readonly property bool refused: stage === UpdateStatusModel.Refused && offer === null
    property bool refusalSeen: false
    onOfferChanged: if (offer !== null) refusalSeen = false
    readonly property bool shown: refused ? !refusalSeen
                                          : offer !== null && (putOffBuild === null || Number(offer.build) !== putOffBuild)

    readonly property real progress: status.progress
    readonly property bool settled: stage === UpdateStatusModel.Idle || stage === UpdateStatusModel.Failed
                                    || stage === UpdateStatusModel.Refused

    readonly property string subtitle: {
        if (refused)
            return I18n.l.updateRefused
        switch (stage) {
        case UpdateStatusModel.Downloading: return I18n.l.updateDownloading
        case UpdateStatusModel.Installing: return I18n.l.updateInstalling
        case UpdateStatusModel.Failed: return I18n.l.updateFailed
        default: return I18n.l.updateReady(offer ? String(offer.version) : "")
        }
    }

    function putOff() {
        if (refused)
            refusalSeen = true
        else if (offer)
            putOffBuild = Number(offer.build)
    }
    Timer {
        objectName: "refusalTimer"
        running: banner.refused && !banner.refusalSeen
        interval: 8000
        onTriggered: banner.refusalSeen = true
    }
    function runInstaller() {
        if (offer)
            status.install(offer)
    }

    implicitHeight: shown ? strip.implicitHeight : 0
    height: implicitHeight
    visible: shown
    clip: true

    // A pill filled with the call-to-action gradient, its label bold in #0A1616.
    // A button: a click, or Space, Enter or Return while it has the focus, taps it.
    component GradientPill: T.AbstractButton {
        id: pill
        property string label: ""
        signal tap()

        implicitWidth: pillLabel.implicitWidth + 36
        implicitHeight: 40
        hoverEnabled: true
        onClicked: pill.tap()
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: pill.tap()

        CtaSurface {
            anchors.fill: parent
            radius: height / 2
            Ink {
                radius: parent.radius
                hovered: pill.hovered
                pressed: pill.down
                focused: pill.visualFocus
                ringGap: 2
            }
        }
        StyledText {
            id: pillLabel
            anchors.centerIn: parent
            textStyle: AppTypography.adjust(AppTypography.buttonLabel, { size: 14.5, weight: 700, color: "#0A1616" })
            text: pill.label
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }

    Rectangle {
        id: strip
        width: banner.width
        implicitHeight: card.height + 8 + 4
        height: implicitHeight
        color: AppColors.background

        Item {
            id: card
            objectName: "updateCard"
            width: Math.min(460, strip.width - 24)
            height: content.implicitHeight + 28
            x: Math.round((strip.width - width) / 2)
            y: 8

            SoftShadow {
                radius: 14
                elevation: 6
                color: AppColors.withOpacity(AppColors.shadow, 60)
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: AppColors.surface
                border.width: 1
                border.color: AppColors.withOpacity(AppColors.accent, 28)
            }

            Column {
                id: content
                x: 14
                y: 14
                width: card.width - 28
                spacing: 12

                Item {
                    id: headRow
                    width: parent.width
                    height: Math.max(badge.height, texts.implicitHeight, closeButton.visible ? 32 : 0)

                    CtaSurface {
                        id: badge
                        width: 40
                        height: 40
                        radius: 20
                        AppIcon {
                            anchors.centerIn: parent
                            name: "download_rounded"
                            size: 22
                            color: "#0A1616"
                        }
                    }
                    Column {
                        id: texts
                        x: badge.width + 12
                        width: headRow.width - x - (closeButton.visible ? closeButton.width + 4 : 0)
                        spacing: 2
                        StyledText {
                            objectName: "updateTitle"
                            width: parent.width
                            textStyle: AppTypography.navTitle
                            text: I18n.l.updateAvailable
                            elide: Text.ElideRight
                        }
                        StyledText {
                            objectName: "updateSubtitle"
                            width: parent.width
                            textStyle: AppTypography.rowSubtitle
                            text: banner.subtitle
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                    SovraIconButton {
                        id: closeButton
                        objectName: "updateClose"
                        visible: banner.settled
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.topMargin: -6
                        anchors.rightMargin: -6
                        implicitWidth: 36
                        implicitHeight: 36
                        iconName: "close_rounded"
                        iconSize: 20
                        iconColor: AppColors.textMuted
                        tooltip: I18n.l.updateLater
                        onClicked: banner.putOff()
                    }
                }

                SovraProgressBar {
                    objectName: "updateProgress"
                    visible: banner.stage === UpdateStatusModel.Downloading
                    width: parent.width
                    height: 3
                    indeterminate: banner.progress < 0
                    value: Math.max(0, banner.progress)
                    color: AppColors.accent
                    trackColor: AppColors.surfaceSunken
                }

                Item {
                    visible: banner.settled && !banner.refused
                    width: parent.width
                    height: actions.implicitHeight
                    Row {
                        id: actions
                        anchors.right: parent.right
                        spacing: 8
                        SovraTextButton {
                            objectName: "updateLater"
                            visible: banner.stage === UpdateStatusModel.Idle
                            anchors.verticalCenter: parent.verticalCenter
                            text: I18n.l.updateLater
                            labelColor: AppColors.textSecondary
                            onClicked: banner.putOff()
                        }
                        GradientPill {
                            objectName: "updatePill"
                            anchors.verticalCenter: parent.verticalCenter
                            label: banner.stage === UpdateStatusModel.Failed ? I18n.l.updateRetry : I18n.l.updateNow
                            onTap: banner.runInstaller()
                        }
                    }
                }
            }
        }
    }
}
