# The package catalogue, ordering, card payment and the activation after it.
target_sources(sovra_company PRIVATE
  PackageCatalog.h PackageCatalog.cpp
  OrderFlow.h OrderFlow.cpp
  PackagesModel.h PackagesModel.cpp
  ActivationModel.h ActivationModel.cpp)
qt_target_qml_sources(sovra_company QML_FILES
  PackagesPage.qml PackagesSection.qml PackageGroup.qml PackageCard.qml OrderSheet.qml AddressSheet.qml
  ActivationScreen.qml ActivationStep.qml)
