import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Company

// The catalogue page and the activation screen against the stand-in: the two groups' cards,
// a card's order sheet that keeps a bad domain and its text, the other cards ignoring taps
// while the sheet is open, a package ordered by keys alone up to the payment, and a declined
// payment's outcome that closes with nothing.
Item {
    id: root
    width: 1280
    height: 900

    Rectangle {
        id: base
        anchors.fill: parent
    }
    T.StackView {
        id: stack
        anchors.fill: parent
        initialItem: base
    }

    TestCase {
        name: "PackagesViews"
        when: windowShown

        function init() {
            verify(Mailboxes.start(), "the company session")
            stack.pop(null)
        }
        function find(item, name) {
            var child = findChild(item, name)
            verify(child, "no " + name)
            return child
        }
        function cards(item) {
            var out = []
            var walk = function (node) {
                for (var i = 0; i < node.children.length; ++i) {
                    var c = node.children[i]
                    if (c.objectName === "packageCard")
                        out.push(c)
                    walk(c)
                }
            }
            walk(item)
            return out
        }
        function cardOf(item, title) {
            var found = cards(item).filter(function (c) { return c.info.title === title })
            compare(found.length, 1, title)
            return found[0]
        }
        function openPage() {
            var page = stack.push("qrc:/Sovra/Company/PackagesScreen.qml", {})
            verify(page)
            tryVerify(function () { return page.section.model.view === PackagesModel.List }, 8000, "the catalogue")
            waitForRendering(page)
            return page
        }
        function orderSheet(page) {
            var sheet = null
            tryVerify(function () {
                sheet = findChild(page.section, "orderSheet")
                return sheet !== null && sheet.opened
            }, 5000, "the order sheet")
            return sheet
        }

        function focusItem() { return root.Window.window.activeFocusItem }
        // The keyboard's focus is on `item` or inside it.
        function holds(item) {
            for (var f = focusItem(); f; f = f.parent) {
                if (f === item)
                    return true
            }
            return false
        }
        function tabTo(item) {
            for (var i = 0; i < 80 && !holds(item); ++i)
                keyClick(Qt.Key_Tab)
            verify(holds(item), "Tab never reached " + item.objectName)
        }
        function type(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        // A package ordered by keys alone up to the payment: Tab to a card's Order, Space
        // opens the sheet in its domain field, Tab to Order and Return sends the order; the
        // checkout is asked for and its page handed to the browser, and Escape on the payment
        // dialog ends the flow.
        function test_aPackageOrderedByKeys() {
            var page = openPage()
            var model = page.section.model
            var button = find(cardOf(page, "Biznes"), "orderButtonHost").item
            page.forceActiveFocus()
            tabTo(button)
            keyClick(Qt.Key_Space)
            var sheet = orderSheet(page)
            tryVerify(function () { return holds(sheet.domainField) }, 3000, "the sheet starts in its field")
            type("yeni-obyekt.az")
            tabTo(find(sheet, "orderSubmit"))
            keyClick(Qt.Key_Return)
            tryVerify(function () { return !sheet.visible }, 5000, "the sheet closed")
            // A billing address first when the account has none, by keys as well.
            tryVerify(function () {
                var address = findChild(page.section, "addressSheet")
                return Mailboxes.requests("/epoint/checkout") === 1 || (address !== null && address.opened)
            }, 8000, "the checkout or the address")
            var asked = Mailboxes.requests("/epoint/checkout") === 0
            if (asked) {
                var address = findChild(page.section, "addressSheet")
                tryVerify(function () { return holds(find(address, "addressFirst")) }, 3000, "the address starts in its first field")
                keyClick(Qt.Key_A, Qt.ControlModifier)
                type("Nurlan")
                keyClick(Qt.Key_Tab)
                keyClick(Qt.Key_A, Qt.ControlModifier)
                type("Aliyev")
                tabTo(find(address, "addressLine"))
                type("Nizami 10, Baku")
                tabTo(find(address, "addressSave"))
                keyClick(Qt.Key_Return)
            }
            tryVerify(function () { return Mailboxes.requests("/epoint/checkout") === 1 }, 8000, "the checkout")
            compare(Mailboxes.requests("/api/mobile/orders"), asked ? 2 : 1)
            tryVerify(function () { return Mailboxes.openedUrls().length === 1 }, 5000, "the payment page handed to the browser")
            verify(Mailboxes.openedUrls()[0].indexOf("/epoint/pay/") >= 0, Mailboxes.openedUrls()[0])
            var dialog = null
            tryVerify(function () {
                // Made over the window's content.
                dialog = findChild(root.Window.window.contentItem, "paymentDialog")
                return dialog !== null && dialog.opened
            }, 5000, "the payment dialog")
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return !model.ordering }, 5000, "the flow ended")
        }

        function test_cardsInTheirGroups() {
            var page = openPage()
            var all = cards(page)
            compare(all.length, 6)
            compare(all.map(function (c) { return c.info.title }),
                    ["Mini", "Start", "Biznes", "Biznes Pro", "Arxiv 100", "Arxiv 500"])
            var biznes = cardOf(page, "Biznes")
            verify(find(biznes, "popularTag").visible)
            compare(find(biznes, "packageSecondLine").text, "90 ₼/yr")
            verify(!find(cardOf(page, "Start"), "popularTag").visible)
            // Cards at most 300 wide, as many columns as fit.
            verify(biznes.width <= 300)
            verify(biznes.height >= 236)
        }

        // A card's feature lines stay clear of its order button, in a narrow window too,
        // where the cards are at their narrowest; the cards of a group share one height.
        function test_featureLinesClearOfTheOrderButton_data() {
            return [{ tag: "wide", width: 1280 }, { tag: "narrow", width: 360 }]
        }
        function test_featureLinesClearOfTheOrderButton(data) {
            root.width = data.width
            var page = openPage()
            var all = cards(page)
            verify(all.length > 0)
            for (var i = 0; i < all.length; ++i) {
                var card = all[i]
                var line = find(card, "packageMailboxes")
                var button = find(card, "orderButtonHost")
                var bottom = line.mapToItem(card, 0, line.height).y
                verify(bottom + 12 <= button.y, card.info.title + ": the last line ends at " + bottom
                       + ", the button starts at " + button.y)
                var first = all.filter(function (c) { return c.parent === card.parent })[0]
                compare(card.height, first.height)
            }
            root.width = 1280
        }

        function test_orderSheetKeepsABadDomain() {
            var page = openPage()
            var model = page.section.model
            mouseClick(cardOf(page, "Biznes"))
            var sheet = orderSheet(page)
            verify(model.ordering)
            verify(find(sheet, "orderPeriod").visible)
            compare(find(sheet, "orderTotal").text, "9 ₼")
            // Another card ignores taps while a flow runs.
            verify(!model.order(31))
            sheet.domainField.text = "yeni obyekt"
            mouseClick(find(sheet, "orderSubmit"))
            wait(50)
            verify(sheet.opened)
            compare(sheet.domainField.text, "yeni obyekt")
            compare(Snacks.host.text, I18n.l.orderBadDomain)
            compare(Mailboxes.requests("/api/mobile/orders"), 0)
            sheet.close()
            tryVerify(function () { return !model.ordering }, 5000, "the flow ended")
            compare(Mailboxes.requests("/api/mobile/orders"), 0)
        }

        function test_yearlyOnlyHasNoSwitch() {
            var page = openPage()
            mouseClick(find(cardOf(page, "Biznes Pro"), "orderButtonHost").item)
            var sheet = orderSheet(page)
            verify(!find(sheet, "orderPeriod").visible)
            compare(find(sheet, "orderTotal").text, "120.50 ₼")
            compare(find(sheet, "orderTotalPeriod").text, I18n.l.pkgPerYear)
            sheet.close()
            tryVerify(function () { return !page.section.model.ordering }, 5000)
        }

        function test_declinedPaymentClosesWithNothing() {
            Mailboxes.answer("/epoint/status/EP-shot", 200, '{"status":"success","order_status":"failed"}')
            var screen = stack.push("qrc:/Sovra/Company/ActivationScreen.qml",
                                    { orderId: "EP-shot", domain: "fail-kart.az" })
            verify(screen)
            var answers = []
            screen.finished.connect(function (ready) { answers.push(ready) })
            tryVerify(function () { return screen.model.outcome === ActivationModel.PaymentFailed }, 8000)
            verify(find(screen, "activationClose").visible)
            compare(find(screen, "outcomeText").text, I18n.l.payFailed)
            verify(!find(screen, "openMailboxes").visible)
            mouseClick(find(screen, "outcomeClose"))
            compare(answers.length, 1)
            compare(answers[0], undefined)
            tryVerify(function () { return stack.depth === 1 }, 3000, "the screen closed")
        }
    }
}
