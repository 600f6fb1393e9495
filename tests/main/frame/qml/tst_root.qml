import QtQuick
import QtTest
import Sovra
import Sovra.App
import Sovra.Auth

Item {
    id: page
    width: 1200
    height: 800

    Component {
        id: rootComp
        Root { anchors.fill: parent }
    }
    Component {
        id: registerComp
        RegisterScreen {}
    }

    TestCase {
        name: "Root"
        when: windowShown

        function init() {
            Frame.clearOffer()
            Frame.setStage("checking", "")
            ThemeEnv.animationsEnabled = true
        }

        function stageArea(root) { return findChild(root, "stageArea") }
        // The banner comes once the first view after the splash is on screen.
        function bannerOf(root) {
            var banner = null
            tryVerify(function () { banner = findChild(root, "updateBanner"); return banner !== null })
            return banner
        }
        function views(root) {
            var out = []
            var kids = stageArea(root).children
            for (var i = 0; i < kids.length; ++i)
                out.push(kids[i])
            return out
        }

        function test_viewOfEachStage_data() {
            return [
                { tag: "checking", stage: "checking", email: "", key: "splash", type: "SplashScreen" },
                { tag: "loggedOut", stage: "loggedOut", email: "", key: "login", type: "LoginScreen" },
                { tag: "twoFactor", stage: "twoFactor", email: "", key: "2fa", type: "TwoFactorScreen" },
                { tag: "company", stage: "loggedIn", email: "", key: "company", type: "CompanyShell" },
                { tag: "inbox", stage: "loggedIn", email: "ali@corp.az", key: "inbox", type: "InboxShell" }
            ]
        }
        function test_viewOfEachStage(data) {
            Frame.setStage(data.stage, data.email)
            var root = createTemporaryObject(rootComp, page)
            compare(root.currentKey, data.key)
            var shown = views(root)
            compare(shown.length, 1)
            compare(shown[0].opacity, 1)
            verify(shown[0].item !== null)
            verify(String(shown[0].item).indexOf(data.type) === 0, String(shown[0].item))
        }

        function test_newViewFadesInAlongTheCurveOldFadesOut() {
            Frame.setStage("loggedOut", "")
            var root = createTemporaryObject(rootComp, page)
            var login = root.currentView
            Frame.setStage("loggedIn", "ali@corp.az")
            compare(root.currentKey, "inbox")
            var inbox = root.currentView
            verify(inbox !== login)
            compare(views(root).length, 2)
            // The incoming view sits above the outgoing one.
            compare(views(root)[1], inbox)
            wait(60)
            if (views(root).length === 2) {
                // The cubic (0.2, 0.7, 0.3, 1.0) runs ahead of the linear fade-out.
                verify(inbox.opacity > 1 - login.opacity, inbox.opacity + " / " + login.opacity)
                verify(inbox.opacity < 1)
            }
            tryCompare(root, "currentKey", "inbox")
            tryVerify(function () { return views(root).length === 1 }, 5000)
            compare(inbox.opacity, 1)
            compare(views(root)[0], inbox)
        }

        function test_sameKeyKeepsTheView() {
            Frame.setStage("loggedIn", "ali@corp.az")
            var root = createTemporaryObject(rootComp, page)
            var inbox = root.currentView
            var shell = inbox.item
            // Another mailbox becomes active: still the inbox shell, the same one.
            Frame.setStage("loggedIn", "veli@corp.az")
            compare(root.currentView, inbox)
            compare(inbox.item, shell)
            compare(views(root).length, 1)
            compare(shell.model.activeEmail, "veli@corp.az")
            // No mailbox left: the company shell comes in.
            Frame.setStage("loggedIn", "")
            compare(root.currentKey, "company")
            tryVerify(function () { return views(root).length === 1 }, 5000)
            verify(String(root.currentView.item).indexOf("CompanyShell") === 0)
        }

        function test_withoutAnimationsTheSwitchIsImmediate() {
            ThemeEnv.animationsEnabled = false
            Frame.setStage("loggedOut", "")
            var root = createTemporaryObject(rootComp, page)
            Frame.setStage("twoFactor", "")
            compare(root.currentKey, "2fa")
            compare(views(root).length, 1)
            compare(root.currentView.opacity, 1)
        }

        function test_bannerTakesNoHeightWithoutAnOffer() {
            Frame.setStage("loggedOut", "")
            var root = createTemporaryObject(rootComp, page)
            var banner = bannerOf(root)
            compare(banner.height, 0)
            compare(stageArea(root).y, 0)
            compare(stageArea(root).height, page.height)
            Frame.setOffer("2.0.0", 42)
            tryVerify(function () { return banner.height > 0 })
            compare(stageArea(root).y, banner.height)
            compare(stageArea(root).height, page.height - banner.height)
            Frame.clearOffer()
            tryCompare(banner, "height", 0)
            compare(stageArea(root).y, 0)
        }

        // The first Flickable below `item`, depth first.
        function scrollerIn(item) {
            for (var i = 0; i < item.children.length; ++i) {
                var c = item.children[i]
                if (c instanceof Flickable)
                    return c
                var inner = scrollerIn(c)
                if (inner)
                    return inner
            }
            return null
        }
        // The screen stays inside the height it is given and everything on it can be
        // scrolled to: nothing sits below the end of its scroller's content.
        function verifyFitsOrScrolls(screen, height) {
            compare(screen.height, height)
            var flick = scrollerIn(screen)
            verify(flick !== null, "the screen scrolls")
            verify(flick.y + flick.height <= height + 0.5, "the scroller ends inside the screen")
            var content = flick.contentItem.childrenRect
            verify(content.y + content.height <= flick.contentHeight + 0.5,
                   "content " + (content.y + content.height) + " within " + flick.contentHeight)
            flick.contentY = Math.max(0, flick.contentHeight - flick.height)
            compare(flick.atYEnd || flick.contentHeight <= flick.height, true)
        }

        function test_screensFitUnderTheBanner_data() {
            return [ { tag: "sign-in", stage: "loggedOut" }, { tag: "two-step", stage: "twoFactor" } ]
        }
        function test_screensFitUnderTheBanner(data) {
            page.width = 1280
            page.height = 720
            Frame.setOffer("2.0.0", 42)
            Frame.setStage(data.stage, "")
            var root = createTemporaryObject(rootComp, page)
            var banner = bannerOf(root)
            tryVerify(function () { return banner.height > 0 })
            tryVerify(function () { return root.currentView.item !== null && root.currentView.opacity === 1 })
            verifyFitsOrScrolls(root.currentView.item, 720 - banner.height)
            // The registration page is pushed over the sign-in screen at the same size.
            if (data.stage === "loggedOut") {
                var register = createTemporaryObject(registerComp, stageArea(root),
                                                     { width: 1280, height: 720 - banner.height })
                verifyFitsOrScrolls(register, 720 - banner.height)
            }
            page.width = 1200
            page.height = 800
        }
    }
}
