# Cross build for the armhf phones (Debian's arm-linux-gnueabihf toolchain and the armhf libraries
# installed through multiarch; scripts/cross armhf installs both). Test programs run here
# under qemu-arm, with the armhf libraries found in their multiarch folders.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(GLIMZO_CROSS_TRIPLE arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/CrossCommon.cmake)
