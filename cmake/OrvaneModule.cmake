# orvane_add_module(NAME): one OBJECT library per subsystem folder of orvane/, linked into the
# shared library. Sources are the folder's *.cpp and, for the built-in self-tests, selftests/*.cpp.
# orvane_add_test_suite(NAME): the folder's tests/*Test.cpp as one test executable that links the
# shared library only, as a host does. Each tests/*Helper.cpp becomes a helper program of its own
# (for behaviour at process exit and the like) in ${ORVANE_HELPER_DIR}; tests find it there
# through the ORVANE_HELPER_DIR definition.
set(ORVANE_MODULES "" CACHE INTERNAL "")

add_library(orvane_module_flags INTERFACE)
target_include_directories(orvane_module_flags INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(orvane_module_flags INTERFACE ORVANE_BUILDING_LIBRARY BOOST_THREAD_VERSION=4)
# googletest is private to the library: its classes are declared hidden in every library source,
# so the typeinfo and templates the built-in self-tests instantiate never become exports.
target_compile_definitions(orvane_module_flags INTERFACE
    "GTEST_API_=__attribute__((visibility(\"hidden\")))")
target_link_libraries(orvane_module_flags INTERFACE
    orvane_warnings
    Boost::headers Boost::serialization Boost::thread Boost::date_time Boost::chrono
    Boost::filesystem Boost::system Boost::regex Boost::locale Boost::random
    SQLite::SQLite3 ZLIB::ZLIB LibLZMA::LibLZMA LibXml2::LibXml2 muparser::muparser
    PkgConfig::ORVANE_TINYXML PkgConfig::ORVANE_CRYPTOPP PkgConfig::ORVANE_UUID Orvane::Loki
    GTest::gmock GTest::gtest Threads::Threads)

function(orvane_add_module name)
    file(GLOB _sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/internal/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/selftests/*.cpp)
    file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT _sources)
        # A folder that so far holds only headers still gets a target, so the layering is uniform.
        set(_sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(orvane_${name} OBJECT ${_sources} ${_headers})
    target_link_libraries(orvane_${name} PRIVATE orvane_module_flags)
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
