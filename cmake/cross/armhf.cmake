# Debian armhf.
set(ZEZIRERE_CROSS_TRIPLE arm-linux-gnueabihf)
set(ZEZIRERE_CROSS_QEMU qemu-arm)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
