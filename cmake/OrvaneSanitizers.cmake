# Sanitizer switch: -DORVANE_SANITIZE=address,undefined (or thread) instruments every target.
if(ORVANE_SANITIZE)
    set(_orvane_san_flags -fsanitize=${ORVANE_SANITIZE} -fno-omit-frame-pointer)
    if(ORVANE_SANITIZE MATCHES "undefined")
        list(APPEND _orvane_san_flags -fno-sanitize-recover=undefined)
    endif()
    # g++ 12's flow analysis under sanitizer instrumentation reports uninitialised reads inside
    # Boost.Signals2 and Boost.Function that the uninstrumented build does not; they are false.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        list(APPEND _orvane_san_flags -Wno-maybe-uninitialized)
    endif()
    add_compile_options(${_orvane_san_flags})
    add_link_options(-fsanitize=${ORVANE_SANITIZE})
endif()
