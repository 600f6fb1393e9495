# The settings page, its rows and the profile tab.
target_sources(sovra_settings PRIVATE
  SettingsRows.h SettingsRows.cpp
  SettingsScreenModel.h SettingsScreenModel.cpp)
qt_target_qml_sources(sovra_settings QML_FILES
  AccountCard.qml PhotoSheet.qml StorageRow.qml UndoSendRow.qml
  ChoiceSheet.qml SettingsScreen.qml)
