import QtQuick
import Sovra
import Sovra.Company

// The hosting package catalogue as a page: its title and, until the catalogue itself is
// here, an empty state.
CompanyPageFrame {
    objectName: "packagesPage"
    /// The domain the package is for; "" for a new one.
    property string domain

    title: I18n.l.pkgChoose

    EmptyState {
        objectName: "packagesEmpty"
        anchors.fill: parent
        icon: "inventory_2_outlined"
        title: I18n.l.pkgChoose
        message: I18n.l.pkgIntro
    }
}
