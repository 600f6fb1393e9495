import QtQuick
import QtTest
import Sovra
import Sovra.Tasks

// The updates section: a note written is sent and shown first with the composer cleared,
// blank text sends nothing, and a refused delete brings the note back with its message.
Item {
    id: root
    width: 420
    height: 700

    property var shown: []
    TaskScope.messenger: messenger
    readonly property QtObject messenger: QtObject {
        function show(text) { root.shown = root.shown.concat([text]) }
        function hide() {}
    }

    AppColorsScope { mode: "light" }
    Component { id: sectionComp; TaskUpdatesSection { width: root.width } }

    TestCase {
        name: "TaskUpdates"
        when: windowShown

        function initTestCase() { I18n.setLanguage("en") }
        function init() {
            Files.reset()
            root.shown = []
        }

        function makeSection(id) {
            Files.live(id)
            const section = createTemporaryObject(sectionComp, root, { taskId: id })
            verify(section)
            tryVerify(() => section.model.shown === TaskUpdatesModel.Loaded || section.model.shown === TaskUpdatesModel.Empty)
            // Its controls are clicked where they are drawn: a section not yet laid out has
            // them all at its top.
            waitForRendering(section)
            return section
        }

        function test_a_note_is_added() {
            const id = Files.taskWithOwnNote()
            verify(id > 0)
            const section = makeSection(id)
            const before = section.model.rows.count
            const onServer = Files.notesOnServer(id)

            section.composer.text = "   "
            mouseClick(findChild(section, "sendUpdate"))
            wait(50)
            compare(Files.notesOnServer(id), onServer)

            section.composer.text = "  Beton tökülüb.  "
            mouseClick(findChild(section, "sendUpdate"))
            tryCompare(section.model.rows, "count", before + 1, 15000)
            compare(section.model.rows.get(0).body, "Beton tökülüb.")
            compare(section.composer.text, "")
            compare(Files.notesOnServer(id), onServer + 1)
            compare(root.shown, [])

            // A refused send keeps the text for another try.
            Files.fail("update_add", 500)
            section.composer.text = "Again"
            mouseClick(findChild(section, "sendUpdate"))
            tryCompare(root, "shown", ["Scripted failure (update_add)."])
            compare(section.composer.text, "Again")
            compare(section.model.rows.count, before + 1)
            verify(!section.model.sending)
        }

        function test_a_refused_delete_brings_the_note_back() {
            const id = Files.taskWithOwnNote()
            const section = makeSection(id)
            const count = section.model.rows.count
            const bins = []
            const collect = function (item) {
                for (let i = 0; i < item.children.length; ++i) {
                    const c = item.children[i]
                    if (c.objectName === "deleteUpdate" && c.visible)
                        bins.push(c)
                    collect(c)
                }
            }
            collect(section)
            verify(bins.length > 0)
            Files.fail("update_remove", 500)
            mouseClick(bins[0])
            tryVerify(() => findConfirm(section) !== null)
            const confirm = findConfirm(section)
            tryVerify(() => confirm.opened)
            mouseClick(findChild(confirm, "confirmDelete"))
            tryCompare(root, "shown", ["Scripted failure (update_remove)."])
            tryCompare(section.model.rows, "count", count)
            compare(Files.notesOnServer(id), count)
        }

        function findConfirm(section) {
            for (let i = 0; i < section.children.length; ++i) {
                const c = section.children[i]
                if (c.confirmDialog !== undefined && c.confirmDialog)
                    return c.confirmDialog
            }
            return null
        }
    }
}
