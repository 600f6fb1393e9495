import QtQuick
import Sovra
import Sovra.People
import Sovra.Tasks

// The assignee picker's content: the title, the colleagues (the failure's text while they
// cannot be loaded, a skeleton while they load) with a check on everyone chosen, and Save,
// which gives `saved(list)` with the chosen people in their order.
Column {
    id: content
    // The TaskAssignee values: a list of a value type, which Qt 6.4's QML cannot declare.
    required property var current
    // The company domain asked about (a CompanyDomain), or undefined for all.
    property var domain
    /// The most the list may take, so that the whole stays within its window.
    property real listMaxHeight: 400
    property bool inDialog: true
    signal saved(var people)

    readonly property TaskAssigneePickerModel picker: TaskAssigneePickerModel { id: picker }
    Component.onCompleted: picker.start(content.current, content.domain)

    Item { width: 1; height: content.inDialog ? 16 : 0 }
    StyledText {
        x: 16
        width: content.width - 32
        bottomPadding: 8
        textStyle: AppTypography.navTitle
        text: I18n.l.taskUiAssignees
    }
    StyledText {
        objectName: "assigneesError"
        visible: picker.view === TaskAssigneePickerModel.Failed
        x: 16
        width: content.width - 32
        topPadding: 16
        bottomPadding: 16
        textStyle: AppTypography.bodyMuted
        text: picker.errorText
        wrapMode: Text.Wrap
    }
    RowsSkeleton {
        visible: picker.view === TaskAssigneePickerModel.Loading
        x: 16
        width: content.width - 32
        rows: 4
    }
    ListView {
        id: list
        // A row that leaves hands the keyboard on to the next (RowFocus).
        RowFocus.kept: true
        objectName: "assigneeList"
        visible: picker.view === TaskAssigneePickerModel.List
        width: content.width
        height: Math.min(contentHeight, content.listMaxHeight)
        interactive: contentHeight > height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: picker.rows
        delegate: TaskCellButton {
            id: row
            required property int index
            required property string email
            required property string name
            required property bool chosen
            objectName: "candidate-" + email
            width: list.width
            height: 60
            Accessible.role: Accessible.CheckBox
            Accessible.name: name
            Accessible.checked: chosen
            onClicked: picker.toggle(row.email)
            Keys.onPressed: (event) => { event.accepted = ListKeys.step(list, row.index, event) }
            Ink {
                hovered: row.hovered
                pressed: row.down
            }
            PersonAvatar {
                id: avatar
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                size: 36
                width: 36
                height: 36
                name: row.name
                email: row.email
            }
            Column {
                x: avatar.x + avatar.width + 12
                width: mark.x - x - 12
                anchors.verticalCenter: parent.verticalCenter
                StyledText {
                    width: parent.width
                    textStyle: AppTypography.rowTitle
                    text: row.name
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                StyledText {
                    width: parent.width
                    textStyle: AppTypography.rowSubtitle
                    text: row.email
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            AppIcon {
                id: mark
                objectName: row.chosen ? "chosenMark" : "freeMark"
                x: row.width - 16 - width
                anchors.verticalCenter: parent.verticalCenter
                name: row.chosen ? "check_circle" : "radio_button_unchecked"
                size: 24
                color: row.chosen ? AppColors.accent : AppColors.textMuted
            }
        }
    }
    Item { width: 1; height: 8 }
    PrimaryButton {
        objectName: "assigneesSave"
        x: 16
        width: content.width - 32
        label: I18n.l.taskUiSave
        onClicked: content.saved(picker.result())
    }
    Item { width: 1; height: 16 }
}
