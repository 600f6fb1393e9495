# The password change and the account deletion.
target_sources(sovra_settings PRIVATE
  ChangePasswordModel.h ChangePasswordModel.cpp
  DeleteAccountModel.h DeleteAccountModel.cpp
  SupportDraft.h SupportDraft.cpp)
qt_target_qml_sources(sovra_settings QML_FILES ChangePasswordScreen.qml DeleteAccountScreen.qml)
