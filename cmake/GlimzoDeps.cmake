# Every third-party library comes from Debian's packages (scripts/bootstrap installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
# SDL2 is linked by the SDL backend library only (engine/CMakeLists.txt), never by the core.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
# libdeflate: inflating the game's PNG pictures (engine/render/PngDecoder.cpp).
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
# cpp-httplib: loopback servers in tests and the event server.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# RapidJSON: header-only, used by the game where its JSON texts need it.
find_package(RapidJSON REQUIRED)
if(GLIMZO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(GLIMZO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
