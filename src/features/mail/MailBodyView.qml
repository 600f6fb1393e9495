import QtQuick
import Sovra
import Sovra.Mail

// A message body inside the reader. The HTML is the sender's and untrusted: MailHtml
// rewrites it into the rich-text subset that Qt's text layout draws (see MailHtml.h), and
// a read-only TextEdit shows it. Qt Quick has no HTML engine short of a web view, and a web
// view would bring scripts, a network stack and a second process for every message; Qt's
// rich text runs nothing, lays out the whole body at once (the reader scrolls it) and still
// lets the user select and copy the text. It fetches nothing: remote pictures come from the
// copies the reader fetched through the client's own network access (RemoteImages.h).
//
// A body the service marks as needing a light background, or one that opens with a style
// element or the service's wrapper, is shown on a white card with dark text, in the dark
// palette too. Links open only on a click, through `onOpenUrl`.
Item {
    id: body

    /// The body's HTML as the service sent it; "" shows `plainText` instead.
    property string html: ""
    property string plainText: ""
    property bool needsLightBg: false
    /// This body was fetched with its remote images allowed: http(s) pictures may load.
    property bool remoteImages: false
    /// The reader's link handler: gets the link's address, gives true when it handled it.
    // A function (a QML property cannot be typed as one).
    property var onOpenUrl: null

    /// The remote pictures fetched for this body: their addresses to the local addresses of
    /// the copies. Remote pictures not in it are not shown, and none is fetched from here.
    // A map from address to address: QML has no typed map.
    property var pictures: ({})

    readonly property bool framed: html !== "" && MailHtml.framed(html)
    readonly property bool onCard: html !== "" && (framed || needsLightBg)
    /// The card's own padding: only a body that asked for a light background without
    /// opening with a style element or the service's wrapper gets one.
    /// Every element marked as the service's wrapper brings its own 16 px padding in the
    /// rewritten body (MailHtml), on a card or not.
    readonly property real cardPadding: onCard && !framed ? 16 : 0
    readonly property real inset: cardPadding
    readonly property color textColor: onCard ? "#16181D" : AppColors.text
    readonly property color linkColor: onCard ? AppColors.light.accent : AppColors.accent
    /// Images and tables are kept within the width, in steps so that resizing does not
    /// rewrite the body at every pixel; the rewrite takes off the padding of the marked
    /// elements around each.
    readonly property int widthStep: Math.max(40, Math.floor(Math.max(0, width - 2 * cardPadding) / 40) * 40)

    readonly property sanitizedHtml rendered: html !== ""
        ? MailHtml.sanitize(html, remoteImages, widthStep, linkColor, pictures)
        : MailHtml.plainBody(plainText, linkColor)

    /// The rich text shown (tests read it).
    readonly property alias shownText: edit.text
    readonly property alias hoveredLink: edit.hoveredLink

    implicitWidth: 400
    implicitHeight: edit.implicitHeight + 2 * inset

    function openLink(link) {
        if (typeof onOpenUrl === "function")
            return onOpenUrl(link)
        return false
    }

    Rectangle {
        objectName: "bodyCard"
        anchors.fill: parent
        visible: body.onCard
        color: "#FFFFFF"
        radius: 8
    }

    TextEdit {
        id: edit
        objectName: "bodyText"
        x: body.inset
        y: body.inset
        width: body.width - 2 * body.inset
        readOnly: true
        selectByMouse: true
        persistentSelection: true
        activeFocusOnPress: true
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        font: AppTypography.body.font
        color: body.textColor
        selectionColor: AppColors.withOpacity(body.linkColor, 35)
        selectedTextColor: body.textColor
        text: body.rendered.html
        onLinkActivated: function (link) { body.openLink(link) }

        HoverHandler {
            cursorShape: edit.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
    }
}
