# The client's libraries: `sovracore` (QML module "Sovra"), one static library and QML
# module per folder under src/features (added with sovra_add_feature), and the application
# view `sovra_app` (QML module "Sovra.App"). See docs/architecture.md, "Modules".

# What the QML compiler needs to compile bindings to C++ rather than leave them to the
# interpreter: the other modules' types (the build's QML folder on its import path) and the
# base types of the modules' C++ items (QtQuick, a dependency of every module).
set(SOVRA_QML_TYPE_INFO IMPORT_PATH ${CMAKE_BINARY_DIR}/qml DEPENDENCIES QtQuick)

# sovra_add_feature(NAME <folder> URI <Sovra.X> [SOURCES ...] [QML_FILES ...] [USES <feature> ...])
#   A feature library `sovra_<folder>` on core. USES names the other features it may
#   use; nothing else of another feature is reachable from it.
function(sovra_add_feature)
  cmake_parse_arguments(F "" "NAME;URI" "SOURCES;QML_FILES;USES" ${ARGN})
  set(target sovra_${F_NAME})
  qt_add_library(${target} STATIC ${F_SOURCES})
  set(uses "")
  foreach(u IN LISTS F_USES)
    list(APPEND uses sovra_${u})
  endforeach()
  target_link_libraries(${target} PUBLIC sovracore ${uses})
  # The generated QML type registrations include the feature's headers by bare name.
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "." "/" uri_path ${F_URI})
  qt_add_qml_module(${target}
    URI ${F_URI}
    VERSION 1.0
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
    QML_FILES ${F_QML_FILES}
    IMPORTS Sovra
    ${SOVRA_QML_TYPE_INFO}
    NO_PLUGIN_OPTIONAL)
  set_property(GLOBAL APPEND PROPERTY SOVRA_MODULE_LIBRARIES ${target})
endfunction()

# Links every client library whole: each module registers its QML types from static
# initialisers, which a plain static link would drop.
function(sovra_link_client target)
  get_property(libs GLOBAL PROPERTY SOVRA_MODULE_LIBRARIES)
  set(archives "")
  foreach(lib IN LISTS libs)
    target_link_libraries(${target} PRIVATE ${lib} ${lib}plugin)
    list(APPEND archives "$<TARGET_FILE:${lib}>")
  endforeach()
  # One option: the linker would drop repeated --whole-archive flags as duplicates.
  list(JOIN archives "," joined)
  target_link_options(${target} PRIVATE "LINKER:--whole-archive,${joined},--no-whole-archive")
endfunction()
