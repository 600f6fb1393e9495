# The password change and the account deletion.
qt_target_qml_sources(sovra_more QML_FILES ChangePasswordScreen.qml DeleteAccountScreen.qml)
