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
  # A feature's files may sit in subfolders by area; its views keep bare resource names
  # (":/Sovra/Tasks/TaskRow.qml"), so that a view names another of its module by type alone.
  file(GLOB_RECURSE qml_names CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/*.qml ${CMAKE_CURRENT_SOURCE_DIR}/*.js)
  foreach(q IN LISTS qml_names)
    get_filename_component(bare ${q} NAME)
    set_source_files_properties(${q} PROPERTIES QT_RESOURCE_ALIAS ${bare})
  endforeach()
  qt_add_library(${target} STATIC ${F_SOURCES})
  set(uses "")
  foreach(u IN LISTS F_USES)
    list(APPEND uses sovra_${u})
  endforeach()
  target_link_libraries(${target} PUBLIC sovracore ${uses})
  # The generated QML type registrations include the feature's headers by bare name, from
  # whichever of its folders they sit in; the feature's own code includes them by full path
  # from src/ when they sit in another folder.
  file(GLOB_RECURSE header_names CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(header_dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(h IN LISTS header_names)
    get_filename_component(d ${h} DIRECTORY)
    list(APPEND header_dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES header_dirs)
  target_include_directories(${target} PRIVATE ${header_dirs})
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
  set_property(GLOBAL APPEND PROPERTY SOVRA_FEATURE_URIS ${F_URI})
endfunction()

# sovra_write_module_imports(<file> QT_MODULES <uri> ...)
#   Writes a QML file that only imports the given Qt modules, the shared base ("Sovra") and
#   every feature added so far, in the order added (written only when it changes). The
#   program reads it first, so that each module's plugin is set up before the views.
function(sovra_write_module_imports file)
  cmake_parse_arguments(M "" "" "QT_MODULES" ${ARGN})
  get_property(features GLOBAL PROPERTY SOVRA_FEATURE_URIS)
  set(text "// Written by sovra_write_module_imports (cmake/SovraModules.cmake) from the module list.\n")
  foreach(uri IN LISTS M_QT_MODULES ITEMS Sovra ${features})
    string(APPEND text "import ${uri}\n")
  endforeach()
  string(APPEND text "\n// Read first at start, on the loader thread: a module's first import has the interface\n"
    "// thread set up its plugin while the loader thread waits, and here that happens while the\n"
    "// interface thread is free. The views read afterwards need nothing more of it.\n"
    "QtObject {}\n")
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()

# Links every client library whole: each module registers its QML types from static
# initialisers, which a plain static link would drop.
#
# The programs of the test folders that only draw views into pictures (the shots programs,
# run by hand under xvfb-run) are left out of a build with SOVRA_BUILD_SHOTS off (CI:
# scripts/build), where nothing runs them; `cmake --build build --target <name>` builds one.
option(SOVRA_BUILD_SHOTS "Build the test folders' picture programs (*-shots) with the rest" ON)
function(sovra_link_client target)
  if(NOT SOVRA_BUILD_SHOTS AND NOT target MATCHES "^tests_"
     AND CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/tests/")
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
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
