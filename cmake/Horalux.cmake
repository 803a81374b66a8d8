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
  # Every area has all three: an empty or misnamed folder fails here, not by a silent gap.
  foreach(kind logic ui test)
    if(NOT ${kind}_sources)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: the area has no ${kind} sources")
    endif()
  endforeach()
  horalux_library(${prefix} SOURCES ${logic_sources} LIBS ${ARG_LIBS})
  horalux_library(${prefix}_ui WIDGETS SOURCES ${ui_sources} LIBS ${prefix} ${ARG_UI_LIBS})
  set_target_properties(${prefix}_ui PROPERTIES AUTORCC ON)
  horalux_test(${prefix}_tests SOURCES ${test_sources} LIBS ${prefix} ${prefix}_ui ${ARG_TEST_LIBS})
endfunction()

# Libraries allowed to reach Qt Widgets besides those named *_ui: the test helpers, and the
# firmware updater, which is one dialog.
set(HORALUX_WINDOW_LIBRARIES platform_testing termflash)

# Every library target defined under a directory, its subdirectories included.
function(_horalux_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _horalux_targets_under(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Sets <out> to the chain of targets through which <target> links a target whose name matches
# <pattern> ("a -> b -> Qt6::Widgets"), or to nothing. Answers are kept per target and pattern,
# so shared links are walked once.
function(_horalux_link_chain target pattern out)
  string(MD5 key "${pattern}")
  set(property _HORALUX_CHAIN_${key}_${target})
  get_property(known GLOBAL PROPERTY ${property} SET)
  if(known)
    get_property(chain GLOBAL PROPERTY ${property})
    set(${out} "${chain}" PARENT_SCOPE)
    return()
  endif()
  # Marked clean before the walk, so a cycle of links ends.
  set_property(GLOBAL PROPERTY ${property} "")
  set(name ${target})
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(name ${aliased})
  endif()
  set(chain "")
  if(name MATCHES "${pattern}")
    set(chain ${name})
  else()
    get_target_property(imported ${name} IMPORTED)
    get_target_property(type ${name} TYPE)
    set(links "")
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${name} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${name} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(item IN LISTS links)
      # $<LINK_ONLY:x> and $<TARGET_NAME_IF_EXISTS:x> name a target; other expressions are flags.
      string(REGEX REPLACE "^\\$<(LINK_ONLY|TARGET_NAME_IF_EXISTS):(.*)>$" "\\2" item "${item}")
      if(NOT TARGET "${item}")
        continue()
      endif()
      _horalux_link_chain(${item} "${pattern}" below)
      if(below)
        set(chain "${target} -> ${below}")
        break()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY ${property} "${chain}")
  set(${out} "${chain}" PARENT_SCOPE)
endfunction()

# Fails the configuration when a logic library links Qt Widgets, directly or through anything it
# links: the calculations, storage and page layouts must run without the window toolkit.
function(horalux_check_logic_links)
  _horalux_targets_under(${CMAKE_SOURCE_DIR} targets)
  set(faults "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "LIBRARY$" OR target MATCHES "_ui$" OR target IN_LIST HORALUX_WINDOW_LIBRARIES)
      continue()
    endif()
    _horalux_link_chain(${target} "^Qt[0-9]*::Widgets$" chain)
    if(chain)
      string(APPEND faults "\n  ${chain}")
    endif()
  endforeach()
  if(faults)
    message(FATAL_ERROR "Logic libraries link Qt Widgets (move the window code to a *_ui library):${faults}")
  endif()
endfunction()

# Fails the configuration when <target> links, however indirectly, a target whose name matches
# <pattern>; <why> opens the message.
function(horalux_check_no_link target pattern why)
  _horalux_link_chain(${target} "${pattern}" chain)
  if(chain)
    message(FATAL_ERROR "${why}:\n  ${chain}")
  endif()
endfunction()
