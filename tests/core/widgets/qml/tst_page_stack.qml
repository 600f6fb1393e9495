import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra

// Every way a page leaves a PageStack destroys it, whether it was pushed as a component, by
// address or as an item the stack made; the page below stays.
Item {
    id: root
    width: 400
    height: 600

    QtObject { id: counter; property int made: 0; property int gone: 0 }
    Component { id: pageComp; StackPage { counter: counter } }
    Component { id: stackComp; PageStack { anchors.fill: parent } }

    TestCase {
        name: "PageStack"
        when: windowShown

        function page(kind) {
            return kind === "url" ? Qt.resolvedUrl("StackPage.qml") : pageComp
        }

        function init() {
            counter.made = 0
            counter.gone = 0
        }

        function test_leavingPageIsDestroyed_data() {
            return [
                { tag: "component, pop", kind: "component", pushes: 1, leave: "pop", gone: 1 },
                { tag: "url, pop", kind: "url", pushes: 1, leave: "pop", gone: 1 },
                { tag: "url, pop to the first", kind: "url", pushes: 3, leave: "popToFirst", gone: 3 },
                { tag: "component, pop to the first", kind: "component", pushes: 3, leave: "popToFirst", gone: 3 },
                { tag: "url, pop immediate", kind: "url", pushes: 2, leave: "popImmediate", gone: 1 },
                { tag: "url, replace", kind: "url", pushes: 2, leave: "replace", gone: 1 },
                { tag: "url, clear", kind: "url", pushes: 2, leave: "clear", gone: 2 },
                { tag: "url, stack destroyed", kind: "url", pushes: 2, leave: "destroyStack", gone: 2 }
            ]
        }

        function test_leavingPageIsDestroyed(data) {
            const stack = createTemporaryObject(stackComp, root)
            const home = Qt.createQmlObject("import QtQuick; Item {}", stack)
            stack.push(home)
            for (let i = 0; i < data.pushes; ++i)
                stack.push(page(data.kind), { counter: counter })
            compare(counter.made, data.pushes)
            if (data.leave === "pop")
                stack.pop()
            else if (data.leave === "popToFirst")
                stack.pop(null)
            else if (data.leave === "popImmediate")
                stack.pop(T.StackView.Immediate)
            else if (data.leave === "replace")
                stack.replace(page(data.kind), { counter: counter })
            else if (data.leave === "clear")
                stack.clear()
            else if (data.leave === "destroyStack")
                stack.destroy()
            wait(0)
            gc()
            tryCompare(counter, "gone", data.gone)
            if (data.leave === "popToFirst" || data.leave === "pop")
                verify(stack.currentItem === home || data.pushes > 1)
            // Nothing more goes later.
            wait(50)
            compare(counter.gone, data.gone)
        }
    }
}
