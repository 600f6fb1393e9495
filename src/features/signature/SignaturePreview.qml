import QtQuick
import Sovra
import Sovra.Signature

// A designed signature drawn with views, laid out as its mail HTML: the same five
// templates, lengths scaled by the size (k), colours and order of lines. The photo and the
// logo come as image bytes and show only when their flag is set and bytes are given; the
// icons are painted. User texts are always shown as text, never read as markup.
//
//   SignaturePreview { template: "pro"; fields: f; style: s; photoImage: bytes }
//
// `pro` and `card` fill the preview's width and bring their own box. The others keep their
// natural width and, like the sent HTML's wrapper, sit in a white box (12 by 16 pixels of
// padding, corners of 12), so that their ink text reads on a dark page too; `framed:
// false` leaves the box to the caller.
Item {
    id: root

    /// The template's name, as a stored design names it; a name of none draws `classic`.
    property string template: "classic"
    property signatureFields fields
    property signatureStyle style
    // Image bytes: an ArrayBuffer from QML or bytes from C++, or null for none.
    property var photoImage: null
    // Image bytes, as the photo's.
    property var logoImage: null
    property bool framed: true

    readonly property int templateChoice: SignatureFormat.templateOf(template)
    readonly property real k: style.scale
    readonly property color accent: style.themeHex
    readonly property string family: SignatureFormat.fontFamily(style)
    readonly property color ink: "#0B1F17"
    readonly property color muted: "#5A6D65"
    readonly property color lineColor: "#E6EAE8"

    readonly property string nameText: fields.trimmedName.length > 0 ? fields.trimmedName : " "
    // _titleLine and _contactText
    readonly property string titleLine: fields.titleLine
    // [{icon, text, link}] and [{icon, link}]: plain lists of maps, as the grid also takes.
    readonly property var contacts: fields.contactList
    // See `contacts`.
    readonly property var socials: fields.socialList
    readonly property string contactText: contacts.map(function (c) { return c.text }).join("  ·  ")

    readonly property bool photoShown: fields.photo && _hasBytes(photoImage)
    readonly property bool logoShown: fields.logo && _hasBytes(logoImage)
    readonly property bool leftColumnShown: photoShown || logoShown

    readonly property bool boxed: framed && templateChoice !== SignatureChoice.Pro && templateChoice !== SignatureChoice.Card
    readonly property real padX: boxed ? 16 : 0
    readonly property real padY: boxed ? 12 : 0

    implicitWidth: (layout.item ? layout.item.implicitWidth : 0) + 2 * padX
    implicitHeight: (layout.item ? layout.item.implicitHeight : 0) + 2 * padY

    function _hasBytes(b) {
        return b !== null && b !== undefined && b.byteLength !== undefined && b.byteLength > 0
    }

    // _t: a text style of the signature (size before scaling, colour, weight).
    component SigText: Text {
        property real base: 13
        textFormat: Text.PlainText
        color: root.ink
        font.family: root.family
        font.pointSize: base * root.k * ThemeEnv.pointsPerPixel
        font.weight: Font.Normal
        lineHeightMode: Text.FixedHeight
        lineHeight: base * root.k * 1.3
        wrapMode: Text.Wrap
    }

    // _photo: the photo, cover-cropped to b·k square, round or with corners of 12·k.
    component Photo: SignatureImage {
        property real base: 56
        objectName: "photo"
        width: base * root.k
        height: width
        source: root.photoShown ? root.photoImage : null
        radius: root.style.photoShape === SignatureChoice.Circle ? width / 2 : 12 * root.k
    }

    // _logo: the logo fitted into a width of b·k, its height by its proportions.
    component Logo: SignatureImage {
        property real base: 96
        objectName: "logo"
        fit: true
        width: base * root.k
        height: sourceWidth > 0 ? width * sourceHeight / sourceWidth : 0
        source: root.logoShown ? root.logoImage : null
    }

    // _leftColumn: the photo and below it the logo, 10·k apart; nothing without either.
    component LeftColumn: Column {
        property real base: 56
        objectName: "leftColumn"
        visible: root.leftColumnShown
        Photo { base: parent.base; visible: root.photoShown }
        Item {
            visible: root.logoShown
            width: logo.width
            height: logo.y + logo.height
            Logo { id: logo; base: parent.parent.base; y: root.photoShown ? 10 * root.k : 0 }
        }
    }

    // _divider: a line of 1 pixel with 10·k above and below.
    component Divider: Item {
        height: 1 + 20 * root.k
        Rectangle { y: 10 * root.k; width: parent.width; height: 1; color: root.lineColor }
    }

    // _socialRow: one painted icon of 28·k per link, each followed by 8·k.
    component SocialRow: Row {
        Repeater {
            model: root.socials
            Item {
                objectName: "socialIcon"
                width: 36 * root.k
                height: 28 * root.k
                SignatureIconWidget { icon: modelData.icon; size: 28 * root.k; width: size; height: size; color: root.accent }
            }
        }
    }

    Rectangle {
        objectName: "mailBox"
        visible: root.boxed
        width: Math.min(root.width, root.implicitWidth)
        height: root.implicitHeight
        radius: 12
        color: "#FFFFFF"
    }

    Loader {
        id: layout
        x: root.padX
        y: root.padY
        width: Math.max(0, root.width - 2 * root.padX)
        sourceComponent: root.templateChoice === SignatureChoice.Pro ? pro
                       : root.templateChoice === SignatureChoice.Minimal ? minimal
                       : root.templateChoice === SignatureChoice.Card ? card
                       : root.templateChoice === SignatureChoice.Compact ? compact : classic
    }

    // ------------------------------------------------------------------ pro
    Component {
        id: pro
        Rectangle {
            readonly property real padX: 20 * root.k
            readonly property real padY: 18 * root.k
            readonly property real leftWidth: left.visible ? left.width + 18 * root.k : 0
            readonly property real columnNatural: Math.max(name.implicitWidth, title.implicitWidth, company.implicitWidth,
                                                           contactsGrid.visible ? contactsGrid.naturalWidth : 0,
                                                           socialRow.visible ? socialRow.implicitWidth : 0)
            implicitWidth: 2 * padX + 2 + leftWidth + columnNatural
            implicitHeight: 2 * padY + 2 + Math.max(left.visible ? left.height : 0, column.height)
            color: "#FFFFFF"
            border.width: 1
            border.color: root.lineColor
            radius: 16 * root.k

            LeftColumn { id: left; base: 96; x: 1 + padX; y: 1 + padY }
            Column {
                id: column
                x: 1 + padX + leftWidth
                y: 1 + padY
                width: parent.width - x - padX - 1
                SigText { id: name; objectName: "nameText"; width: parent.width; base: 22; font.weight: 700; text: root.nameText }
                Item { width: 1; height: 4 * root.k; visible: title.visible }
                SigText { id: title; width: parent.width; base: 13; color: root.muted; text: root.fields.trimmedTitle; visible: text.length > 0 }
                Item { width: 1; height: 2 * root.k; visible: company.visible }
                SigText { id: company; width: parent.width; base: 13; color: root.muted; text: root.fields.trimmedCompany; visible: text.length > 0 }
                Divider { width: parent.width; visible: root.contacts.length > 0 }
                SignatureContactGrid { // _contactGrid
                    id: contactsGrid
                    width: parent.width
                    visible: root.contacts.length > 0
                    contacts: root.contacts
                    k: root.k
                    accent: root.accent
                    family: root.family
                }
                Divider { width: parent.width; visible: root.socials.length > 0 }
                SocialRow { id: socialRow; visible: root.socials.length > 0 }
            }
        }
    }

    // ------------------------------------------------------------------ classic
    Component {
        id: classic
        Item {
            readonly property real leftWidth: left.visible ? left.width + 14 * root.k : 0
            readonly property real padLeft: 3 + 14 * root.k
            readonly property real columnNatural: Math.max(name.implicitWidth, titleText.implicitWidth,
                                                           contactLine.implicitWidth,
                                                           socialRow.visible ? socialRow.implicitWidth : 0)
            implicitWidth: leftWidth + padLeft + columnNatural
            implicitHeight: Math.max(left.visible ? left.height : 0, column.height)

            LeftColumn { id: left; base: 56 }
            Rectangle {
                x: leftWidth
                width: 3
                height: column.height
                color: root.accent
            }
            Column {
                id: column
                x: leftWidth + padLeft
                width: Math.max(0, parent.width - x)
                SigText { id: name; objectName: "nameText"; width: parent.width; base: 16; font.weight: 700; text: root.nameText }
                Item { width: 1; height: 2; visible: titleText.visible }
                SigText { id: titleText; width: parent.width; base: 13; color: root.muted; text: root.titleLine; visible: text.length > 0 }
                Item { width: 1; height: 8 * root.k; visible: contactLine.visible }
                SigText { id: contactLine; width: parent.width; base: 12; color: root.muted; text: root.contactText; visible: text.length > 0 }
                Item { width: 1; height: 8 * root.k; visible: socialRow.visible }
                SocialRow { id: socialRow; visible: root.socials.length > 0 }
            }
        }
    }

    // ------------------------------------------------------------------ minimal
    Component {
        id: minimal
        Item {
            implicitWidth: Math.max(logoBox.visible ? logoBox.width : 0, name.implicitWidth, titleText.implicitWidth,
                                    contactLine.implicitWidth, socialRow.visible ? socialRow.implicitWidth : 0)
            implicitHeight: column.height
            Column {
                id: column
                width: parent.width
                Item {
                    id: logoBox
                    visible: root.logoShown
                    width: logo.width
                    height: logo.height + 8 * root.k
                    Logo { id: logo; base: 96 }
                }
                SigText { id: name; objectName: "nameText"; width: parent.width; base: 14; font.weight: 700; text: root.nameText }
                Item { width: 1; height: 2; visible: titleText.visible }
                SigText { id: titleText; width: parent.width; base: 12.5; color: root.muted; text: root.titleLine; visible: text.length > 0 }
                Item { width: 1; height: 4; visible: contactLine.visible }
                SigText { id: contactLine; width: parent.width; base: 12; color: root.muted; text: root.contactText; visible: text.length > 0 }
                Item { width: 1; height: 6 * root.k; visible: socialRow.visible }
                SocialRow { id: socialRow; visible: root.socials.length > 0 }
            }
        }
    }

    // ------------------------------------------------------------------ card
    Component {
        id: card
        Rectangle {
            readonly property real padX: 16 * root.k
            readonly property real padY: 14 * root.k
            readonly property real leftWidth: left.visible ? left.width + 14 * root.k : 0
            readonly property real columnNatural: Math.max(name.implicitWidth, title.implicitWidth,
                                                           pill.visible ? pill.width : 0, contactLine.implicitWidth,
                                                           socialRow.visible ? socialRow.implicitWidth : 0)
            implicitWidth: 2 * padX + leftWidth + columnNatural
            implicitHeight: 2 * padY + Math.max(left.visible ? left.height : 0, column.height)
            color: "#F4F7F5"
            radius: 12 * root.k

            LeftColumn { id: left; base: 64; x: padX; y: padY }
            Column {
                id: column
                x: padX + leftWidth
                y: padY
                width: parent.width - x - padX
                SigText { id: name; objectName: "nameText"; width: parent.width; base: 15; font.weight: 700; text: root.nameText }
                Item { width: 1; height: 2; visible: title.visible }
                SigText { id: title; width: parent.width; base: 12.5; color: root.muted; text: root.fields.trimmedTitle; visible: text.length > 0 }
                Item { width: 1; height: 6 * root.k; visible: pill.visible }
                Rectangle {
                    id: pill
                    objectName: "companyPill"
                    visible: pillText.text.length > 0
                    width: Math.min(pillText.implicitWidth, parent.width - 18 * root.k) + 18 * root.k
                    height: pillText.height + 4
                    radius: 10
                    color: root.accent
                    SigText {
                        id: pillText
                        x: 9 * root.k
                        y: 2
                        width: Math.min(implicitWidth, column.width - 18 * root.k)
                        base: 11
                        color: "#FFFFFF"
                        text: root.fields.trimmedCompany
                    }
                }
                Item { width: 1; height: 6 * root.k; visible: contactLine.visible }
                SigText { id: contactLine; width: parent.width; base: 12; color: root.muted; text: root.contactText; visible: text.length > 0 }
                Item { width: 1; height: 8 * root.k; visible: socialRow.visible }
                SocialRow { id: socialRow; visible: root.socials.length > 0 }
            }
        }
    }

    // ------------------------------------------------------------------ compact
    Component {
        id: compact
        Item {
            readonly property real logoWidth: logoBox.visible ? logoBox.width : 0
            implicitWidth: logoWidth + line.implicitWidth
            implicitHeight: Math.max(logoBox.visible ? logoBox.height : 0, line.height)

            Item {
                id: logoBox
                visible: root.logoShown
                width: logo.width + 10 * root.k
                height: logo.height
                anchors.verticalCenter: parent.verticalCenter
                SignatureImage { // _logoInline
                    id: logo
                    objectName: "logo"
                    fit: true
                    height: 28 * root.k
                    width: sourceHeight > 0 ? height * sourceWidth / sourceHeight : 0
                    source: root.logoShown ? root.logoImage : null
                }
            }
            SigText {
                id: line
                objectName: "compactText"
                x: logoWidth
                width: Math.max(0, parent.width - x)
                anchors.verticalCenter: parent.verticalCenter
                base: 13
                textFormat: Text.StyledText
                text: SignatureFormat.compactRichText(root.fields)
            }
        }
    }
}
