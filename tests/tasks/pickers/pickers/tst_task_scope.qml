import QtQuick
import QtQuick.Templates as T
import QtTest
import Sovra
import Sovra.Tasks

// Where a task control's pages and messages go: the nearest TaskScope that sets a stack or a
// messenger, each on its own; outside every scope no stack and the application's snack bar.
Item {
    id: root
    width: 400
    height: 300

    Item { id: outerStack; objectName: "outerStack" }
    Item { id: innerStack; objectName: "innerStack" }
    QtObject {
        id: outerBar
        objectName: "outerBar"
        function show(text) {}
        function hide() {}
    }
    QtObject {
        id: innerBar
        objectName: "innerBar"
        function show(text) {}
        function hide() {}
    }

    Item {
        id: outer
        TaskScope.stack: outerStack
        TaskScope.messenger: outerBar
        Item {
            id: inner
            // Only a messenger here: the stack still comes from further up.
            TaskScope.messenger: innerBar
            Item {
                id: cleared
                // Set, but to nothing: the lookup goes on up.
                TaskScope.stack: null
                Item { id: leaf }
            }
        }
        Item {
            id: beside
            TaskScope.stack: innerStack
            Item { id: besideLeaf }
        }
        T.Popup {
            id: popup
            parent: leaf
        }
    }
    Item {
        id: outside
        Item { id: outsideLeaf }
    }

    TestCase {
        name: "TaskScope"

        function test_nearest_scope_data() {
            return [
                { tag: "a scope on the control itself", control: inner, stack: "outerStack", messenger: "innerBar" },
                { tag: "nearest wins", control: leaf, stack: "outerStack", messenger: "innerBar" },
                { tag: "a sibling scope", control: besideLeaf, stack: "innerStack", messenger: "outerBar" },
                { tag: "a null stack goes on up", control: cleared, stack: "outerStack", messenger: "innerBar" },
                { tag: "a popup by its parent", control: popup, stack: "outerStack", messenger: "innerBar" },
                { tag: "no scope", control: outsideLeaf, stack: "", messenger: "app" },
                { tag: "no control", control: null, stack: "", messenger: "app" }
            ]
        }
        function test_nearest_scope(data) {
            const stack = TaskScopes.stackOf(data.control)
            compare(stack ? stack.objectName : "", data.stack)
            const messenger = TaskScopes.messengerOf(data.control)
            compare(messenger === TaskScopes.appMessenger ? "app" : messenger.objectName, data.messenger)
        }

        // A scope follows its binding, and a scope that stops giving a value lets the next one
        // up answer.
        function test_scope_changes() {
            beside.TaskScope.stack = null
            compare(TaskScopes.stackOf(besideLeaf), outerStack)
            beside.TaskScope.stack = innerStack
            compare(TaskScopes.stackOf(besideLeaf), innerStack)
        }

        // The fallback reaches the application's snack bar.
        function test_fallback_shows_on_the_app_snack_bar() {
            const messenger = TaskScopes.messengerOf(outsideLeaf)
            messenger.show("Saved nowhere")
            compare(Snacks.host.text, "Saved nowhere")
            verify(Snacks.host.open)
            messenger.hide()
            verify(!Snacks.host.open)
        }
    }
}
