import QtQuick
import Sovra
import Sovra.Mail

// What the reader shows between its bar and its reply bar: the skeleton while the message
// loads, the error view when it could not be opened, else the message scrolled as one:
// a failure banner, the subject, the header, the remote-image gate, the body, the
// attachments and the rest of the conversation.
Item {
    id: content
    required property MessageReaderModel reader
    required property AttachmentOpener opener
    /// The header shows the recipient groups.
    property bool expanded: false

    signal personRequested(var address)
    signal attachmentActivated(var attachment)
    signal threadEntryActivated(var entry)

    /// A link of the body: the reader opens it; true when it did.
    function openUrl(url) {
        return content.reader.openUrl(url)
    }

    clip: true

    MailListSkeleton {
        objectName: "readerSkeleton"
        visible: content.reader.view === MessageReaderModel.Loading
        width: parent.width
        height: parent.height
        rows: 5
    }

    ErrorState {
        objectName: "readerError"
        visible: content.reader.view === MessageReaderModel.Failed
        anchors.fill: parent
        error: content.reader.openError
        onRetry: content.reader.reload()
    }

    Flickable {
        id: scroller
        objectName: "readerScroller"
        visible: content.reader.present
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        focus: true

        function scrollBy(dy) {
            contentY = Math.max(0, Math.min(contentHeight - height, contentY + dy))
        }
        Keys.onUpPressed: scrollBy(-48)
        Keys.onDownPressed: scrollBy(48)
        Keys.onPressed: function (event) {
            if (event.key === Qt.Key_PageDown || (event.key === Qt.Key_Space && !(event.modifiers & Qt.ShiftModifier)))
                scrollBy(height * 0.9)
            else if (event.key === Qt.Key_PageUp || event.key === Qt.Key_Space)
                scrollBy(-height * 0.9)
            else if (event.key === Qt.Key_Home)
                contentY = 0
            else if (event.key === Qt.Key_End)
                scrollBy(contentHeight)
            else
                return
            event.accepted = true
        }

        Column {
            id: column
            x: 16
            y: 8
            width: scroller.width - 32
            spacing: 16

            ErrorBanner {
                objectName: "readerBanner"
                visible: content.reader.hasError
                width: parent.width
                tone: "danger"
                message: content.reader.hasError ? content.reader.error.message : ""
            }

            StyledText {
                objectName: "subject"
                width: parent.width
                textStyle: AppTypography.screenTitle
                text: content.reader.subject
                wrapMode: Text.Wrap
            }

            MessageHeader {
                objectName: "header"
                width: parent.width
                reader: content.reader
                expanded: content.expanded
                onExpandedChanged: content.expanded = expanded
                onPersonRequested: function (address) {
                    if (address)
                        content.personRequested(address)
                }
            }

            // Whole pixels keep the rows below on whole pixels, where hairlines show.
            AppDivider { x: -16; width: scroller.width; height: 1 }

            Rectangle {
                id: gate
                objectName: "imagesGate"
                visible: content.reader.imagesBlocked
                width: parent.width
                height: Math.max(gateRow.implicitHeight, showButton.implicitHeight) + 8
                radius: 8
                color: AppColors.surfaceSunken
                Row {
                    id: gateRow
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - x - showButton.width - 8
                    spacing: 10
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "hide_image_outlined"
                        size: 20
                        color: AppColors.textSecondary
                    }
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 30
                        textStyle: AppTypography.rowSubtitle
                        color: AppColors.textSecondary
                        text: I18n.l.msgImagesBlocked
                        wrapMode: Text.Wrap
                    }
                }
                SovraTextButton {
                    id: showButton
                    objectName: "showImagesButton"
                    Accessible.name: text
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: I18n.l.msgShow
                    onClicked: content.reader.allowRemoteImages()
                }
            }

            MailBodyView {
                objectName: "bodyView"
                width: parent.width
                html: content.reader.bodyHtml
                plainText: content.reader.bodyText
                needsLightBg: content.reader.needsLightBg
                remoteImages: content.reader.remoteImages
                pictures: content.reader.pictures
                onOpenUrl: content.openUrl
            }

            ReaderAttachmentList {
                x: -16
                width: scroller.width
                reader: content.reader
                opener: content.opener
                onAttachmentActivated: (attachment) => content.attachmentActivated(attachment)
            }

            ReaderThreadList {
                x: -16
                width: scroller.width
                reader: content.reader
                onEntryActivated: (entry) => content.threadEntryActivated(entry)
            }
        }
    }
}
