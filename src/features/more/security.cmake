# The security page and its sessions, and the two-step setup.
qt_target_qml_sources(sovra_more QML_FILES SecurityScreen.qml TwoFactorSetupScreen.qml)
