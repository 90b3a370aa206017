# Sanitizers for every target, e.g. -DERP_SANITIZE=address,undefined. Directory-wide so that the
# host, the service libraries it dlopens and every test and helper program get the same runtime:
# a sanitized library loaded into an unsanitized process does not work.
set(ERP_SANITIZE "" CACHE STRING "Comma-separated -fsanitize= list for every target (empty: none)")
if(ERP_SANITIZE)
  add_compile_options(-fsanitize=${ERP_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  # The instrumentation makes GCC's optimiser see uninitialised reads in library headers
  # (std::regex, std::function) that are not there, and overlapping copies in a short string's
  # assignment (std::string = "?") that cannot happen; the plain build keeps both warnings.
  add_compile_options(-Wno-maybe-uninitialized -Wno-restrict)
  add_link_options(-fsanitize=${ERP_SANITIZE})
  # Every program loads the Firebird engine plugin at start: loaded later with dlopen, its
  # thread-local blocks are dynamic, and the leak check's walk of them at exit crashes ("Tracer
  # caught signal 11"); loaded at start, they are part of the static block the check reads safely.
  find_file(ERP_FB_ENGINE_PLUGIN libEngine12.so PATHS /usr/lib/x86_64-linux-gnu/firebird/3.0/plugins
            /usr/lib/firebird/3.0/plugins /usr/lib64/firebird/plugins NO_DEFAULT_PATH)
  if(ERP_FB_ENGINE_PLUGIN)
    get_filename_component(_plugins "${ERP_FB_ENGINE_PLUGIN}" DIRECTORY)
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--no-as-needed ${ERP_FB_ENGINE_PLUGIN} -Wl,-rpath,${_plugins}")
  endif()
endif()

# Common compile settings for every target of the project.
add_library(erp_warnings INTERFACE)
target_compile_options(erp_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2
  $<$<BOOL:${ERP_WERROR}>:-Werror>)
target_include_directories(erp_warnings INTERFACE ${CMAKE_SOURCE_DIR})

# erp_library(<name> SOURCES ... [DEPS ...]) : static library of one folder.
function(erp_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC erp_warnings ${ARG_DEPS})
endfunction()

# erp_test(<name> SOURCES ... [DEPS ...] [LABELS ...]) : one GoogleTest executable.
function(erp_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE erp_warnings erp_testsupport ${ARG_DEPS}
                        GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ERP_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ERP_SHARED_REF="${ERP_SHARED_REF}"
    ERP_SCHEMA_SQL="${ERP_SCHEMA_SQL}")
  include(GoogleTest)
  # The scratch folders of the tests (TempDir) go under the build tree.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ERP_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp")
  # Labels are set after discovery: a list value passed through discovery splits apart.
  if(ARG_LABELS)
    set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${labels_file}"
      "foreach(t IN LISTS ${name}_TESTS)\n  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${ARG_LABELS}\")\nendforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
  endif()
endfunction()

# Adds every child folder that holds a CMakeLists.txt, in name order, so that
# new areas plug in without touching their parent.
function(erp_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

function(erp_add_subdirs_except)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(NOT child IN_LIST ARGN AND IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# erp_extension(<name> SOURCES ... [DEPS ...]) : a service library (lib<name>.so) loaded by
# the host. It exports the three extension entry points and nothing else, and lands in
# ${CMAKE_BINARY_DIR}/bin beside the host.
function(erp_extension name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE erp_warnings ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/platform/http/extension.map)
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/platform/http/extension.map
    -Wl,--no-undefined)
endfunction()

# Report templates that go with the host, into its report folder (bin/Relatórios), copied by the
# target `name` whenever they change, and installed from their sources (no target needs to be built
# for the install tree to hold them).
function(erp_report_templates name)
  set(_out "${CMAKE_BINARY_DIR}/bin/Relatórios")
  set(_copies "")
  foreach(_t IN LISTS ARGN)
    get_filename_component(_n ${_t} NAME)
    add_custom_command(OUTPUT "${_out}/${_n}"
                       COMMAND ${CMAKE_COMMAND} -E make_directory "${_out}"
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_t} "${_out}/${_n}"
                       DEPENDS ${_t})
    list(APPEND _copies "${_out}/${_n}")
  endforeach()
  add_custom_target(${name} ALL DEPENDS ${_copies})
  install(FILES ${ARGN} DESTINATION "bin/Relatórios")
endfunction()
