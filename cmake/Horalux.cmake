# Shared build rules for the suite's libraries, programs and tests.

set(HORALUX_TEST_DATA_DIR ${CMAKE_SOURCE_DIR}/tests/data)

# Warnings and string rules for our own targets.
function(horalux_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(HORALUX_UNITY)
    # A joined unit includes each source file, and GCC then takes a test fixture kept in the
    # file's anonymous namespace for one used from a header.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
endfunction()

# horalux_library(name [WIDGETS] SOURCES ... [LIBS ...])
# A static library of one area. Logic targets link Qt Core only; WIDGETS adds the window toolkit.
function(horalux_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_LIBS})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::Gui)
  endif()
  # A joined build parses the headers once per batch already; a header precompiled per library
  # would cost more to make than it saves there.
  if(NOT HORALUX_UNITY)
    if(ARG_WIDGETS)
      target_precompile_headers(${name} PRIVATE <QtWidgets/QWidget> <QtCore/QString> <QtCore/QVariant>)
    else()
      target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QVariant>)
    endif()
  endif()
  horalux_target_defaults(${name})
endfunction()

# horalux_test(name SOURCES ... LIBS ...)
# One GoogleTest program per area. The shared test main starts an offscreen QApplication.
function(horalux_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} platform_testing GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    HORALUX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    HORALUX_BINARY_DIR="${CMAKE_BINARY_DIR}"
    HORALUX_TEST_DATA_DIR="${HORALUX_TEST_DATA_DIR}")
  horalux_target_defaults(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8" TIMEOUT 300)
endfunction()

# horalux_area(prefix [LIBS ...] [UI_LIBS ...] [TEST_LIBS ...])
# One area of a program folder, laid out as
#   *.cpp        its logic (rules, calculations, SQL): library <prefix>, Qt Core only
#   ui/*.cpp     its windows: library <prefix>_ui, with Qt Widgets
#   tests/*.cpp  its tests: one program <prefix>_tests
# Files are found by pattern, so adding a file needs no change here.
function(horalux_area prefix)
  cmake_parse_arguments(ARG "" "" "LIBS;UI_LIBS;TEST_LIBS" ${ARGN})
  file(GLOB logic_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB ui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  horalux_library(${prefix} SOURCES ${logic_sources} LIBS ${ARG_LIBS})
  set(test_libs ${prefix} ${ARG_TEST_LIBS})
  if(ui_sources)
    horalux_library(${prefix}_ui WIDGETS SOURCES ${ui_sources} LIBS ${prefix} ${ARG_UI_LIBS})
    set_target_properties(${prefix}_ui PROPERTIES AUTORCC ON)
    list(APPEND test_libs ${prefix}_ui)
  endif()
  if(test_sources)
    horalux_test(${prefix}_tests SOURCES ${test_sources} LIBS ${test_libs})
  endif()
endfunction()
