import QtQuick
import Sovra
import Sovra.Company

// The order sheet of a package: its title and limits, the period (only when it has both
// prices), the domain, the total and Order. Order closes the sheet only with a valid
// domain; otherwise the model says why and the text stays.
SovraBottomSheet {
    id: sheet
    objectName: "orderSheet"

    /// The catalogue's model and the package's id.
    required property PackagesModel model
    property double packageId
    property bool byYear: false
    readonly property orderSheetInfo info: sheet.model.sheetInfo(sheet.packageId)
    readonly property alias domainField: domainField
    /// Called once with (accepted, domain, byYear) when the sheet has closed.
    // A function the opener hands in: QML declares no function type for a property.
    property var answer: null
    property bool _yes: false

    function submit() {
        if (!sheet.model.acceptDomain(domainField.text))
            return
        sheet._yes = true
        sheet.close()
    }

    // The keyboard starts in the domain, the one field to fill.
    focus: true
    onOpened: domainField.forceActiveFocus()
    onClosed: {
        const answer = sheet.answer
        sheet.answer = null
        if (typeof answer === "function")
            answer(sheet._yes, domainField.text, sheet.byYear)
    }

    contentItem: Column {
        leftPadding: 20
        rightPadding: 20
        bottomPadding: 20 + Math.max(0, Qt.inputMethod.keyboardRectangle.height)
        spacing: 14
        readonly property real inner: width - leftPadding - rightPadding

        StyledText {
            objectName: "orderTitle"
            width: parent.inner
            textStyle: AppTypography.adjust(AppTypography.screenTitle, { size: 24 })
            text: sheet.info.title
            elide: Text.ElideRight
        }
        StyledText {
            objectName: "orderInfo"
            width: parent.inner
            textStyle: AppTypography.rowSubtitle
            text: sheet.info.info
            elide: Text.ElideRight
        }
        SegmentSwitch {
            objectName: "orderPeriod"
            visible: sheet.info.both
            width: parent.inner
            values: [false, true]
            selected: sheet.byYear
            labelOf: function (year) { return year ? I18n.l.orderYearly : I18n.l.orderMonthly }
            sublabelOf: function (year) { return year ? sheet.info.yearly : sheet.info.monthly }
            onChanged: (value) => sheet.byYear = value
        }
        SovraTextField {
            id: domainField
            objectName: "orderDomain"
            Accessible.name: label !== "" ? label : placeholderText
            width: parent.inner
            label: I18n.l.orderDomain
            placeholderText: "sirketim.az"
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            // "Done" submits nothing.
            onAccepted: domainField.focus = false
        }
        StyledText {
            width: parent.inner
            textStyle: AppTypography.meta
            wrapMode: Text.Wrap
            text: I18n.l.orderNoDomain
        }
        AppDivider { width: parent.inner }
        Item {
            width: parent.inner
            height: total.implicitHeight
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.rowTitle
                text: I18n.l.orderTotal
            }
            Row {
                anchors.right: parent.right
                StyledText {
                    id: total
                    objectName: "orderTotal"
                    textStyle: AppTypography.adjust(AppTypography.screenTitle, { size: 22, weight: 700 })
                    text: sheet.byYear ? sheet.info.yearlyTotal : sheet.info.monthlyTotal
                }
                StyledText {
                    objectName: "orderTotalPeriod"
                    anchors.baseline: total.baseline
                    textStyle: AppTypography.rowSubtitle
                    text: sheet.byYear ? I18n.l.pkgPerYear : I18n.l.pkgPerMonth
                }
            }
        }
        PrimaryButton {
            objectName: "orderSubmit"
            width: parent.inner
            label: I18n.l.pkgOrder
            onClicked: sheet.submit()
        }
    }
}
