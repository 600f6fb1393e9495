# The company's mail analytics and its charts.
qt_target_qml_sources(sovra_company QML_FILES CompanyAnalyticsScreen.qml)
