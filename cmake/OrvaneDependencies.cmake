# Finds the Debian packages the library builds against; none is vendored.
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS
    serialization thread date_time chrono filesystem system regex locale random)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(LibLZMA REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(muparser CONFIG REQUIRED)
find_package(GTest 1.12 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVANE_TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(ORVANE_CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
pkg_check_modules(ORVANE_UUID REQUIRED IMPORTED_TARGET uuid)
# Compound (structured storage) files.
pkg_check_modules(ORVANE_GSF REQUIRED IMPORTED_TARGET libgsf-1)
# Spreadsheets: .xlsx written through libxlsxwriter, read from the zip container with libzip;
# .xls values and sheet names read through freexl.
pkg_check_modules(ORVANE_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(ORVANE_LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(ORVANE_FREEXL REQUIRED IMPORTED_TARGET freexl)
# Symbols, files and lines of code addresses from the DWARF data of loaded modules.
pkg_check_modules(ORVANE_DW REQUIRED IMPORTED_TARGET libdw)
pkg_check_modules(ORVANE_ELF REQUIRED IMPORTED_TARGET libelf)
# The screen's DPI when a display is present.
pkg_check_modules(ORVANE_X11 REQUIRED IMPORTED_TARGET x11)

# Loki ships neither a CMake package nor a pkg-config file.
find_path(LOKI_INCLUDE_DIR loki/Singleton.h REQUIRED)
find_library(LOKI_LIBRARY NAMES loki REQUIRED)
if(NOT TARGET Orvane::Loki)
    add_library(Orvane::Loki UNKNOWN IMPORTED)
    set_target_properties(Orvane::Loki PROPERTIES
        IMPORTED_LOCATION ${LOKI_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${LOKI_INCLUDE_DIR})
endif()

# The Boost libraries the public headers need at link time: the shared library's public link
# libraries, the CMake package's dependencies and the pkg-config file's Libs.
set(ORVANE_PUBLIC_BOOST thread serialization)
