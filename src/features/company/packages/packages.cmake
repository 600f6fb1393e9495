# The package catalogue, ordering, card payment and the activation after it.
target_sources(sovra_company PRIVATE
  packages/PackageCatalog.h packages/PackageCatalog.cpp
  packages/OrderFlow.h packages/OrderFlow.cpp
  packages/PackagesModel.h packages/PackagesModel.cpp
  packages/ActivationModel.h packages/ActivationModel.cpp)
qt_target_qml_sources(sovra_company QML_FILES
  packages/PackagesScreen.qml packages/PackagesSection.qml packages/PackageGroup.qml packages/PackageCard.qml packages/OrderSheet.qml packages/AddressSheet.qml
  packages/ActivationScreen.qml packages/ActivationStep.qml)
