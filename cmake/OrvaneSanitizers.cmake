# Sanitizer switch: -DORVANE_SANITIZE=address,undefined (or thread) instruments every target.
if(ORVANE_SANITIZE)
    set(_orvane_san_flags -fsanitize=${ORVANE_SANITIZE} -fno-omit-frame-pointer)
    if(ORVANE_SANITIZE MATCHES "undefined")
        list(APPEND _orvane_san_flags -fno-sanitize-recover=undefined)
    endif()
    add_compile_options(${_orvane_san_flags})
    add_link_options(-fsanitize=${ORVANE_SANITIZE})
endif()
