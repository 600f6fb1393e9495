# sovra_add_test(NAME name SOURCES ... [LABELS ...] [QUICK] [KEYRING] [STANDIN])
#   A QtTest executable linked to the client library, registered with ctest.
#   LABELS: "view" tests run under xvfb-run, "keyring" tests inside dbus-run-session
#   with an unlocked gnome-keyring (scripts/test wraps ctest accordingly).
#   STANDIN links the in-process stand-in services.
function(sovra_add_test)
  cmake_parse_arguments(T "QUICK;STANDIN" "NAME" "SOURCES;LABELS;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  sovra_link_client(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  if(T_STANDIN)
    target_link_libraries(${T_NAME} PRIVATE sovra_standin)
  endif()
  if(T_QUICK)
    target_link_libraries(${T_NAME} PRIVATE Qt6::QuickTest)
  endif()
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  target_compile_definitions(${T_NAME} PRIVATE SOVRA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    SOVRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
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
