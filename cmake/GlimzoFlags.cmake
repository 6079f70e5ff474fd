# Compiler flags for the project's own targets. The warning set is kept at zero;
# GLIMZO_WERROR (on in scripts/test) makes any new warning fail the build.
option(GLIMZO_WERROR "Treat compiler warnings in our code as errors" OFF)

set(GLIMZO_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Woverloaded-virtual)
if(GLIMZO_WERROR)
  list(APPEND GLIMZO_WARNINGS -Werror)
endif()

function(glimzo_target_flags target)
  target_compile_options(${target} PRIVATE ${GLIMZO_WARNINGS})
  if(GLIMZO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Tools that run at build time (the asset generator) get the same warnings but never
# sanitizers, so a sanitizer build does not slow the asset generation down.
function(glimzo_tool_flags target)
  target_compile_options(${target} PRIVATE ${GLIMZO_WARNINGS})
endfunction()
