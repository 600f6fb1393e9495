# The invoices, their filter and the invoice sheet.
target_sources(sovra_company PRIVATE invoices/InvoiceList.h invoices/InvoiceList.cpp invoices/InvoiceSheetModel.h invoices/InvoiceSheetModel.cpp)
set_source_files_properties(invoices/InvoiceSheets.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
qt_target_qml_sources(sovra_company QML_FILES invoices/InvoicesScreen.qml invoices/InvoiceSheet.qml invoices/InvoiceSheets.qml
  invoices/InvoiceSheetComponents.qml)
