# Fails when SDL has crept into the engine core (run by CTest as engine_core_has_no_sdl):
#   1. a file under engine/ that is not one of the SDL backends includes an SDL header
#      (<SDL.h>, <SDL2/...>, <SDL_mixer.h>, ...) or a header of the SDL backend library;
#   2. the core library defines or refers to an SDL symbol (SDL_, IMG_, Mix_, TTF_), for
#      instance through an inline function of a header it includes.
# The library must hold the core (a known engine symbol), so an empty or wrong file cannot
# pass. Inputs: CORE_LIBRARY, NM, ENGINE_DIR, SDL_BACKEND_FILES (the backends' sources and
# headers, as a list).
cmake_minimum_required(VERSION 3.25)

foreach(var CORE_LIBRARY NM ENGINE_DIR SDL_BACKEND_FILES)
  if(NOT ${var})
    message(FATAL_ERROR "CheckEngineCoreHasNoSdl: ${var} is not set")
  endif()
endforeach()

set(failures "")

set(backend_headers "")
foreach(file IN LISTS SDL_BACKEND_FILES)
  if(file MATCHES "\\.h$")
    file(RELATIVE_PATH rel ${ENGINE_DIR}/.. ${file})
    list(APPEND backend_headers ${rel})
  endif()
endforeach()

file(GLOB_RECURSE core_files ${ENGINE_DIR}/*.cpp ${ENGINE_DIR}/*.h)
list(REMOVE_ITEM core_files ${SDL_BACKEND_FILES})
foreach(file IN LISTS core_files)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
    if(header MATCHES "^(SDL2/|SDL[_.])")
      list(APPEND failures "${file} includes SDL's <${header}>")
    endif()
    if(header IN_LIST backend_headers)
      list(APPEND failures "${file} includes the SDL backend header ${header}")
    endif()
  endforeach()
endforeach()

execute_process(COMMAND ${NM} -C ${CORE_LIBRARY}
  OUTPUT_VARIABLE symbols ERROR_VARIABLE nm_errors RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "CheckEngineCoreHasNoSdl: ${NM} ${CORE_LIBRARY} failed: ${nm_errors}")
endif()
if(NOT symbols MATCHES "[ \t]T engine::Director::getInstance\\(\\)")
  message(FATAL_ERROR "CheckEngineCoreHasNoSdl: ${CORE_LIBRARY} does not look like the engine core "
                      "(no engine::Director::getInstance())")
endif()
string(REGEX MATCHALL "[ \t][A-Za-z][ \t](SDL_|IMG_|Mix_|TTF_)[A-Za-z0-9_]+" sdl_symbols "${symbols}")
list(REMOVE_DUPLICATES sdl_symbols)
foreach(sym IN LISTS sdl_symbols)
  string(STRIP "${sym}" sym)
  list(APPEND failures "${CORE_LIBRARY} has the SDL symbol ${sym}")
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The engine core must not use SDL (only the SDL backend library may):\n  ${text}")
endif()
list(LENGTH core_files count)
message(STATUS "engine core: ${count} files without SDL includes, no SDL symbol in ${CORE_LIBRARY}")
