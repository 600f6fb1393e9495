import QtQuick
import QtTest
import Sovra
import Sovra.Tasks

// The files section: a tap opens the file through the system's opener (a fake here), a
// program is refused with its message and never opened, the add sheet offers the camera
// only where there is one, a file from the dialog is uploaded, and the cross removes one. A
// large file goes up while the window keeps drawing frames, and arrives whole.
Item {
    id: root
    width: 420
    height: 600

    // The nearest snack bar of the section: what it was told to show.
    property var shown: []
    TaskScope.messenger: messenger
    readonly property QtObject messenger: QtObject {
        function show(text) { root.shown = root.shown.concat([text]) }
        function hide() {}
    }

    AppColorsScope { mode: "light" }
    // Keeps the window drawing a frame after another while it turns.
    Rectangle {
        id: spinner
        x: root.width - 24
        width: 16
        height: 16
        color: "#3070c0"
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.Window.window !== null
        }
    }
    Component { id: sectionComp; TaskAttachmentsSection { width: root.width } }

    TestCase {
        name: "TaskAttachments"
        when: windowShown

        function initTestCase() { I18n.setLanguage("en") }
        function init() {
            Files.reset()
            root.shown = []
        }

        function makeSection(id) {
            const section = createTemporaryObject(sectionComp, root, { task: Files.live(id) })
            verify(section)
            return section
        }
        function rowNamed(section, name) {
            const rows = findChildren(section, "fileName")
            for (let i = 0; i < rows.length; ++i)
                if (rows[i].text === name)
                    return rows[i].parent.parent
            return null
        }
        function findChildren(item, name) {
            let out = []
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (c.objectName === name)
                    out.push(c)
                out = out.concat(findChildren(c, name))
            }
            return out
        }

        function test_a_tap_opens_the_file() {
            const id = Files.taskWithFile(".pdf")
            const section = makeSection(id)
            const name = Files.filesOnServer(id).filter(n => n.endsWith(".pdf"))[0]
            const row = rowNamed(section, name)
            verify(row, name)
            compare(findChild(row, "fileSize").text.length > 0, true)
            compare(findChild(row, "fileIcon").name, "picture_as_pdf_outlined")
            mouseClick(row, 60, row.height / 2)
            tryVerify(() => Files.opened().length === 1)
            const path = Files.opened()[0]
            verify(path.endsWith("/task" + id + "_" + name), path)
            compare(root.shown, [])
            tryCompare(section.model, "openingIds", [])
        }

        function test_a_program_is_refused() {
            const id = Files.taskWithFile(".bat")
            const section = makeSection(id)
            const name = Files.filesOnServer(id).filter(n => n.endsWith(".bat"))[0]
            const row = rowNamed(section, name)
            verify(row, name)
            mouseClick(row, 60, row.height / 2)
            tryCompare(root, "shown", ["This file type can't be opened here, because it could run a program."])
            compare(Files.opened(), [])
        }

        function test_the_add_sheet_and_an_upload_from_the_dialog() {
            const id = Files.taskWithFile(".pdf")
            const section = makeSection(id)
            const before = Files.filesOnServer(id).length

            mouseClick(findChild(section, "addFileRow"))
            tryVerify(() => section.addSheet && section.addSheet.opened)
            verify(!findChild(section.addSheet.contentItem, "addFromCamera"))
            verify(findChild(section.addSheet.contentItem, "addFromGallery"))
            section.addSheet.close()
            tryVerify(() => !section.addSheet.visible)

            Files.setCamera(true)
            Files.pickFile("bill.txt", "total 5")
            mouseClick(findChild(section, "addFileRow"))
            tryVerify(() => section.addSheet.opened)
            verify(findChild(section.addSheet.contentItem, "addFromCamera"))
            mouseClick(findChild(section.addSheet.contentItem, "addFromFile"))
            tryVerify(() => Files.filesOnServer(id).length === before + 1)
            compare(Files.filesOnServer(id)[before], "bill.txt")
            tryCompare(section.model, "uploading", false)

            // The detail gives the section the task the service answered with.
            section.task = Files.live(id)
            const row = rowNamed(section, "bill.txt")
            verify(row)
            mouseClick(findChild(row, "removeFile"))
            tryVerify(() => Files.filesOnServer(id).length === before)
            compare(root.shown, [])
        }

        function openCamera(section) {
            mouseClick(findChild(section, "addFileRow"))
            tryVerify(() => section.addSheet && section.addSheet.opened)
            mouseClick(findChild(section.addSheet.contentItem, "addFromCamera"))
            tryVerify(() => section.cameraSheet !== null && section.cameraSheet.opened)
            return section.cameraSheet
        }

        // The photo is saved in the account's private folder and removed once uploaded; a
        // second opening closed without a photo uploads nothing old and reports nothing.
        function test_the_camera_starts_fresh_each_time() {
            const id = Files.taskWithFile(".pdf")
            const section = makeSection(id)
            const before = Files.filesOnServer(id).length
            Files.setCamera(true)

            let camera = openCamera(section)
            const target = camera.target
            // A folder of its own right inside the account's folder, for the owner alone.
            const folder = target.substring(0, target.lastIndexOf("/"))
            compare(folder.substring(0, folder.lastIndexOf("/")), Files.accountFolder())
            compare(Files.modeOf(folder), 0o700)
            compare(Files.modeOf(Files.accountFolder()), 0o700)
            verify(Files.writePhoto(target))
            camera._saved = target // what the capture reports
            mouseClick(findChild(camera.contentItem, "usePhoto")) // and the user confirms
            tryVerify(() => Files.filesOnServer(id).length === before + 1)
            tryCompare(section.model, "uploading", false)
            verify(!Files.exists(target), "removed after the upload")

            camera = openCamera(section)
            verify(camera.target !== target)
            compare(camera._saved, "")
            compare(camera.failed, false)
            camera.failed = true // the camera failed: told once
            camera.close()
            tryCompare(root, "shown", ["Could not download the attachment."])

            camera = openCamera(section)
            compare(camera.failed, false)
            camera.close()
            tryVerify(() => !camera.visible)
            wait(100)
            compare(Files.filesOnServer(id).length, before + 1)
            compare(root.shown.length, 1)
        }

        // 64 MB goes up while the window goes on drawing its frames (no pause of half a second,
        // a bound loose enough for a busy machine: an upload that holds this thread shows), and
        // the stand-in gets every byte.
        function test_a_large_upload_keeps_the_window_drawing() {
            const id = Files.taskWithFile(".pdf")
            const section = makeSection(id)
            const before = Files.filesOnServer(id).length
            const path = Files.pickLargeFile("large.bin", 64)
            verify(path !== "")
            mouseClick(findChild(section, "addFileRow"))
            tryVerify(() => section.addSheet && section.addSheet.opened)
            wait(50)
            Files.watchFrames(root.Window.window)
            mouseClick(findChild(section.addSheet.contentItem, "addFromFile"))
            tryVerify(() => Files.filesOnServer(id).length === before + 1, 60000)
            tryCompare(section.model, "uploading", false)
            const frames = Files.stopFrames()
            compare(Files.filesOnServer(id)[before], "large.bin")
            verify(Files.receivedWhole(path), "the stand-in has the whole file")
            verify(frames.frames >= 3, "frames drawn: " + frames.frames)
            verify(frames.longestGap < 500, "the longest time without a frame: " + frames.longestGap + " ms")
            compare(root.shown, [])
        }

        function test_a_refused_removal_says_why() {
            const id = Files.taskWithFile(".pdf")
            const section = makeSection(id)
            const name = Files.filesOnServer(id)[0]
            Files.fail("detach", 500)
            mouseClick(findChild(rowNamed(section, name), "removeFile"))
            tryCompare(root, "shown", ["Scripted failure (detach)."])
            compare(Files.filesOnServer(id)[0], name)
        }
    }
}
