# The company's mail analytics and its charts: the figures worked out from a report, the
# screen's view model, the bar chart item, and the screen with its parts.
target_sources(sovra_company PRIVATE
  analytics/AnalyticsFigures.h analytics/AnalyticsFigures.cpp
  analytics/AnalyticsModel.h analytics/AnalyticsModel.cpp
  analytics/MailBarChart.h analytics/MailBarChart.cpp)
qt_target_qml_sources(sovra_company QML_FILES
  analytics/CompanyAnalyticsScreen.qml analytics/AnalyticsControls.qml analytics/AnalyticsDomainPicker.qml analytics/AnalyticsRefresh.qml
  analytics/KpiGrid.qml analytics/KpiTile.qml analytics/AnalyticsCharts.qml analytics/AnalyticsPanel.qml analytics/AnalyticsMemberRow.qml
  analytics/AnalyticsInOutText.qml)
