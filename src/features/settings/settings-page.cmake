# The settings page, its rows and the profile tab.
target_sources(sovra_more PRIVATE
  SettingsRows.h SettingsRows.cpp
  SettingsPageModel.h SettingsPageModel.cpp)
qt_target_qml_sources(sovra_more QML_FILES
  AccountCard.qml PhotoSheet.qml StorageRow.qml UndoSendRow.qml
  ChoiceSheet.qml SettingsPage.qml)
