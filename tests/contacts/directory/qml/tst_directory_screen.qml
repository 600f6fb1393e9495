import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Contacts

// The staff directory screen against the stand-in: the manager row only with a company
// session, the domain headings, the own row without buttons, the chat and write buttons,
// and a failed load that shows the banner while the manager and contacts rows still work
// and a pull loads the list again.
Item {
    id: page
    width: 420
    height: 800

    T.StackView {
        id: stack
        anchors.fill: parent
    }
    Component {
        id: screenComp
        DirectoryScreen {}
    }
    SignalSpy {
        id: managerSpy
        signalName: "managerPanelRequested"
    }
    SignalSpy {
        id: threadSpy
        signalName: "threadRequested"
    }

    TestCase {
        name: "DirectoryScreen"
        when: windowShown

        readonly property string nurlan: "nurlan@nurlan-tikinti.az"

        function make() {
            stack.clear()
            var screen = stack.push(screenComp)
            verify(screen)
            managerSpy.clear()
            managerSpy.target = screen
            threadSpy.clear()
            threadSpy.target = screen
            return screen
        }
        function find(item, name) {
            var child = findChild(item, name)
            verify(child, "no " + name)
            return child
        }
        function settled(screen, view) {
            tryVerify(function () { return screen.model.view === view }, 8000, "view " + view + " settled (now " + screen.model.view + ")")
        }
        // The delegates of the list's rows, in order (the list is tall enough for all).
        function rows(screen) {
            var out = []
            var list = screen.list
            list.cacheBuffer = 10000
            list.forceLayout()
            for (var i = 0; i < list.count; ++i) {
                var loader = list.itemAtIndex(i)
                verify(loader && loader.item, "row " + i)
                out.push(loader.item)
            }
            return out
        }
        // A mouse pull of `dy` pixels from `from` down the list, in steps, then released.
        function pull(list, from, dy) {
            var x = list.width / 2
            mousePress(list, x, from)
            for (var y = from; y <= from + dy; y += 10)
                mouseMove(list, x, y, 16)
            mouseRelease(list, x, from + dy)
        }

        function cleanup() {
            stack.clear()
            Directory.answerStaff(0)
        }

        function test_managerRowAndDomains() {
            verify(Directory.start([nurlan], true))
            var screen = make()
            settled(screen, DirectoryModel.List)
            var manager = find(screen, "managerRow")
            verify(manager.visible)
            verify(manager.height > 0)
            mouseClick(manager)
            compare(managerSpy.count, 1)

            var shown = rows(screen)
            var headings = shown.filter(function (r) { return r.objectName === "domainHeading" })
            compare(headings.map(function (r) { return r.text }), ["nurlan-tikinti.az", "nt-layihe.az"])
            var members = shown.filter(function (r) { return r.objectName === "staffRow" })
            verify(members.length >= 4)
            var own = members.filter(function (r) { return r.info.email === nurlan })
            compare(own.length, 1)
            verify(!find(own[0], "staffButtons").visible)
            var others = members.filter(function (r) { return r.info.email !== nurlan })
            verify(others.every(function (r) { return find(r, "staffButtons").visible }))
        }

        function test_noManagerRowWithoutCompany() {
            verify(Directory.start([nurlan], false))
            var screen = make()
            settled(screen, DirectoryModel.List)
            var manager = find(screen, "managerRow")
            verify(!manager.visible)
            compare(manager.height, 0)
        }

        function test_chatAndWriteButtons() {
            verify(Directory.start([nurlan], false))
            var screen = make()
            settled(screen, DirectoryModel.List)
            var leyla = rows(screen).filter(function (r) {
                return r.objectName === "staffRow" && r.info.email === "leyla@nurlan-tikinti.az"
            })[0]
            verify(leyla)
            mouseClick(find(leyla, "chatButton"))
            compare(threadSpy.count, 1)
            var peer = threadSpy.signalArguments[0][0]
            compare(peer.email, "leyla@nurlan-tikinti.az")
            compare(peer.name, "Leyla Məmmədova")
            compare(peer.isManager, false)
            compare(peer.unread, 0)

            mouseClick(find(leyla, "writeButton"))
            tryCompare(stack, "depth", 2)
            compare(stack.currentItem.objectName, "composeScreen")
        }

        function test_failedLoadKeepsManagerAndContactsRows() {
            verify(Directory.start([nurlan], true))
            Directory.answerStaff(500, '{"message":"Staff list unavailable"}')
            var screen = make()
            settled(screen, DirectoryModel.Error)
            var banner = find(screen, "directoryError")
            verify(banner.visible)
            compare(banner.message, "Staff list unavailable")
            compare(screen.list.count, 0)

            mouseClick(find(screen, "managerRow"))
            compare(managerSpy.count, 1)

            // Pulling the list down asks again and shows the list.
            Directory.answerStaff(0)
            var before = Directory.staffRequests()
            // From the manager row, which lets the list take the drag.
            pull(screen.list, 30, 300)
            settled(screen, DirectoryModel.List)
            verify(Directory.staffRequests() > before)
            verify(!banner.visible)

            Directory.answerStaff(500, '{"message":"Staff list unavailable"}')
            screen.model.reload()
            settled(screen, DirectoryModel.Error)
            // The list may still be settling back from the pull on a busy machine.
            tryVerify(function () { return !screen.list.moving && !screen.list.flicking }, 5000)
            screen.list.positionViewAtEnd()
            var contacts = find(screen, "contactsRow")
            tryVerify(function () { return contacts.visible && contacts.height > 0 }, 5000)
            waitForRendering(screen)
            mouseClick(contacts)
            // Making the contacts page can take seconds on a loaded machine.
            tryCompare(stack, "depth", 2, 15000)
            compare(stack.currentItem.objectName, "contactsScreen")
        }
    }
}
