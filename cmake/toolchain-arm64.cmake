# Cross build for the arm64 phones (Debian's aarch64-linux-gnu toolchain and the arm64 libraries
# installed through multiarch; scripts/cross arm64 installs both). Test programs run here
# under qemu-aarch64, with the arm64 libraries found in their multiarch folders.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GLIMZO_CROSS_TRIPLE aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/CrossCommon.cmake)
