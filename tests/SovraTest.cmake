# How tests are built: one program per test folder.
#
# sovra_add_test(NAME name SOURCES ... [LABELS ...] [QUICK] [STANDIN] [LIBS ...] [PROGRAM p])
#   A QtTest (or Qt Quick Test) test registered with ctest under `name`.
#   LABELS: "view" tests run under xvfb-run, "keyring" tests inside dbus-run-session
#   with an unlocked gnome-keyring (scripts/test wraps ctest accordingly).
#   STANDIN links the in-process stand-in services, LIBS further libraries.
#   PROGRAM puts the test into a further program of the folder, `tests_<folder>_<p>`: for a
#   test that defines a class of the same name as another test of the folder does.
#
# Each test's sources are compiled into an object library called `name` (so that
# target_compile_definitions(name ...) and the like after the call work as for a program),
# and the tests of a folder are linked together into one program, `tests_<folder>`, that
# links the whole client once for all of them. The test file's QTEST_MAIN (or
# QUICK_TEST_MAIN_WITH_SETUP) line registers the test's main with that program instead of
# defining `main` (tests/common/SovraTestGroup.h, included ahead of every test source), and
# the program runs the test named by the name it is started under: `name` is a link to the
# program beside it, and ctest starts each test through its link, so every test still runs
# in a process of its own, with its own environment, labels and locks.
#
# A further test in a folder is one more sovra_add_test line. A test file shared by two
# tests of a program (a fixture's .cpp) is compiled once, with the first test that lists it.
# The tests of a program share its symbols: two of them must not define a class or function
# of the same name outside an anonymous namespace (the link fails for most such pairs, but
# not for classes whose functions are all defined in the class), else PROGRAM parts them.
include_guard(GLOBAL)

function(sovra_add_test)
  cmake_parse_arguments(T "QUICK;STANDIN" "NAME;PROGRAM" "SOURCES;LABELS;LIBS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "[/.]" "_" group "tests_${folder}")
  if(T_PROGRAM)
    string(APPEND group "_${T_PROGRAM}")
  endif()
  get_directory_property(groups SOVRA_TEST_GROUPS)
  if(NOT groups)
    cmake_language(DEFER CALL sovra_finish_test_groups)
  endif()
  if(NOT group IN_LIST groups)
    set_property(DIRECTORY APPEND PROPERTY SOVRA_TEST_GROUPS ${group})
  endif()
  set_property(DIRECTORY APPEND PROPERTY SOVRA_TEST_GROUP_${group} ${T_NAME})

  get_directory_property(claimed SOVRA_TEST_SOURCES_${group})
  set(sources "")
  foreach(src IN LISTS T_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE)
    if(NOT abs IN_LIST claimed)
      list(APPEND sources ${abs})
      set_property(DIRECTORY APPEND PROPERTY SOVRA_TEST_SOURCES_${group} ${abs})
    endif()
  endforeach()
  add_library(${T_NAME} OBJECT ${sources})
  # The client's libraries for their headers and compile definitions; the program links
  # them whole (sovra_link_client).
  get_property(libs GLOBAL PROPERTY SOVRA_MODULE_LIBRARIES)
  target_link_libraries(${T_NAME} PRIVATE ${libs} Qt6::Test ${T_LIBS})
  if(T_STANDIN)
    target_link_libraries(${T_NAME} PRIVATE sovra_standin)
  endif()
  if(T_QUICK)
    target_link_libraries(${T_NAME} PRIVATE Qt6::QuickTest)
  endif()
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  target_compile_definitions(${T_NAME} PRIVATE SOVRA_TEST_NAME="${T_NAME}"
    SOVRA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data" SOVRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    # What Qt's test library would set (QFINDTESTDATA), made relative below like the rest.
    QT_TESTCASE_BUILDDIR="${CMAKE_CURRENT_BINARY_DIR}" QT_TESTCASE_SOURCEDIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # Ahead of the test's own sources only: the generated ones (moc's) do not need it.
  foreach(src IN LISTS sources)
    if(src MATCHES "\\.(cpp|cc|cxx)$")
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS
        -include ${PROJECT_SOURCE_DIR}/tests/common/SovraTestGroup.h)
    endif()
  endforeach()

  add_test(NAME ${T_NAME} COMMAND ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME})
  set(env "TZ=Asia/Baku;QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;SOVRA_TEST=1")
  if("view" IN_LIST T_LABELS)
    set(env "TZ=Asia/Baku;LC_ALL=C.UTF-8;QT_QUICK_CONTROLS_STYLE=Basic;SOVRA_TEST=1")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if("view" IN_LIST T_LABELS)
    # View tests share one X display: a second test's window would take the keyboard
    # focus from the first one's, so they take turns.
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK sovra_display)
  endif()
endfunction()

# At the end of a test folder: its programs, with one link per test.
function(sovra_finish_test_groups)
  get_directory_property(groups SOVRA_TEST_GROUPS)
  foreach(group IN LISTS groups)
    get_directory_property(tests SOVRA_TEST_GROUP_${group})
    add_executable(${group} ${PROJECT_SOURCE_DIR}/tests/common/SovraTestGroupMain.cpp)
    sovra_link_client(${group})
    target_link_libraries(${group} PRIVATE ${tests} Qt6::Test)
    foreach(test IN LISTS tests)
      add_custom_command(TARGET ${group} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E create_symlink ${group} ${test}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)
      sovra_relative_test_paths(${test})
    endforeach()
  endforeach()
endfunction()

# Paths in the source or build tree that a test is compiled with (its data, its QML
# folder) are given relative to its folder in the build tree, where the program runs (it
# moves there when started from elsewhere): the compile commands are then the same in every
# clone, and a compiler cache filled in one clone serves another.
function(sovra_relative_test_paths test)
  get_target_property(defs ${test} COMPILE_DEFINITIONS)
  if(NOT defs)
    return()
  endif()
  set(out "")
  foreach(def IN LISTS defs)
    if(def MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=\"(/[^\"]*)\"$")
      set(name ${CMAKE_MATCH_1})
      set(path ${CMAKE_MATCH_2})
      string(FIND "${path}/" "${PROJECT_SOURCE_DIR}/" in_source)
      string(FIND "${path}/" "${CMAKE_BINARY_DIR}/" in_build)
      if(in_source EQUAL 0 OR in_build EQUAL 0)
        file(RELATIVE_PATH rel ${CMAKE_CURRENT_BINARY_DIR} ${path})
        string(REGEX REPLACE "(.)/$" "\\1" rel "${rel}")
        if(rel STREQUAL "")
          set(rel ".")
        endif()
        set(def "${name}=\"${rel}\"")
      endif()
    endif()
    list(APPEND out "${def}")
  endforeach()
  set_target_properties(${test} PROPERTIES COMPILE_DEFINITIONS "${out}")
endfunction()
