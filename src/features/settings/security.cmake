# The security page and its sessions, and the two-step setup.
target_sources(sovra_settings PRIVATE SessionRows.h SessionRows.cpp SessionListView.h SessionListView.cpp SessionRowFrame.h SessionRowFrame.cpp SecurityModel.h SecurityModel.cpp SecurityProviders.h SecurityProviders.cpp
  TwoFactorSetupModel.h TwoFactorSetupModel.cpp)
qt_target_qml_sources(sovra_settings QML_FILES SecurityScreen.qml TwoFactorSetupScreen.qml SecurityRow.qml
  TwoFactorOffDialog.qml SessionRow.qml)
