# Install rules and the CMake package config, so a consumer writes find_package(OrvaneUtility).
include(CMakePackageConfigHelpers)
set(ORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/OrvaneUtility)

install(TARGETS OrvaneUtility EXPORT OrvaneUtilityTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/orvane/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvane
    FILES_MATCHING PATTERN "*.h"
    PATTERN "tests" EXCLUDE
    PATTERN "selftests" EXCLUDE)
install(EXPORT OrvaneUtilityTargets NAMESPACE Orvane:: DESTINATION ${ORVANE_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvaneUtilityConfig.cmake.in
    ${PROJECT_BINARY_DIR}/OrvaneUtilityConfig.cmake INSTALL_DESTINATION ${ORVANE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvaneUtilityConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OrvaneUtilityConfig.cmake
    ${PROJECT_BINARY_DIR}/OrvaneUtilityConfigVersion.cmake DESTINATION ${ORVANE_CMAKE_DIR})
