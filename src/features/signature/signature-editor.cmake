# The signature editor, its plain editor, logo sheet and design controls.
target_sources(sovra_signature PRIVATE SignatureEditorModel.h SignatureEditorModel.cpp)
qt_target_qml_sources(sovra_signature QML_FILES SignatureScreen.qml SignatureTemplateEditor.qml
  TemplateThumb.qml Swatch.qml Chip.qml GradientPill.qml LogoSheet.qml
  SignatureSwitchRow.qml SignatureDetailField.qml ChoiceKeys.js
  SignaturePreviewPanel.qml SignatureDesignControls.qml SignatureTemplateTiles.qml SignatureThemeSwatches.qml
  SignatureChoiceChips.qml SignatureLogoControls.qml SignatureDetailFields.qml)
