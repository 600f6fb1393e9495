import QtQuick
import QtTest
import Sovra
import Sovra.Search

Item {
    id: page
    width: 420
    height: 800

    Component {
        id: screenComp
        SearchScreen {
            anchors.fill: parent
        }
    }
    Component {
        id: hostedComp
        SearchScreen {
            anchors.fill: parent
            instance: "person:leyla"
            hideField: true
            initialQuery: "from:leyla"
            initialScope: "unread"
        }
    }
    SignalSpy { id: openSpy; signalName: "openRequested" }
    SignalSpy { id: attachmentSpy; signalName: "attachmentOpenRequested" }

    TestCase {
        name: "SearchScreen"
        when: windowShown

        function init() {
            Harness.reset()
            Harness.setLanguage("en")
            openSpy.clear()
            attachmentSpy.clear()
        }

        function make(comp) {
            var screen = createTemporaryObject(comp || screenComp, page)
            openSpy.target = screen
            attachmentSpy.target = screen
            return screen
        }
        function type(screen, text) {
            var field = findChild(screen, "searchField")
            field.forceActiveFocus()
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function shown(screen, name) {
            var item = findChild(screen, name)
            return item !== null && item.visible
        }
        function results(screen, query) {
            type(screen, query)
            tryCompare(screen, "view", MailSearchModel.Results, 5000)
            return findChild(screen, "searchResults")
        }

        function test_promptUntilTwoLettersThenOneSearch() {
            var screen = make()
            verify(shown(screen, "searchPrompt"))
            verify(!shown(screen, "scopeStrip"))
            type(screen, "l")
            wait(500)
            compare(Harness.searches(), 0)
            verify(shown(screen, "searchPrompt"))

            type(screen, "ayihe")
            verify(shown(screen, "scopeStrip"))
            var list = results(screen, "")
            compare(Harness.searches(), 1)
            compare(Harness.searches("layihe", 1), 1)
            compare(findChild(screen, "searchHeader").text, "103 results")
            verify(list.count === 30)
            waitForRendering(screen)

            // Deleting back to one letter shows the prompt at once.
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Backspace)
            compare(screen.view, MailSearchModel.Prompt)
            verify(!shown(screen, "scopeStrip"))
        }

        function test_loadingEmptyAndErrorStates() {
            var screen = make()
            Harness.setDelay(300)
            type(screen, "zzqq")
            tryCompare(screen, "view", MailSearchModel.Loading, 2000)
            verify(shown(screen, "searchSkeleton"))
            tryCompare(screen, "view", MailSearchModel.Empty, 5000)
            compare(findChild(findChild(screen, "searchEmpty"), "message").text, "Nothing found for “zzqq”.")

            // A failure of a new query replaces the results of the one before.
            Harness.setDelay(0)
            screen.search.start("layihe", "all")
            tryCompare(screen, "view", MailSearchModel.Results, 5000)
            Harness.failWith(503, "Search is down.")
            screen.search.start("smeta", "all")
            tryCompare(screen, "view", MailSearchModel.Error, 5000)
            var error = findChild(screen, "searchError")
            compare(findChild(error, "message").text, "Search is down.")

            Harness.failWith(0)
            mouseClick(findChild(error, "retryButton"))
            tryCompare(screen, "view", MailSearchModel.Results, 5000)
            compare(findChild(screen, "searchHeader").text, "11 results")
        }

        function test_truncatedHeader() {
            var screen = make()
            results(screen, "nurlan")
            compare(findChild(screen, "searchHeader").text,
                    "30+ results · results were cut off, narrow your search")
            Harness.setLanguage("ru")
            tryCompare(findChild(screen, "searchHeader"), "text",
                       "30+ результатов · результат обрезан, уточните запрос", 2000)
        }

        function test_scopeStripSearchesAgain() {
            var screen = make()
            results(screen, "layihe")
            Harness.clearRequests()
            var strip = findChild(screen, "scopeStrip")
            compare(strip.selected, "all")
            strip.changed("starred")
            compare(screen.search.scope, "starred")
            tryCompare(findChild(screen, "searchHeader"), "text", "6 results", 5000)
            compare(Harness.searches("layihe", 1), 1)
        }

        function test_furtherPagesNearTheEnd() {
            var screen = make()
            var list = results(screen, "layihe")
            compare(Harness.searches("layihe", 2), 0)
            Harness.setDelay(300)
            list.positionViewAtEnd()
            tryCompare(screen.search, "loadingMore", true, 2000)
            tryVerify(function () { return shown(screen, "searchMoreSpinner") }, 2000)
            tryCompare(list, "count", 60, 5000)
            compare(Harness.searches("layihe", 2), 1)
            // Down to the last page, then no further request however far it scrolls.
            Harness.setDelay(0)
            for (var i = 0; i < 10 && list.count < 103; ++i) {
                list.positionViewAtEnd()
                wait(100)
            }
            compare(list.count, 103)
            Harness.clearRequests()
            list.positionViewAtEnd()
            list.positionViewAtBeginning()
            list.positionViewAtEnd()
            wait(200)
            compare(Harness.searches(), 0)
        }

        function test_keyboardAndPointer() {
            var screen = make()
            var list = results(screen, "smeta")
            // Down leaves the field for the results; Enter opens the current one.
            keyClick(Qt.Key_Down)
            verify(list.activeFocus)
            compare(list.currentIndex, 0)
            keyClick(Qt.Key_Down)
            compare(list.currentIndex, 1)
            keyClick(Qt.Key_Return)
            compare(openSpy.count, 1)
            compare(openSpy.signalArguments[0][0].uid, screen.search.results.get(1).message.uid)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            verify(findChild(screen, "searchField").input.activeFocus)

            // A click on a row opens it too.
            mouseClick(list.itemAtIndex(2))
            compare(openSpy.count, 2)
            compare(openSpy.signalArguments[1][0].uid, screen.search.results.get(2).message.uid)
            compare(openSpy.signalArguments[1][0].folderId, screen.search.results.get(2).message.folderId)

            // Escape clears the search.
            keyClick(Qt.Key_Escape)
            compare(screen.view, MailSearchModel.Prompt)
            compare(findChild(screen, "searchField").text, "")
            compare(screen.search.query, "")
        }

        function test_attachmentTapNamesTheMessage() {
            var screen = make()
            var list = results(screen, "layihe")
            screen.search.setScope("attachments")
            tryCompare(screen.search, "loading", false, 5000)
            tryVerify(function () { return list.count > 0 }, 5000)
            var hit = screen.search.results.get(0)
            // The list takes in model changes when it next lays out.
            tryVerify(function () {
                var item = list.itemAtIndex(0)
                return item !== null && item.message.key === hit.message.key
            }, 2000)
            var row = list.itemAtIndex(0).children[0]
            row.attachmentTapped(hit.message.attachments[0])
            compare(attachmentSpy.count, 1)
            compare(attachmentSpy.signalArguments[0][0], hit.message.folderId)
            compare(attachmentSpy.signalArguments[0][1], hit.message.uid)
            compare(attachmentSpy.signalArguments[0][2].id, hit.message.attachments[0].id)
        }

        function test_hostedWithAPreparedQuery() {
            var screen = make(hostedComp)
            verify(!shown(screen, "searchField"))
            tryCompare(screen, "view", MailSearchModel.Results, 5000)
            compare(screen.search.query, "from:leyla")
            compare(screen.search.scope, "unread")
            compare(Harness.searches("from:leyla", 1), 1)
            // The application's search is not touched.
            var shared = createTemporaryObject(screenComp, page)
            compare(shared.view, MailSearchModel.Prompt)
        }

        function test_theSharedSearchIsKeptWhenComingBack() {
            var first = make()
            results(first, "smeta")
            first.destroy()
            wait(0)
            var again = make()
            compare(again.view, MailSearchModel.Results)
            compare(findChild(again, "searchField").text, "smeta")
        }
    }
}
