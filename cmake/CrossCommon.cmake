# What the cross toolchain files (toolchain-arm64.cmake, toolchain-armhf.cmake) share:
# the compilers of GLIMZO_CROSS_TRIPLE, the target's libraries and pkg-config files from
# Debian's multiarch folders, and qemu-user to run what was built.
set(CMAKE_C_COMPILER ${GLIMZO_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${GLIMZO_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${GLIMZO_CROSS_TRIPLE})

# Libraries and headers of the target only; programs (pkg-config, java) of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${GLIMZO_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${GLIMZO_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(GLIMZO_QEMU qemu-aarch64)
else()
  set(GLIMZO_QEMU qemu-arm)
endif()
# The target's loader and libraries are installed through multiarch (libc6:ARCH puts the
# loader where the programs look for it), so qemu needs no sysroot of its own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${GLIMZO_QEMU})

# GCC notes on 32-bit ARM that the parameter passing of some std::vector members changed in
# GCC 7.1; everything here is built by one compiler, so the note says nothing.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
