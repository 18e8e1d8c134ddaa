# Resource tables of modules: an .rc file compiled by llvm-rc into a .res file, embedded as the
# module's orvane_module_resources symbol (see orvane/platform/ModuleResources.h).
# orvane_compile_resources(RC_FILE STEM OUT_CPP_VAR): compiles RC_FILE at build time into
# ${PROJECT_BINARY_DIR}/resources/STEM.res and the source STEM_resources.cpp that defines the
# table; sets OUT_CPP_VAR to that source.
find_program(ORVANE_LLVM_RC NAMES llvm-rc llvm-rc-14 REQUIRED)
set(ORVANE_EMBED_RESOURCES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedModuleResources.cmake
    CACHE INTERNAL "")
set(ORVANE_RESOURCE_DIR ${PROJECT_BINARY_DIR}/resources CACHE INTERNAL "")

function(orvane_compile_resources rc_file stem out_cpp_var)
    set(_res ${ORVANE_RESOURCE_DIR}/${stem}.res)
    set(_cpp ${ORVANE_RESOURCE_DIR}/${stem}_resources.cpp)
    add_custom_command(OUTPUT ${_res} ${_cpp}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANE_RESOURCE_DIR}
        # "--" ends the options: llvm-rc reads a leading "/" as its own option marker, so an
        # input under /c... would be taken for the code page option.
        COMMAND ${ORVANE_LLVM_RC} -no-preprocess /FO ${_res} -- ${rc_file}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${_res} -DOUTPUT=${_cpp} -P ${ORVANE_EMBED_RESOURCES_SCRIPT}
        DEPENDS ${rc_file} ${ORVANE_EMBED_RESOURCES_SCRIPT}
        COMMENT "Compiling the resources ${stem}"
        VERBATIM)
    # Every module defines a table of the same name, which AddressSanitizer's check of globals
    # defined twice would take for a fault; plain bytes need no red zones.
    set_source_files_properties(${_cpp} PROPERTIES COMPILE_OPTIONS -fno-sanitize=address)
    set(${out_cpp_var} ${_cpp} PARENT_SCOPE)
endfunction()
