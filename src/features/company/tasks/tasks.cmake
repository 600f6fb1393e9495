# The company's task overview: its view model with the task and people rows, and the page.
target_sources(sovra_company PRIVATE tasks/CompanyTasksModel.h tasks/CompanyTasksModel.cpp)
qt_target_qml_sources(sovra_company QML_FILES tasks/CompanyTasksScreen.qml tasks/CompanyTaskRow.qml tasks/CompanyTaskPersonRow.qml)
