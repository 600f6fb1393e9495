# The signature editor, its plain editor, logo sheet and design controls.
qt_target_qml_sources(sovra_settings QML_FILES SignatureScreen.qml)
