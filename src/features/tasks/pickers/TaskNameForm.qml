import QtQuick
import Sovra
import Sovra.Tasks

// The form of a name with, when there are several, a choice of domain: the title, the
// field (focused at once; Enter saves), a switch over the domains and Save. Saving a name of
// only blanks does nothing; otherwise `done(name, domain)` with the trimmed name.
Column {
    id: form
    property string title: ""
    property string hint: ""
    // CompanyDomain values: a list of a value type, which Qt 6.4's QML cannot declare.
    property var domains: []
    property string initial: ""
    signal done(string name, var domain)

    // A CompanyDomain, or undefined without domains.
    property var domain: domains.length > 0 ? domains[0] : undefined

    function save() {
        const name = TaskPickerLogic.nameOf(field.text)
        if (name === "")
            return
        form.done(name, form.domain)
    }

    StyledText {
        objectName: "nameTitle"
        width: form.width
        textStyle: AppTypography.adjust(AppTypography.screenTitle, { size: 22 })
        text: form.title
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: 16 }
    SovraTextField {
        id: field
        objectName: "nameField"
        width: form.width
        placeholderText: form.hint
        text: form.initial
        inputMethodHints: Qt.ImhNone
        focus: true
        Component.onCompleted: forceActiveFocus()
        onAccepted: form.save()
    }
    Item { width: 1; height: 12; visible: form.domains.length >= 2 }
    SegmentSwitch {
        objectName: "domainSwitch"
        visible: form.domains.length >= 2
        width: form.width
        values: form.domains
        selected: form.domain
        onChanged: (value) => form.domain = value
    }
    Item { width: 1; height: 16 }
    PrimaryButton {
        objectName: "nameSave"
        width: form.width
        label: I18n.l.taskUiSave
        onClicked: form.save()
    }
}
