# The invoices, their filter and the invoice sheet.
qt_target_qml_sources(sovra_company QML_FILES InvoicesScreen.qml InvoiceSheet.qml)
