# orvane_add_module(NAME [DEPENDS SUB...] [LIBS LIB...]): one OBJECT library per subsystem folder
# of orvane/, linked into the shared library. Sources are the folder's *.cpp, its internal/*.cpp
# (code that is not part of the host's interface; never installed) and, for the built-in
# self-tests, selftests/*.cpp. DEPENDS names the lower subsystems whose headers it includes (it
# gets their usage requirements, transitively), LIBS the external libraries its own code uses.
# A DEPENDS on a subsystem of the same or a higher layer is a configure error.
# orvane_add_test_suite(NAME): the folder's tests/*Test.cpp as one test executable that links the
# shared library only, as a host does. Each tests/*Helper.cpp becomes a helper program of its own
# (for behaviour at process exit and the like) in ${ORVANE_HELPER_DIR}; tests find it there
# through the ORVANE_HELPER_DIR definition.

# The layers, lowest first; subsystems of one layer do not use each other, and none uses a higher
# layer. The layering check of tests/library reads the same list. Environment maps stand on the
# imported readers and their cell storage, so they are a layer of their own above them.
set(ORVANE_LAYERS
    "platform,host" "core" "logic,entity_filters,math,io" "imported" "environment_maps"
    "diagnostics,com" "mocking")
set(ORVANE_SUBSYSTEMS "")
set(_level 0)
foreach(_layer IN LISTS ORVANE_LAYERS)
    string(REPLACE "," ";" _members "${_layer}")
    foreach(_member IN LISTS _members)
        list(APPEND ORVANE_SUBSYSTEMS ${_member})
        set(ORVANE_LEVEL_${_member} ${_level})
    endforeach()
    math(EXPR _level "${_level} + 1")
endforeach()
set(ORVANE_MODULES "" CACHE INTERNAL "")

# What every module's own code compiles with.
add_library(orvane_module_base INTERFACE)
target_include_directories(orvane_module_base INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(orvane_module_base INTERFACE ORVANE_BUILDING_LIBRARY BOOST_THREAD_VERSION=4)
# googletest is private to the library: its classes are declared hidden in every library source,
# so the typeinfo and templates the built-in self-tests instantiate never become exports.
target_compile_definitions(orvane_module_base INTERFACE
    "GTEST_API_=__attribute__((visibility(\"hidden\")))")
target_link_libraries(orvane_module_base INTERFACE orvane_warnings)

function(orvane_add_module name)
    cmake_parse_arguments(PARSE_ARGV 1 _arg "" "" "DEPENDS;LIBS")
    if(_arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "orvane_add_module(${name}): unknown arguments ${_arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT DEFINED ORVANE_LEVEL_${name})
        message(FATAL_ERROR "orvane_add_module(${name}): not a subsystem of ORVANE_LAYERS")
    endif()
    foreach(_dep IN LISTS _arg_DEPENDS)
        if(NOT TARGET orvane_${_dep}_usage)
            message(FATAL_ERROR "orvane_add_module(${name}): DEPENDS ${_dep} is no lower module "
                "added before it")
        endif()
        if(NOT ORVANE_LEVEL_${_dep} LESS ORVANE_LEVEL_${name})
            message(FATAL_ERROR "orvane_add_module(${name}): DEPENDS ${_dep} is not in a lower layer")
        endif()
    endforeach()

    file(GLOB _sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/internal/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/selftests/*.cpp)
    file(GLOB _headers CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/internal/*.h)
    if(NOT _sources)
        # A folder that so far holds only headers still gets a target, so the layering is uniform.
        set(_sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    endif()

    # What a higher module that includes this one's headers needs: these libraries and those of
    # the modules below.
    set(_lower ${_arg_DEPENDS})
    list(TRANSFORM _lower REPLACE "^(.+)$" "orvane_\\1_usage")
    add_library(orvane_${name}_usage INTERFACE)
    target_link_libraries(orvane_${name}_usage INTERFACE ${_arg_LIBS} ${_lower})

    add_library(orvane_${name} OBJECT ${_sources} ${_headers})
    target_link_libraries(orvane_${name} PRIVATE orvane_module_base orvane_${name}_usage)
    set(ORVANE_MODULES ${ORVANE_MODULES} orvane_${name} CACHE INTERNAL "")
endfunction()

set(ORVANE_HELPER_DIR ${PROJECT_BINARY_DIR}/helpers)
add_library(orvane_test_flags INTERFACE)
target_link_libraries(orvane_test_flags INTERFACE orvane_warnings)
target_compile_definitions(orvane_test_flags INTERFACE
    ORVANE_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}"
    ORVANE_HELPER_DIR="${ORVANE_HELPER_DIR}")

function(orvane_add_test_suite name)
    if(NOT ORVANE_BUILD_TESTS)
        return()
    endif()
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*Test.cpp)
    file(GLOB _helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*Helper.cpp)
    if(NOT _tests)
        return()
    endif()
    set(_helper_targets "")
    foreach(_helper IN LISTS _helpers)
        get_filename_component(_stem ${_helper} NAME_WE)
        add_executable(${_stem} ${_helper})
        target_link_libraries(${_stem} PRIVATE Orvane::Utility orvane_test_support orvane_test_flags)
        set_target_properties(${_stem} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVANE_HELPER_DIR})
        list(APPEND _helper_targets ${_stem})
    endforeach()
    add_executable(orvane_${name}_tests ${_tests})
    target_link_libraries(orvane_${name}_tests PRIVATE
        Orvane::Utility orvane_test_support orvane_test_flags GTest::gmock_main ${ARGN})
    if(_helper_targets)
        add_dependencies(orvane_${name}_tests ${_helper_targets})
    endif()
    gtest_discover_tests(orvane_${name}_tests
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
        PROPERTIES LABELS ${name} TIMEOUT 300)
endfunction()
