# Compiler flags for the project's own targets. The warning set is kept at zero;
# GLIMZO_WERROR (on in scripts/test) makes any new warning fail the build.
option(GLIMZO_WERROR "Treat compiler warnings in our code as errors" OFF)

# A fuzz build (tests/fuzz) compiles our code for libFuzzer: coverage for the fuzzer, with
# AddressSanitizer and UBSan so that a fault stops the run at its place. Clang only.
option(GLIMZO_FUZZ "Build the libFuzzer targets under tests/fuzz (clang only)" OFF)
if(GLIMZO_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "GLIMZO_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()

set(GLIMZO_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Woverloaded-virtual)
if(GLIMZO_WERROR)
  list(APPEND GLIMZO_WARNINGS -Werror)
endif()

function(glimzo_target_flags target)
  target_compile_options(${target} PRIVATE ${GLIMZO_WARNINGS})
  if(GLIMZO_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined
                                             -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/FuzzIgnorelist.txt)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  elseif(GLIMZO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Tools that run at build time (the asset generator) get the same warnings but never
# sanitizers, so a sanitizer build does not slow the asset generation down.
function(glimzo_tool_flags target)
  target_compile_options(${target} PRIVATE ${GLIMZO_WARNINGS})
endfunction()

# On 32-bit ARM (armhf) glibc's time_t and off_t are 32 bits unless asked for 64: dates past
# January 2038 (the fixed clocks of the self-played runs reach that far, and so will a
# phone) would wrap in mktime and localtime. The game's own libraries and programs ask for
# 64; Debian 12's libraries keep 32, so no header we share with one of them may hold a
# time_t (cpp-httplib's classes do, which is why the tests and tools that use it, and link
# our libraries only through time_t-free headers, are left as they are).
function(glimzo_time64 target)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_compile_definitions(${target} PRIVATE _TIME_BITS=64 _FILE_OFFSET_BITS=64)
  endif()
endfunction()
