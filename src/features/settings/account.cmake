# The password change and the account deletion.
target_sources(sovra_more PRIVATE
  ChangePasswordModel.h ChangePasswordModel.cpp
  DeleteAccountModel.h DeleteAccountModel.cpp
  SupportDraft.h SupportDraft.cpp)
qt_target_qml_sources(sovra_more QML_FILES ChangePasswordScreen.qml DeleteAccountScreen.qml)
