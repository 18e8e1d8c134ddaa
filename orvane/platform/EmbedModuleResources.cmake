# Writes a C++ source that defines a module's resource table, orvane_module_resources, from a
# compiled resource file: its length as 4 little-endian bytes, then its bytes.
# Usage: cmake -DINPUT=<file.res> -DOUTPUT=<file.cpp> -P EmbedModuleResources.cmake
if(NOT INPUT OR NOT OUTPUT)
    message(FATAL_ERROR "EmbedModuleResources.cmake: INPUT and OUTPUT are required")
endif()
file(READ "${INPUT}" _hex HEX)
string(LENGTH "${_hex}" _digits)
math(EXPR _size "${_digits} / 2")
math(EXPR _b0 "${_size} & 255")
math(EXPR _b1 "(${_size} >> 8) & 255")
math(EXPR _b2 "(${_size} >> 16) & 255")
math(EXPR _b3 "(${_size} >> 24) & 255")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
# Sixteen bytes to a line.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " _bytes "${_bytes}")
get_filename_component(_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}"
    "// The resource table of this module, generated from ${_name}.\n"
    "#include \"orvane/Export.h\"\n\n"
    "ORVANE_EXTERN_C ORVANE_API const unsigned char orvane_module_resources[];\n"
    "ORVANE_EXTERN_C ORVANE_API const unsigned char orvane_module_resources[] = {\n"
    "    ${_b0}, ${_b1}, ${_b2}, ${_b3},\n    ${_bytes}\n};\n")
