import QtQuick
import QtTest
import Sovra
import Sovra.Company

Item {
    id: page
    width: 1200
    height: 800

    Component {
        id: companyComp
        CompanyShell { height: page.height }
    }

    TestCase {
        name: "Shells"
        when: windowShown

        function init() {
            Frame.resetCounts()
        }

        function test_companyShellRailOrBottomBar() {
            var shell = createTemporaryObject(companyComp, page, { width: 1000 })
            verify(findChild(shell, "rail").visible)
            compare(findChild(shell, "rail").width, 248)
            verify(!findChild(shell, "bottomBar").active)
            compare(shell.tab, 0)
            compare(findChild(shell, "appBar").title, I18n.l.profileManagerPanel)
            // The rail's credit note closes with the application's version.
            var version = findChild(shell, "version")
            tryVerify(function () { return version.visible && /\d/.test(version.text) }, 5000, "version shown")
            waitForRendering(shell)
            grabImage(shell).save(Frame.buildDir + "/company-wide.png")
            mouseClick(findChild(shell, "railRow4"))
            compare(shell.tab, 4)
            compare(findChild(shell, "appBar").title, I18n.l.navProfile)

            shell.width = 999
            waitForRendering(shell)
            verify(!findChild(shell, "rail").visible)
            verify(findChild(shell, "bottomBar").active)
            compare(shell.tab, 4)
            verify(findChild(shell, "navItem4").selected)
            compare(findChild(shell, "navItem0").label, I18n.l.navPanel)
            mouseClick(findChild(shell, "navItem3"))
            compare(shell.tab, 3)
            compare(findChild(shell, "appBar").title, I18n.l.statsTitle)
            // Every tab page stays alive; only the selected one shows.
            for (var i = 0; i < 5; ++i)
                compare(findChild(shell, "page" + i).visible, i === 3)
            // The chat tab is the chat list on a page stack of its own.
            var chatStack = findChild(findChild(shell, "page1"), "chatStack")
            verify(chatStack)
            tryVerify(function () { return findChild(chatStack, "chatListScreen") !== null }, 5000)
            compare(chatStack.depth, 1)
            waitForRendering(shell)
            grabImage(shell).save(Frame.buildDir + "/company-narrow.png")
        }
    }
}
