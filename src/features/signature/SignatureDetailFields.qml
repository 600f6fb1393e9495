import QtQuick
import Sovra
import Sovra.Signature

// The person's details, one field each: name, title, company, phone, web and address, then
// the four social network links with their icons in the theme's colour.
Column {
    id: details
    required property SignatureEditorModel editor
    /// The name field's text input, for the first focus.
    readonly property Item firstField: nameField.input

    width: parent ? parent.width : 0
    SignatureDetailField {
        id: nameField
        objectName: "nameField"; label: I18n.l.sigFullName; icon: "person_outline"
        value: details.editor.name; hints: Qt.ImhNone
        onEdited: (t) => details.editor.name = t
    }
    SignatureDetailField {
        objectName: "titleField"; label: I18n.l.sigJobTitle; icon: "work_outline"
        value: details.editor.title
        onEdited: (t) => details.editor.title = t
    }
    SignatureDetailField {
        objectName: "companyField"; label: I18n.l.sigCompany; icon: "business"
        value: details.editor.company
        onEdited: (t) => details.editor.company = t
    }
    SignatureDetailField {
        objectName: "phoneField"; label: I18n.l.sigPhone; icon: "phone"
        value: details.editor.phone; hints: Qt.ImhDialableCharactersOnly
        onEdited: (t) => details.editor.phone = t
    }
    SignatureDetailField {
        objectName: "webField"; label: I18n.l.sigWebsite; icon: "public"
        value: details.editor.web; hints: Qt.ImhUrlCharactersOnly
        onEdited: (t) => details.editor.web = t
    }
    SignatureDetailField {
        objectName: "addressField"; label: I18n.l.sigAddress; icon: "location_on"
        value: details.editor.address
        onEdited: (t) => details.editor.address = t
    }
    Item { width: 1; height: 8 }
    SignatureDetailField {
        objectName: "linkedinField"; label: "LinkedIn"; sigIcon: "linkedin"; iconColor: details.editor.themeHex
        hint: I18n.l.sigProfileLink
        value: details.editor.linkedin; hints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
        onEdited: (t) => details.editor.linkedin = t
    }
    SignatureDetailField {
        objectName: "instagramField"; label: "Instagram"; sigIcon: "instagram"; iconColor: details.editor.themeHex
        hint: I18n.l.sigProfileLink
        value: details.editor.instagram; hints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
        onEdited: (t) => details.editor.instagram = t
    }
    SignatureDetailField {
        objectName: "youtubeField"; label: "YouTube"; sigIcon: "youtube"; iconColor: details.editor.themeHex
        hint: I18n.l.sigProfileLink
        value: details.editor.youtube; hints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
        onEdited: (t) => details.editor.youtube = t
    }
    SignatureDetailField {
        objectName: "facebookField"; label: "Facebook"; sigIcon: "facebook"; iconColor: details.editor.themeHex
        hint: I18n.l.sigProfileLink
        value: details.editor.facebook; hints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
        onEdited: (t) => details.editor.facebook = t
    }
}
