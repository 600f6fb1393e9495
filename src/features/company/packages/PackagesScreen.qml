import QtQuick
import Sovra
import Sovra.Company

// The hosting package catalogue as a page: the catalogue without its own title, centred and
// at most 1320 px wide, in a list that scrolls, with 40 px of room at its end.
CompanyPageFrame {
    id: page
    objectName: "packagesPage"
    /// The page stack, for the pages this one opens (unused: pages open on the stack that
    /// holds this one).
    property Item stack
    /// The domain the package is for; "" for a new one.
    property string domain

    readonly property alias section: section

    title: I18n.l.pkgChoose

    Flickable {
        id: flick
        objectName: "packagesList"
        anchors.fill: parent
        contentWidth: width
        contentHeight: section.implicitHeight + 16 + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        PackagesSection {
            id: section
            navigation: page.navigation
            showTitle: false
            y: 16
            width: Math.min(flick.width - 32, 1320)
            x: (flick.width - width) / 2
        }
    }
    KeepInView {
        flickable: flick
        margin: 8
    }
}
