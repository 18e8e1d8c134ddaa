# Install rules, the CMake package config (a consumer writes find_package(OrvaneUtility)) and a
# pkg-config file (OrvaneUtility.pc) for builds without CMake.
include(CMakePackageConfigHelpers)
set(ORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/OrvaneUtility)

install(TARGETS OrvaneUtility EXPORT OrvaneUtilityTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/orvane/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvane
    FILES_MATCHING PATTERN "*.h"
    PATTERN "tests" EXCLUDE
    PATTERN "selftests" EXCLUDE
    PATTERN "internal" EXCLUDE)
install(EXPORT OrvaneUtilityTargets NAMESPACE Orvane:: DESTINATION ${ORVANE_CMAKE_DIR})
string(REPLACE ";" " " ORVANE_PUBLIC_BOOST_COMPONENTS "${ORVANE_PUBLIC_BOOST}")
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvaneUtilityConfig.cmake.in
    ${PROJECT_BINARY_DIR}/OrvaneUtilityConfig.cmake INSTALL_DESTINATION ${ORVANE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvaneUtilityConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OrvaneUtilityConfig.cmake
    ${PROJECT_BINARY_DIR}/OrvaneUtilityConfigVersion.cmake DESTINATION ${ORVANE_CMAKE_DIR})

# The pkg-config file names its folders relative to ${pcfiledir}, so the installed tree may move,
# as the CMake package may. Its Libs are the library and its public link libraries.
function(orvane_pc_dir var dir)
    if(IS_ABSOLUTE "${dir}")
        set(${var} "${dir}" PARENT_SCOPE)
    else()
        set(${var} "\${prefix}/${dir}" PARENT_SCOPE)
    endif()
endfunction()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(ORVANE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH _orvane_pc_up "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
    string(REGEX REPLACE "/$" "" _orvane_pc_up "${_orvane_pc_up}")
    set(ORVANE_PC_PREFIX "\${pcfiledir}/${_orvane_pc_up}")
endif()
orvane_pc_dir(ORVANE_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
orvane_pc_dir(ORVANE_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
set(ORVANE_PC_PUBLIC_LIBS "${ORVANE_PUBLIC_BOOST}")
list(TRANSFORM ORVANE_PC_PUBLIC_LIBS PREPEND "-lboost_")
list(JOIN ORVANE_PC_PUBLIC_LIBS " " ORVANE_PC_PUBLIC_LIBS)
configure_file(${PROJECT_SOURCE_DIR}/cmake/OrvaneUtility.pc.in
    ${PROJECT_BINARY_DIR}/OrvaneUtility.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/OrvaneUtility.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
