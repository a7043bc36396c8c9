# One library per folder: every .cpp in the folder is part of it, every .cpp
# in tests/ goes into one GoogleTest executable, every .cpp in tools/ into
# the folder's probe program.
#
#   zv_folder(TARGET zv_name [PROBE zvprobe-name]
#             [DEPS zv_other ...]      targets above this one (public)
#             [PKGS pkgconfig ...]     pkg-config modules (private)
#             [LIBS lib ...]           other libraries (private)
#             [PUBLIC_LIBS lib ...]    other libraries (public)
#             [TEST_LIBS lib ...]      extra libraries for the tests
#             [TEST_ENV VAR=VALUE ...] extra environment for the tests
#             [TEST_SHARDS n]          run the tests as n CTest entries
#                                      (NAME_1 … NAME_n), each a part of
#                                      them, so that a program of many
#                                      window sessions stays inside its
#                                      time-out and runs in parallel)
function(zv_folder)
  cmake_parse_arguments(Z "" "TARGET;PROBE;TEST_SHARDS" "DEPS;PKGS;LIBS;PUBLIC_LIBS;TEST_LIBS;TEST_ENV" ${ARGN})
  file(GLOB zv_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT zv_sources)
    set(zv_sources ${ZV_SOURCE_ROOT}/cmake/empty.cpp)
  endif()
  add_library(${Z_TARGET} STATIC ${zv_sources})
  target_include_directories(${Z_TARGET} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${Z_TARGET} PUBLIC ${Z_DEPS} ${Z_PUBLIC_LIBS} Threads::Threads)
  target_link_libraries(${Z_TARGET} PRIVATE ${Z_LIBS})
  foreach(pkg IN LISTS Z_PKGS)
    string(MAKE_C_IDENTIFIER "ZVPKG_${pkg}" var)
    if(NOT TARGET PkgConfig::${var})
      pkg_check_modules(${var} REQUIRED IMPORTED_TARGET GLOBAL ${pkg})
    endif()
    target_link_libraries(${Z_TARGET} PUBLIC PkgConfig::${var})
  endforeach()

  file(GLOB zv_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(zv_tests)
    set(test_exe ${Z_TARGET}_tests)
    add_executable(${test_exe} ${zv_tests})
    target_link_libraries(${test_exe} PRIVATE ${Z_TARGET} ${Z_TEST_LIBS} zv_test_support
                          GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${test_exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    set(test_env "LC_ALL=C.UTF-8" "TZ=UTC" "QT_QPA_PLATFORM=offscreen" "ZV_SOURCE_ROOT=${ZV_SOURCE_ROOT}"
                 "ZV_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}" "ZV_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
                 "ZV_AUDIO_OUTPUT=silent" "ZV_NO_HELPER=1"
                 # No session bus: on a test's own X server D-Bus would
                 # otherwise fork its autolaunch helper from a program with
                 # many threads (under the address sanitizer such a child can
                 # hang for good on a lock another thread held at the fork).
                 "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/zv-test-session-bus"
                 # No GL, on a test's own X server or offscreen with a display
                 # set (the offscreen platform then opens GLX too): the program
                 # draws none itself, and Qt's GLX integration loads Mesa's
                 # driver only to unload it with the application, after which
                 # the leak checker finds blocks that driver's globals held and
                 # can no longer name the library they came from.
                 "QT_XCB_GL_INTEGRATION=none" "QT_QPA_OFFSCREEN_NO_GLX=1"
                 ${Z_TEST_ENV})
    # One ASAN_OPTIONS only: the defaults compiled in below keep the first.
    if(ZV_SANITIZE AND NOT "${Z_TEST_ENV}" MATCHES "ASAN_OPTIONS=")
      list(APPEND test_env "ASAN_OPTIONS=${ZV_ASAN_LOG_OPTION}")
    endif()
    # The same environment is compiled into the program as defaults, so that
    # it also runs by hand; a variable already set (by ctest or the caller)
    # wins (see tests/support/zv_test_env.cpp).
    set(env_lines "")
    foreach(pair IN LISTS test_env)
      string(FIND "${pair}" "=" eq)
      string(SUBSTRING "${pair}" 0 ${eq} env_name)
      math(EXPR eq "${eq} + 1")
      string(SUBSTRING "${pair}" ${eq} -1 env_value)
      string(APPEND env_lines "{\"${env_name}\", R\"zv(${env_value})zv\"},\n")
    endforeach()
    set(env_dir ${CMAKE_CURRENT_BINARY_DIR}/${test_exe}_env)
    file(GENERATE OUTPUT ${env_dir}/zv_test_env.inc CONTENT "${env_lines}")
    target_sources(${test_exe} PRIVATE ${ZV_SOURCE_ROOT}/tests/support/zv_test_env.cpp)
    target_include_directories(${test_exe} PRIVATE ${env_dir})
    # The sanitizers slow a program five to fifteen times; the editor's and
    # the program's window sessions then need far longer than ten minutes.
    set(test_timeout 600)
    if(ZV_TSAN OR ZV_SANITIZE)
      set(test_timeout 3600)
    endif()
    if(Z_TEST_SHARDS AND Z_TEST_SHARDS GREATER 1)
      math(EXPR last_shard "${Z_TEST_SHARDS} - 1")
      foreach(shard RANGE ${last_shard})
        math(EXPR shard_name "${shard} + 1")
        add_test(NAME ${Z_TARGET}_${shard_name} COMMAND ${test_exe})
        set_tests_properties(${Z_TARGET}_${shard_name} PROPERTIES
          ENVIRONMENT "${test_env};GTEST_TOTAL_SHARDS=${Z_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}"
          TIMEOUT ${test_timeout})
      endforeach()
    else()
      add_test(NAME ${Z_TARGET} COMMAND ${test_exe})
      set_tests_properties(${Z_TARGET} PROPERTIES ENVIRONMENT "${test_env}" TIMEOUT ${test_timeout})
    endif()
  endif()

  file(GLOB zv_tools CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/*.cpp)
  if(zv_tools AND Z_PROBE)
    add_executable(${Z_PROBE} ${zv_tools})
    target_link_libraries(${Z_PROBE} PRIVATE ${Z_TARGET} zv_probe_main)
    if(TARGET ${Z_TARGET}_tests)
      add_dependencies(${Z_TARGET}_tests ${Z_PROBE})
    endif()
  endif()
endfunction()
