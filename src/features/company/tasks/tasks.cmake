# The company's task overview: its view model with the task and people rows, and the page.
target_sources(sovra_company PRIVATE CompanyTasksModel.h CompanyTasksModel.cpp)
qt_target_qml_sources(sovra_company QML_FILES CompanyTasksScreen.qml CompanyTaskRow.qml CompanyTaskPersonRow.qml)
