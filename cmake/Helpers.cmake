include(GNUInstallDirs)

# Warnings every target of the project is built with, linked PRIVATE.
add_library(ce_warnings INTERFACE)
target_compile_options(ce_warnings INTERFACE -Wall -Wextra -Wpedantic $<$<BOOL:${CE_WERROR}>:-Werror>)

# The sanitizers, on every target of the project that links this, PRIVATE, when CE_SANITIZE
# is on; CE_FUZZ turns them on, since the fuzz targets check runs under both, and adds the
# coverage that libFuzzer steers by.
add_library(ce_sanitizers INTERFACE)
if(CE_FUZZ)
    set(CE_SANITIZE ON)
    target_compile_options(ce_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(CE_SANITIZE)
    target_compile_options(ce_sanitizers INTERFACE -fsanitize=address,undefined
                           -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(ce_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# A program of the project's own, for the build or the tests: C++20, the warnings and the
# sanitizers.
function(ce_add_program name)
    add_executable(${name} ${ARGN})
    target_compile_features(${name} PRIVATE cxx_std_20)
    target_link_libraries(${name} PRIVATE ce_warnings ce_sanitizers)
endfunction()

# An executable of the tool, written to the top of the build folder where scripts and the
# README expect it, and installed; on Windows static and stripped, so that the .exe runs
# alone.
function(ce_add_tool name)
    ce_add_program(${name} ${ARGN})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
    if(MINGW)
        target_link_options(${name} PRIVATE -static -s)
        install(TARGETS ${name} RUNTIME DESTINATION .)
    else()
        install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endfunction()
