# What keeps the build short (docs/architecture.md, "Build, run, test").

# sovra_group_qml_cache(<target> ...)
#   The C++ that Qt's QML compiler writes for each QML file of a module is mostly the
#   same large set of Qt headers around a little code of its own, each in a namespace of
#   its own: compiled a dozen files at a time (a unity build of these generated files only,
#   never of hand-written code) it takes a fraction of the time.
set(SOVRA_QML_CACHE_GROUP_SIZE 12 CACHE STRING "QML compiler outputs compiled together in one unit")
function(sovra_group_qml_cache)
  foreach(target IN LISTS ARGN)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(generated "")
    foreach(src IN LISTS sources)
      if(src MATCHES "/\\.rcc/qmlcache/.*_(qml|js|mjs)\\.cpp$")
        list(APPEND generated ${src})
      endif()
    endforeach()
    list(LENGTH generated count)
    if(count LESS 2)
      continue()
    endif()
    set(index 0)
    foreach(src IN LISTS generated)
      math(EXPR group "${index} / ${SOVRA_QML_CACHE_GROUP_SIZE}")
      set_source_files_properties(${src} TARGET_DIRECTORY ${target}
        PROPERTIES UNITY_GROUP qmlcache_${group})
      math(EXPR index "${index} + 1")
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endforeach()
endfunction()

# sovra_add_bench(<name> <source> ...)
#   A benchmark program, or with SOVRA_BENCH_LINK off (CI: scripts/build) only its objects:
#   the benchmarks are then compiled, as a check that they still build, but not linked.
option(SOVRA_BENCH_LINK "Link the benchmark programs (off: compile them only)" ON)
function(sovra_add_bench name)
  if(SOVRA_BENCH_LINK)
    add_executable(${name} ${ARGN})
  else()
    add_library(${name} OBJECT ${ARGN})
  endif()
endfunction()
