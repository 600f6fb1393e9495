# The company's mail analytics and its charts: the figures worked out from a report, the
# screen's view model, the bar chart item, and the screen with its parts.
target_sources(sovra_company PRIVATE
  AnalyticsFigures.h AnalyticsFigures.cpp
  AnalyticsModel.h AnalyticsModel.cpp
  MailBarChart.h MailBarChart.cpp)
qt_target_qml_sources(sovra_company QML_FILES
  CompanyAnalyticsScreen.qml AnalyticsControls.qml AnalyticsDomainPicker.qml AnalyticsRefresh.qml
  KpiGrid.qml KpiTile.qml AnalyticsCharts.qml AnalyticsPanel.qml AnalyticsMemberRow.qml
  AnalyticsInOutText.qml)
