# The invoices, their filter and the invoice sheet.
target_sources(sovra_company PRIVATE InvoiceList.h InvoiceList.cpp InvoiceSheetModel.h InvoiceSheetModel.cpp)
set_source_files_properties(InvoiceSheets.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
qt_target_qml_sources(sovra_company QML_FILES InvoicesScreen.qml InvoiceSheet.qml InvoiceSheets.qml
  InvoiceSheetComponents.qml)
