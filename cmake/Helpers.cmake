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

# Coverage: every target of the project counts the lines and branches its runs take, into
# the file LLVM_PROFILE_FILE names; tests/coverage reports them per folder.
if(CE_COVERAGE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "CE_COVERAGE needs clang: -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(-fprofile-instr-generate -fcoverage-mapping)
    add_link_options(-fprofile-instr-generate)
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

# What a library shows the targets that link it: the headers of its folder, or only the FILES
# of it named, through an include folder of the library's own in the build tree that links to
# them. "decoding/char_table.h" is then found only by the targets that link decoding, and an
# include of a folder a library does not build on fails to compile.
function(ce_expose_headers library folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" FILES)
    set(include_dir ${PROJECT_BINARY_DIR}/include/${library})
    set(shown ${folder})
    if(arg_FILES)
        list(TRANSFORM arg_FILES PREPEND ${folder}/ OUTPUT_VARIABLE shown)
    endif()
    foreach(path ${shown})
        set(link ${include_dir}/${path})
        get_filename_component(parent ${link} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${link} SYMBOLIC RESULT failed)
        if(failed)
            message(FATAL_ERROR "${link}: ${failed}; the build shows each folder's headers "
                                "through symbolic links (on Windows: turn on Developer Mode)")
        endif()
    endforeach()
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${library} INTERFACE ${include_dir})
    else()
        target_include_directories(${library} PUBLIC ${include_dir})
    endif()
endfunction()
