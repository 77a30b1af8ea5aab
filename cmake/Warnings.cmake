# High warning level for every target of ours; -Werror when SCRIVO_WERROR is on.
function(scrivo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wpedantic
        -Wnon-virtual-dtor -Wcast-align -Wunused -Woverloaded-virtual
        -Wimplicit-fallthrough)
    if(SCRIVO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
