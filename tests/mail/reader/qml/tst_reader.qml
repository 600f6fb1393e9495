import QtQuick
import QtTest
import Sovra
import Sovra.Mail

Item {
    id: page
    width: 640
    height: 900

    AppColorsScope { id: palette; mode: "dark" }

    Component {
        id: screenComp
        MessageScreen { anchors.fill: parent }
    }
    Component {
        id: bodyComp
        MailBodyView { width: 400 }
    }
    Component {
        id: mapComp
        AzMapWatermark {}
    }

    TestCase {
        name: "MessageScreen"
        when: windowShown

        function init() {
            Reader.reset()
            palette.mode = "dark"
        }
        function part(item, name) {
            return findChild(item, name)
        }
        function opened(kind) {
            var ref = Reader.refOf(kind)
            verify(ref.uid > 0, "the demo inbox has a message of kind " + kind)
            var screen = createTemporaryObject(screenComp, page, { ref: ref })
            tryVerify(function () { return screen.reader.present || (!screen.reader.loading && !screen.reader.present) }, 5000)
            waitForRendering(screen)
            return screen
        }

        function test_aMessageWithOneRecipient() {
            var screen = opened("plain")
            verify(part(screen, "replyBar").visible)
            verify(!part(screen, "replyAllButton").visible)
            verify(part(screen, "replyButton").visible)
            verify(!part(screen, "attachmentSection").visible)
            verify(!part(screen, "threadSection").visible)
            verify(!part(screen, "imagesGate").visible)
            compare(part(screen, "subject").text, screen.reader.subject)
            compare(part(screen, "subject").textFormat, Text.PlainText)

            // The date line opens the recipients.
            var details = part(screen, "recipientDetails")
            verify(!details.visible)
            mouseClick(part(screen, "dateLine"))
            verify(details.visible)
            mouseClick(part(screen, "dateLine"))
            verify(!details.visible)
        }

        function test_theWheelAndTheKeysScrollOverTheBody() {
            var screen = opened("thread")
            screen.anchors.fill = undefined
            screen.width = 400
            screen.height = 360
            var scroller = part(screen, "readerScroller")
            tryVerify(function () { return scroller.contentHeight > scroller.height })
            var body = part(screen, "bodyView")
            mouseWheel(body, body.width / 2, 10, 0, -240)
            tryVerify(function () { return scroller.contentY > 0 })
            scroller.forceActiveFocus()
            keyClick(Qt.Key_Home)
            compare(scroller.contentY, 0)
            keyClick(Qt.Key_PageDown)
            verify(scroller.contentY > 0)
        }

        function test_replyAllShowsWithSeveralRecipients() {
            var screen = opened("replyAll")
            verify(part(screen, "replyAllButton").visible)
        }

        function test_replyActionsAskForComposePages() {
            var screen = opened("replyAll")
            var asked = []
            screen.composeRequested.connect(function (mode, message, recipient, own) {
                asked.push({ mode: mode, uid: message ? message.uid : -1, recipient: recipient, own: own })
            })
            mouseClick(part(screen, "replyButton"))
            mouseClick(part(screen, "replyAllButton"))
            mouseClick(part(screen, "forwardButton"))
            compare(asked.length, 3)
            compare(asked[0].mode, "reply")
            compare(asked[1].mode, "replyAll")
            compare(asked[2].mode, "forward")
            compare(asked[0].uid, screen.ref.uid)
            compare(asked[0].own, Reader.ownAddress())
            // A mail link of the body: a fresh page to its address.
            verify(part(screen, "bodyView").openLink("mailto:%6Eurlan%40example.az"))
            compare(asked[3].mode, "fresh")
            compare(asked[3].recipient, "nurlan@example.az")
            compare(asked[3].uid, -1)
        }

        function test_blockedImagesShowOnRequest() {
            Reader.setBlockImages(true)
            var screen = opened("remoteImages")
            var gate = part(screen, "imagesGate")
            verify(gate.visible)
            compare(Reader.lastQuery("/messages/" + screen.ref.uid, "remote_images"), "")
            mouseClick(part(screen, "showImagesButton"))
            tryVerify(function () { return !gate.visible }, 5000)
            // The gate hides as the reload starts; the request reaches the service a moment later.
            tryVerify(function () { return Reader.lastQuery("/messages/" + screen.ref.uid, "remote_images") === "1" }, 5000)
            verify(screen.reader.remoteImages)
        }

        function test_anAttachmentOpensOnceAndShowsItIsBusy() {
            Reader.delayAttachments(600)
            var screen = opened("attachments")
            var section = part(screen, "attachmentSection")
            verify(section.visible)
            var rows = []
            for (var i = 0; i < section.children.length; ++i) {
                var row = findChild(section.children[i], "attachmentName")
                if (row)
                    rows.push(section.children[i])
            }
            verify(rows.length >= 2)
            var first = rows[0].children[0]
            mouseClick(first)
            tryVerify(function () { return part(first, "spinner").visible })
            mouseClick(first)
            verify(!part(rows[1].children[0], "spinner").visible)
            tryVerify(function () { return !part(first, "spinner").visible }, 5000)
            compare(Reader.count("/attachments/"), 1)
            compare(Reader.opened(), 1)
        }

        function test_aFailedLoadOffersARetry() {
            var uid = Reader.uidOf("thread")
            Reader.failBody(uid)
            var screen = createTemporaryObject(screenComp, page, { ref: Reader.refOf("thread") })
            var error = part(screen, "readerError")
            tryVerify(function () { return error.visible }, 5000)
            verify(!part(screen, "replyBar").visible)
            verify(!part(screen, "starButton").visible)
            Reader.failBody(-1)
            mouseClick(findChild(error, "retryButton"))
            tryVerify(function () { return screen.reader.present }, 5000)
            verify(!error.visible)
            verify(part(screen, "threadSection").visible)
        }

        function test_starFollowsTheMessage() {
            var screen = opened("plain")
            var star = part(screen, "starButton")
            var before = screen.reader.starred
            mouseClick(star)
            tryVerify(function () { return screen.reader.starred !== before })
            compare(star.iconName, screen.reader.starred ? "star_rounded" : "star_border_rounded")
            mouseClick(star)
            tryVerify(function () { return screen.reader.starred === before })
        }
    }

    TestCase {
        name: "MailBodyView"
        when: windowShown

        function init() {
            palette.mode = "dark"
        }
        function test_frames_data() {
            return [
                // The card's own padding; a marked element's lies in the body (tst_mail_html).
                { tag: "the service's wrapper", html: "<div data-sovra-body><p>a</p></div>", light: false,
                  card: true, inset: 0, dark: true },
                { tag: "a leading style element", html: "<style>p{}</style><p>a</p>", light: false,
                  card: true, inset: 0, dark: true },
                { tag: "asked for a light background", html: "<p>a</p>", light: true, card: true, inset: 16, dark: true },
                { tag: "both: the wrapper's padding only", html: "<div data-sovra-body><p>a</p></div>", light: true,
                  card: true, inset: 0, dark: true },
                { tag: "a light background with the wrapper inside: the card's padding",
                  html: "<p>a</p><div data-sovra-body><p>b</p></div>", light: true, card: true, inset: 16, dark: true },
                { tag: "no card, the wrapper inside", html: "<p>a</p><div data-sovra-body>b</div>",
                  light: false, card: false, inset: 0, dark: false },
                { tag: "plain html", html: "<p>a</p>", light: false, card: false, inset: 0, dark: false },
            ]
        }
        function test_frames(data) {
            var body = createTemporaryObject(bodyComp, page, { html: data.html, needsLightBg: data.light })
            compare(findChild(body, "bodyCard").visible, data.card)
            compare(body.inset, data.inset)
            compare(String(body.textColor), data.dark ? "#16181d" : String(AppColors.text))
        }
        function test_remotePicturesShowOnlyFromTheirFetchedCopies() {
            var html = "<p>a<img src=\"https://pictures.example/a.png\"><img src=\"https://pictures.example/b.png\"></p>"
            var body = createTemporaryObject(bodyComp, page, { html: html, remoteImages: true,
                pictures: { "https://pictures.example/a.png": "image://sovramail/abc" } })
            verify(body.shownText.indexOf("image://sovramail/abc") >= 0, body.shownText)
            verify(body.shownText.indexOf("pictures.example") < 0, body.shownText)
            // Without the permission nothing of them is shown, fetched copy or not.
            body.remoteImages = false
            verify(body.shownText.indexOf("<img") < 0 && body.shownText.indexOf("sovramail") < 0, body.shownText)
        }
        function test_plainTextIsNeverMarkup() {
            var body = createTemporaryObject(bodyComp, page, { plainText: "<b>x</b> https://example.az" })
            verify(body.shownText.indexOf("&lt;b&gt;x&lt;/b&gt;") >= 0 || body.shownText.indexOf("&lt;b&gt;") >= 0)
            verify(!findChild(body, "bodyCard").visible)
        }
        function test_linksGoToTheHandler() {
            var got = []
            var body = createTemporaryObject(bodyComp, page, { html: "<p><a href=\"https://example.az\">x</a></p>",
                                                              onOpenUrl: function (url) { got.push(url); return true } })
            verify(body.openLink("https://example.az"))
            compare(got, ["https://example.az"])
        }
    }

    TestCase {
        name: "AzMapWatermark"
        when: windowShown

        function test_sizes_data() {
            return [
                { tag: "wide and low: height-bound", w: 1000, h: 300, mapW: 299.12, mapH: 234 },
                { tag: "narrow and tall", w: 400, h: 800, mapW: 312, mapH: 244.07 },
                { tag: "large: the 360 px cap", w: 800, h: 800, mapW: 360, mapH: 281.62 },
                { tag: "no height", w: 400, h: 0, mapW: 0, mapH: 0 },
            ]
        }
        function test_sizes(data) {
            var map = createTemporaryObject(mapComp, page, { width: data.w, height: data.h })
            fuzzyCompare(map.mapWidth, data.mapW, 0.01)
            fuzzyCompare(map.mapHeight, data.mapH, 0.01)
            verify(!map.enabled)
            compare(map.rings.length, 6)
        }
    }
}
