# Compiler flags for the project's own targets. Warnings are errors-in-spirit: keep them at zero.
function(glimzo_target_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(GLIMZO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Tools that run at build time (the asset generator) get warnings but never sanitizers,
# so a sanitizer build does not slow the asset generation down.
function(glimzo_tool_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
