# Settings every target of the project shares.
function(ce_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(CE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# An executable of the tool: linked against the stages; on Windows statically and stripped,
# so that the .exe runs alone.
function(ce_add_tool name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE encoder)
    ce_defaults(${name})
    if(MINGW)
        target_link_options(${name} PRIVATE -static -s)
    endif()
endfunction()
