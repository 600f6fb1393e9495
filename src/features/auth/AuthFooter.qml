import QtQuick
import Sovra
import Sovra.Auth

// The sign-in footer: a hairline rule along its top; a one-line text, the credit line
// (the maker's name bold) and the links to the product's web pages. In one row when not
// compact and at least 900 wide, else stacked and centred. At most 1400 wide.
Item {
    id: foot
    required property AuthPalette scheme
    property bool compact: false
    /// Opens an address in the system's browser.
    // A function (a QML property cannot be typed as one).
    property var openUrl: function (url) { SignIn.open(url) }

    readonly property textStyle textStyle: AppTypography.adjust(AppTypography.rowSubtitle, { color: scheme.textMuted })
    readonly property real innerWidth: Math.min(width, 1400)
    readonly property bool oneRow: !compact && innerWidth >= 900
    readonly property string marker: "\u0001"
    readonly property string firstLine: "\u00A9 " + new Date().getFullYear() + " Sovra Mail"

    implicitHeight: content.height + 1 + 40

    Rectangle {
        objectName: "footRule"
        width: parent.width
        height: 1
        color: foot.scheme.hairline
    }

    Item {
        id: content
        y: 21
        width: foot.innerWidth
        anchors.horizontalCenter: parent.horizontalCenter
        height: foot.oneRow ? Math.max(lead.height, credit.height, links.height)
                            : links.y + links.height

        // The parts are made once and placed by the layout in effect.
        StyledText {
            id: lead
            objectName: "footLead"
            textStyle: foot.textStyle
            text: foot.firstLine
            elide: Text.ElideRight
        }
        // The credit line's width on one line.
        StyledText {
            id: creditMeasure
            visible: false
            textStyle: foot.textStyle
            textFormat: Text.StyledText
            text: credit.text
        }
        StyledText {
            id: credit
            objectName: "footCredit"
            textStyle: foot.textStyle
            // Built from escaped plain parts, so no outside text is read as markup.
            textFormat: Text.StyledText
            text: {
                // Texts with values are methods: the language is read so that they follow it.
                var language = I18n.l.localeName
                return ViewLogic.creditMarkup(I18n.l.aboutMadeBy(foot.marker), foot.marker, foot.scheme.textSecondary)
            }
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Flow {
            id: links
            objectName: "footLinks"
            spacing: 8
            // A table of JS objects (label, address).
            readonly property var entries: [
                { label: SignIn.siteHomeLabel, url: SignIn.siteHomeUrl },
                { label: "\u00B7", url: "" },
                { label: I18n.l.loginGetMailbox, url: SignIn.getMailboxUrl },
                { label: "\u00B7", url: "" },
                { label: I18n.l.loginPrivacy, url: SignIn.privacyUrl }
            ]
            // The width of the links in one line.
            readonly property real lineWidth: {
                var w = 0, n = 0
                for (var i = 0; i < children.length; ++i) {
                    var c = children[i]
                    if (c.objectName === "footLink" || c.objectName === "footDot") {
                        w += c.implicitWidth
                        ++n
                    }
                }
                return w + Math.max(0, n - 1) * spacing
            }
            Repeater {
                model: links.entries
                StyledText {
                    objectName: modelData.url !== "" ? "footLink" : "footDot"
                    textStyle: foot.textStyle
                    color: modelData.url !== "" ? foot.scheme.textSecondary : foot.scheme.textMuted
                    text: modelData.label
                    activeFocusOnTab: modelData.url !== ""
                    Accessible.role: modelData.url !== "" ? Accessible.Link : Accessible.StaticText
                    Accessible.name: modelData.label
                    Keys.onReturnPressed: foot.openUrl(modelData.url)
                    Keys.onEnterPressed: foot.openUrl(modelData.url)
                    Keys.onSpacePressed: foot.openUrl(modelData.url)
                    Rectangle {
                        visible: linkArea.containsMouse
                        width: parent.width
                        height: 1
                        y: parent.height - 1
                        color: parent.color
                    }
                    Rectangle {
                        visible: parent.activeFocus
                        anchors.fill: parent
                        anchors.margins: -3
                        radius: 4
                        color: "transparent"
                        border.width: 1.5
                        border.color: foot.scheme.accent
                    }
                    MouseArea {
                        id: linkArea
                        anchors.fill: parent
                        enabled: modelData.url !== ""
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: foot.openUrl(modelData.url)
                    }
                }
            }
        }

        states: [
            State {
                name: "row"
                when: foot.oneRow
                // Spare width split in halves: the one-line text at the start of the first
                // half, the credit line in the middle, the links at the end of the second.
                PropertyChanges { target: credit; x: (content.width - credit.width) / 2; y: 0; width: Math.min(creditMeasure.implicitWidth + 1, content.width / 2) }
                PropertyChanges { target: lead; x: 0; y: 0; width: (content.width - credit.width) / 2 - 12; horizontalAlignment: Text.AlignLeft }
                PropertyChanges { target: links; x: content.width - width; y: 0; width: Math.min(links.lineWidth + 1, (content.width - credit.width) / 2 - 12) }
            },
            State {
                name: "stacked"
                when: !foot.oneRow
                PropertyChanges { target: lead; x: 0; y: 0; width: content.width; horizontalAlignment: Text.AlignHCenter }
                PropertyChanges { target: credit; x: 0; y: lead.height + 10; width: content.width }
                PropertyChanges { target: links; x: (content.width - width) / 2; y: credit.y + credit.height + 10; width: Math.min(links.lineWidth + 1, content.width) }
            }
        ]
    }
}
