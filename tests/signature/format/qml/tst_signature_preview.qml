import QtQuick
import QtTest
import Sovra
import Sovra.Signature

Item {
    id: root
    width: 700
    height: 700

    Rectangle { anchors.fill: parent; color: "#FFFFFF" }

    Component {
        id: previewComp
        SignaturePreview { width: 560 }
    }
    Component {
        id: iconComp
        SignatureIconWidget { size: 18; width: 18; height: 18 }
    }
    Component {
        id: gridComp
        SignatureContactGrid { width: 400 }
    }

    TestCase {
        name: "SignaturePreview"
        when: windowShown

        function all(item, objectName, out) {
            out = out || []
            if (!item)
                return out
            if (item.objectName === objectName && item.visible)
                out.push(item)
            var kids = item.children
            for (var i = 0; i < kids.length; ++i)
                all(kids[i], objectName, out)
            return out
        }
        function one(item, objectName) {
            var found = all(item, objectName)
            verify(found.length === 1, "one visible " + objectName + ", found " + found.length)
            return found[0]
        }
        function make(props) {
            var p = createTemporaryObject(previewComp, root, props)
            verify(p)
            waitForRendering(p)
            return p
        }
        function fields(v) { return SignatureFormat.fields(v) }
        function style(v) { return SignatureFormat.style(v) }

        function test_noLeftColumnWithoutBytes() {
            // The flags alone draw nothing: the text column starts at the box's padding.
            var p = make({ template: "pro", fields: fields({ name: "Leyla", photo: true, logo: true }) })
            compare(all(p, "leftColumn").length, 0)
            compare(all(p, "photo").length, 0)
            var name = one(p, "nameText")
            compare(name.mapToItem(p, 0, 0).x, 1 + 20)

            // Bytes without the flags draw nothing either.
            var q = make({ template: "classic", fields: fields({ name: "Leyla" }), photoImage: redPhoto, logoImage: wideLogo })
            compare(all(q, "leftColumn").length, 0)
            compare(one(q, "nameText").mapToItem(q, 0, 0).x, 16 + 3 + 14)
        }

        function test_logoWithoutGap() {
            var p = make({ template: "classic", fields: fields({ name: "Leyla", logo: true }), logoImage: wideLogo })
            var column = one(p, "leftColumn")
            var logo = one(p, "logo")
            compare(logo.mapToItem(column, 0, 0).y, 0)
            compare(logo.width, 56)
            compare(logo.height, 14) // 200 x 50 fitted to a width of 56
            compare(one(p, "nameText").mapToItem(p, 0, 0).x, 16 + 56 + 14 + 3 + 14)

            var both = make({ template: "pro", style: style({ size: "large" }), fields: fields({ name: "L", photo: true, logo: true }),
                              photoImage: redPhoto, logoImage: wideLogo })
            var photo = one(both, "photo")
            compare(photo.width, 96 * 1.15)
            compare(one(both, "logo").mapToItem(photo, 0, 0).y, photo.height + 10 * 1.15)
        }

        function test_contactGridRows() {
            var five = [
                { icon: "phone", text: "+994 50 210 11 01", link: "" },
                { icon: "mail", text: "a@b.az", link: "" },
                { icon: "web", text: "b.az", link: "" },
                { icon: "address", text: "Bakı", link: "" },
                { icon: "phone", text: "+994 12 000 00 00", link: "" },
            ]
            var grid = createTemporaryObject(gridComp, root, { contacts: five, k: 1 })
            waitForRendering(grid)
            var rows = all(grid, "gridRow")
            compare(rows.length, 3)
            compare(all(rows[0], "gridCell").length, 2)
            compare(all(rows[2], "gridCell").length, 1)
            var cells = all(rows[0], "gridCell")
            compare(cells[0].width, (400 - 24) / 2)
            compare(cells[1].x, cells[0].width + 24)
            compare(rows[1].y, 24)

            // In the preview: three contacts make two rows, the last with one cell.
            var p = make({ template: "pro", fields: fields({ name: "N", phone: "1", email: "e@x.az", web: "x.az" }) })
            var pr = all(p, "gridRow")
            compare(pr.length, 2)
            compare(all(pr[1], "gridCell").length, 1)
        }

        function test_emptyNameKeepsItsLine() {
            var empty = make({ template: "minimal", fields: fields({ name: "  ", title: "T" }) })
            var named = make({ template: "minimal", fields: fields({ name: "Ad", title: "T" }) })
            verify(one(empty, "nameText").height > 0)
            compare(one(empty, "nameText").height, one(named, "nameText").height)
            compare(empty.implicitHeight, named.implicitHeight)
        }

        function test_userTextsAreNotMarkup() {
            var markup = "<b>Bold</b><br><br>x &amp; y"
            var c = make({ template: "compact", fields: fields({ name: markup, title: "<i>T</i>", phone: "1" }) })
            var line = one(c, "compactText")
            compare(line.lineCount, 1)
            verify(line.text.indexOf("&lt;b&gt;Bold&lt;/b&gt;&lt;br&gt;") >= 0, line.text)
            verify(line.text.indexOf("&amp;amp;") >= 0, line.text)
            verify(line.text.indexOf("<i>") < 0, line.text)

            for (var t of ["pro", "classic", "minimal", "card"]) {
                var p = make({ template: t, fields: fields({ name: markup }) })
                var name = one(p, "nameText")
                compare(name.textFormat, Text.PlainText)
                compare(name.text, markup)
                compare(name.lineCount, 1)
            }
        }

        function test_compactHasNoPhotoOrIcons() {
            var p = make({ template: "compact", photoImage: redPhoto, logoImage: wideLogo,
                          fields: fields({ name: "N", linkedin: "in/x", facebook: "fb", phone: "1", photo: true, logo: true }) })
            compare(all(p, "socialIcon").length, 0)
            compare(all(p, "photo").length, 0)
            var logo = one(p, "logo")
            compare(logo.height, 28)
            compare(logo.width, 112)
            compare(one(p, "compactText").mapToItem(p, 0, 0).x, 16 + 112 + 10)
        }

        function test_whiteBoxAsInMail() {
            // Like the sent HTML: classic, minimal and compact sit in a white box; pro and
            // card bring their own.
            for (var t of ["pro", "classic", "minimal", "card", "compact"]) {
                var p = make({ template: t, fields: fields({ name: "N" }) })
                var boxed = t !== "pro" && t !== "card"
                compare(all(p, "mailBox").length, boxed ? 1 : 0, t)
                var name = one(p, t === "compact" ? "compactText" : "nameText")
                verify(name.mapToItem(p, 0, 0).y >= (boxed ? 12 : 1), t)
            }
            var open = make({ template: "classic", framed: false, fields: fields({ name: "N" }) })
            compare(all(open, "mailBox").length, 0)
            compare(one(open, "nameText").mapToItem(open, 0, 0).x, 3 + 14)
        }

        function test_socialRow() {
            var p = make({ template: "classic", fields: fields({ name: "N", linkedin: "a", youtube: "b", facebook: "c" }) })
            var icons = all(p, "socialIcon")
            compare(icons.length, 3)
            compare(icons[1].x - icons[0].x, 28 + 8)
        }

        function test_unknownThemeIsGreen() {
            var p = make({ template: "card", style: style({ themeId: "turquoise" }),
                           fields: fields({ name: "N", company: "C", linkedin: "x" }) })
            compare(p.style.themeId, "turquoise")
            verify(Qt.colorEqual(p.accent, "#16A45F"))
            verify(Qt.colorEqual(one(p, "companyPill").color, "#16A45F"))
        }

        function test_photoIsRoundAtEverySize() {
            for (var size of ["small", "medium", "large"]) {
                var p = make({ template: "classic", style: style({ size: size, photoShape: "circle" }),
                               fields: fields({ name: "N", photo: true }), photoImage: redPhoto })
                var photo = one(p, "photo")
                compare(photo.radius, photo.width / 2)
                // grabImage places an item by its position in its parent: grab the page.
                var page = grabImage(root)
                var at = photo.mapToItem(root, 0, 0)
                var w = photo.width
                function pixel(x, y) { return page.pixel(Math.floor(at.x + x), Math.floor(at.y + y)) }
                verify(Qt.colorEqual(pixel(w / 2, w / 2), "red"))
                // The corners lie outside the circle: the white box shows through.
                for (var corner of [[1, 1], [w - 2, 1], [1, w - 2], [w - 2, w - 2]])
                    verify(Qt.colorEqual(pixel(corner[0], corner[1]), "white"), size + " " + corner)
                for (var edge of [[w / 2, 1], [1, w / 2], [w - 2, w / 2], [w / 2, w - 2]])
                    verify(Qt.colorEqual(pixel(edge[0], edge[1]), "red"), size + " " + edge)
            }
        }

        function test_imageDecodedOncePerBytes() {
            var before = SignatureFormat.imageDecodes()
            var p = make({ template: "pro", fields: fields({ name: "N", photo: true }), photoImage: redPhoto })
            var afterFirst = SignatureFormat.imageDecodes()
            verify(afterFirst - before <= 1)
            for (var size of ["small", "large", "medium"]) {
                p.style = style({ size: size })
                waitForRendering(p)
            }
            p.template = "card"
            waitForRendering(p)
            var q = make({ template: "classic", fields: fields({ name: "N", photo: true }), photoImage: redPhoto })
            compare(SignatureFormat.imageDecodes(), afterFirst)
        }

        function test_undecodableBytesDrawNothing() {
            var p = make({ template: "classic", fields: fields({ name: "N", photo: true }), photoImage: notAnImage })
            var photo = one(p, "photo")
            compare(photo.decoded, false)
        }

        function test_iconDiscOfRadiusNine() {
            var icon = createTemporaryObject(iconComp, root, { icon: "instagram", color: "#2F80ED", x: 40, y: 40 })
            waitForRendering(icon)
            var img = grabImage(icon)
            compare(img.width, 18)
            // Corners outside the disc, the middle of every edge inside it.
            for (var corner of [[0, 0], [17, 0], [0, 17], [17, 17]])
                verify(Qt.colorEqual(img.pixel(corner[0], corner[1]), "white"), "corner " + corner)
            for (var edge of [[9, 0], [0, 9], [17, 9], [9, 17]]) {
                var c = img.pixel(edge[0], edge[1])
                verify(c.b > 0.85 && c.r < 0.45, "edge " + edge + " " + c)
            }
        }

        function test_iconRepaintsOnlyOnChange() {
            var icon = createTemporaryObject(iconComp, root, { icon: "phone", color: "#2F80ED" })
            waitForRendering(icon)
            tryVerify(function () { return icon.paintCount > 0 })
            var painted = icon.paintCount
            icon.color = "#2F80ED"
            icon.icon = "phone"
            wait(100)
            compare(icon.paintCount, painted)
            icon.color = "#F2634F"
            tryVerify(function () { return icon.paintCount > painted })
            var c = grabImage(icon).pixel(9, 1)
            verify(c.r > 0.85 && c.b < 0.45, String(c))
            painted = icon.paintCount
            icon.icon = "facebook"
            tryVerify(function () { return icon.paintCount > painted })
        }
    }
}
