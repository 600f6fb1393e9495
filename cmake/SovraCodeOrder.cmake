# The order of the client's code (bench/startup/README.md, "Code order").
#
# The kernel maps a program's code in windows of 64 KiB around each page the program first
# touches, so the functions a start runs, scattered through 12 MB of code, would make almost
# all of it resident. A Release build of the client lays those functions out first, together,
# in the order a start first runs them (bench/startup/order/start-order.txt, written by
# bench/startup/order/make-order); every other function follows as before. Names the list
# no longer matches are skipped, so a list that has gone stale costs memory, not correctness.
set(SOVRA_START_ORDER "${PROJECT_SOURCE_DIR}/bench/startup/order/start-order.txt" CACHE FILEPATH
  "Functions a start runs, in order; laid out first in Release builds of the client (empty: none)")
# The build that writes that list: every function's entry is recorded (order/record.cpp).
option(SOVRA_START_ORDER_RECORD "Instrument the build to record the order of a start's functions" OFF)

if(SOVRA_START_ORDER_RECORD)
  add_compile_options(-finstrument-functions-after-inlining)
endif()

set(SOVRA_ORDER_CODE OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND SOVRA_LLD AND SOVRA_START_ORDER
   AND EXISTS "${SOVRA_START_ORDER}" AND NOT SOVRA_START_ORDER_RECORD)
  set(SOVRA_ORDER_CODE ON)
  # Each function in a section of its own, so that the linker can place it.
  add_compile_options(-ffunction-sections)
endif()

# sovra_order_code(<target>): the client's program, laid out by the start's order.
function(sovra_order_code target)
  if(SOVRA_ORDER_CODE)
    target_link_options(${target} PRIVATE
      "LINKER:--symbol-ordering-file=${SOVRA_START_ORDER}" "LINKER:--no-warn-symbol-ordering"
      # The static initialisers (.text.startup), which all run before main, together too.
      "LINKER:-z,keep-text-section-prefix")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${SOVRA_START_ORDER}")
  endif()
endfunction()
