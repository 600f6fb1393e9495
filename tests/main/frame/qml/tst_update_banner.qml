import QtQuick
import QtTest
import Sovra
import Sovra.Update

Item {
    id: page
    width: 900
    height: 400

    Component {
        id: bannerComp
        UpdateBanner { width: page.width }
    }

    TestCase {
        name: "UpdateBanner"
        when: windowShown

        function init() {
            Frame.clearOffer()
            Frame.setInstall("idle", 0)
            Frame.resetCounts()
        }
        function part(banner, name) {
            return findChild(banner, name)
        }
        function shownBanner(version, build) {
            var banner = createTemporaryObject(bannerComp, page)
            Frame.setOffer(version, build)
            tryVerify(function () { return banner.height > 0 })
            waitForRendering(banner)
            return banner
        }

        function test_nothingWithoutAnOffer() {
            var banner = createTemporaryObject(bannerComp, page)
            compare(banner.height, 0)
            verify(!banner.visible)
        }

        function test_offerShowsTheCard() {
            var banner = shownBanner("2.1.0", 42)
            var card = part(banner, "updateCard")
            verify(card.width <= 460)
            compare(card.x, Math.round((banner.width - card.width) / 2))
            compare(part(banner, "updateTitle").text, I18n.l.updateAvailable)
            compare(part(banner, "updateSubtitle").text, I18n.l.updateReady("2.1.0"))
            verify(part(banner, "updateClose").visible)
            verify(part(banner, "updateLater").visible)
            compare(part(banner, "updatePill").label, I18n.l.updateNow)
            verify(!part(banner, "updateProgress").visible)

            mouseClick(part(banner, "updatePill"))
            compare(Frame.startedBuild, 42)
        }

        function test_stagesOfTheInstaller_data() {
            return [
                { tag: "downloading with a size", stage: "downloading", progress: 0.25, subtitle: I18n.l.updateDownloading,
                  bar: true, indeterminate: false, actions: false },
                { tag: "downloading without a size", stage: "downloading", progress: -1, subtitle: I18n.l.updateDownloading,
                  bar: true, indeterminate: true, actions: false },
                { tag: "installing", stage: "installing", progress: 0, subtitle: I18n.l.updateInstalling,
                  bar: false, indeterminate: false, actions: false },
                { tag: "failed", stage: "failed", progress: 0, subtitle: I18n.l.updateFailed,
                  bar: false, indeterminate: false, actions: true }
            ]
        }
        function test_stagesOfTheInstaller(data) {
            var banner = shownBanner("2.1.0", 42)
            Frame.setInstall(data.stage, data.progress)
            tryCompare(part(banner, "updateSubtitle"), "text", data.subtitle)
            var bar = part(banner, "updateProgress")
            compare(bar.visible, data.bar)
            if (data.bar) {
                compare(bar.indeterminate, data.indeterminate)
                if (!data.indeterminate)
                    compare(bar.value, data.progress)
            }
            compare(part(banner, "updateClose").visible, data.actions)
            compare(part(banner, "updatePill").visible, data.actions)
            if (data.stage === "failed") {
                verify(!part(banner, "updateLater").visible)
                compare(part(banner, "updatePill").label, I18n.l.updateRetry)
                mouseClick(part(banner, "updatePill"))
                compare(Frame.startedBuild, 42)
            }
        }

        function test_putOffLastsForThatBuild_data() {
            return [ { tag: "later", button: "updateLater" }, { tag: "close", button: "updateClose" } ]
        }
        function test_putOffLastsForThatBuild(data) {
            var banner = shownBanner("2.1.0", 42)
            mouseClick(part(banner, data.button))
            compare(banner.height, 0)
            verify(!banner.visible)
            compare(Frame.startedBuild, 0)
            // The next check still offers 42: nothing.
            Frame.setOffer("2.1.0", 42)
            wait(50)
            compare(banner.height, 0)
            // A newer build shows the card again.
            Frame.setOffer("2.2.0", 43)
            tryVerify(function () { return banner.height > 0 })
            compare(part(banner, "updateSubtitle").text, I18n.l.updateReady("2.2.0"))
        }
    }
}
