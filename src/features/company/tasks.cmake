# The company's task overview.
qt_target_qml_sources(sovra_company QML_FILES CompanyTasksScreen.qml)
