# The package catalogue, ordering, card payment and the activation after it.
qt_target_qml_sources(sovra_company QML_FILES PackagesPage.qml)
