import QtQuick
import Sovra.Company

// The invoice sheet's component, declared once by type. Only `InvoiceSheets` makes this, at
// the first sheet: a module's singletons are read with any of its views, and the sheet's
// views are not in the first frame.
QtObject {
    readonly property Component sheet: Component { InvoiceSheet {} }
}
